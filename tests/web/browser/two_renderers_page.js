// The second renderer's side of the comparison: one model of scenes.json drawn with the same
// camera, light and environment as plinth draws it, into a canvas of the table's size.
// window.drawModel(name) resolves once the picture is drawn.
import * as THREE from "three";
import { GLTFLoader } from "three/addons/loaders/GLTFLoader.js";

const table = await (await fetch("/scenes.json")).json();
const [width, height] = table.size;
const renderer = new THREE.WebGLRenderer({ antialias: true, preserveDrawingBuffer: true });
renderer.setPixelRatio(1);
renderer.setSize(width, height);
renderer.outputColorSpace = THREE.SRGBColorSpace;
renderer.toneMapping = THREE.NeutralToneMapping;
renderer.toneMappingExposure = 1;
renderer.shadowMap.enabled = true;
renderer.shadowMap.type = THREE.PCFShadowMap;
document.body.appendChild(renderer.domElement);

const picture = await new THREE.TextureLoader().loadAsync("/content/" + table.environment);
picture.mapping = THREE.EquirectangularReflectionMapping;
picture.colorSpace = THREE.SRGBColorSpace;
const environment = new THREE.PMREMGenerator(renderer).fromEquirectangular(picture).texture;

// `change` names a deliberate fault, for the check that the comparison sees one: "flat" drops
// the normal maps, "unlit" the environment.
window.drawModel = async (name, change = "") => {
  const entry = table.models.find((m) => m.name === name);
  // A model without a file of the content was made by plinth's side, beside its pictures.
  const gltf = await new GLTFLoader().loadAsync(
    entry.file ? "/content/" + entry.file : `/shots/${entry.name}.glb`);
  const scene = new THREE.Scene();
  const [r, g, b] = table.background;
  scene.background = new THREE.Color().setRGB(r / 255, g / 255, b / 255, THREE.SRGBColorSpace);
  scene.environment = change === "unlit" ? null : environment;
  // plinth's pictures put the middle column straight ahead (+z) and go on to the right; the
  // second renderer's start at +x: a quarter turn lines them up.
  scene.environmentRotation = new THREE.Euler(0, Math.PI / 2, 0);
  const l = table.light;
  // A light's colour in plinth is what a white Lambert surface facing it shows; here a light
  // of intensity pi does that.
  const sun = new THREE.DirectionalLight(
    new THREE.Color(l.color[0], l.color[1], l.color[2]), l.intensity * Math.PI);
  const box = new THREE.Box3().setFromObject(gltf.scene);
  const centre = box.getCenter(new THREE.Vector3());
  const radius = box.getSize(new THREE.Vector3()).length() / 2;
  const towards = new THREE.Vector3(...l.towards).normalize();
  sun.position.copy(centre).addScaledVector(towards, radius * 2);
  sun.target.position.copy(centre);
  sun.castShadow = true;
  sun.shadow.mapSize.set(1024, 1024);
  Object.assign(sun.shadow.camera, {
    left: -radius, right: radius, top: radius, bottom: -radius, near: radius * 0.5, far: radius * 3.5,
  });
  sun.shadow.bias = -0.0015;
  scene.add(sun, sun.target, gltf.scene);
  gltf.scene.traverse((o) => {
    if (o.isMesh) {
      // As in plinth, what is blended casts no shadow.
      o.castShadow = !o.material.transparent;
      o.receiveShadow = true;
      if (change === "flat") o.material.normalMap = null;
      // A double-sided part's faces towards the light would otherwise shadow themselves here.
      if (o.material.side === THREE.DoubleSide) o.material.shadowSide = THREE.BackSide;
    }
  });
  const camera = new THREE.PerspectiveCamera(table.fieldOfView, width / height, 0.05, 2000);
  camera.position.set(...entry.eye);
  camera.lookAt(new THREE.Vector3(...entry.target));
  renderer.render(scene, camera);
  return true;
};
window.ready = true;
