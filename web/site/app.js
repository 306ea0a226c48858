// The page's side of the app: it loads the module (plinth-web.js, .wasm and .data), hands it
// the browser's touches, mouse, position fixes and device orientations, films with the back
// camera in the AR scenes, shows the running scene on <body data-scene> (and "webgl2" or
// "nothing" on data-draws), and registers the service worker that keeps the site offline.
// What the app asks of the page comes through `host` below, which the module's library
// (web/page_host.js) calls; no global names are shared.
import * as audio from "./web_audio.js";
import { SceneFiles, downloadAll, hideProgress } from "./loading.js";
import * as xr from "./xr_session.js";
import { Localiser } from "./localiser_client.js";

const canvas = document.getElementById("canvas");
const TOUCH = { start: 0, move: 1, end: 2, cancel: 3 };
const MOUSE = -1; // the mouse is one more finger, for desktop browsers

// The module, once its runtime is ready; the browser's input goes to it from then on.
let plinth = null;
// Each scene's files, fetched after the first screen (loading.js).
let sceneFiles = null;
// The camera's frames localised against the AR scene's site map (localiser_client.js).
let localiser = null;

const host = {
  // The URLs the app hands over (the contact button's mailto:).
  openUrl(url) {
    window.location.href = url;
  },
  // Once per change of the running scene, or of whether it is on site.
  sceneChanged(name, onSite) {
    if (!document.body.dataset.scene) {
      performance.mark("first screen");
      // Once the first screen shows: nothing it does not need crosses the link before it.
      afterFrames(2, () => {
        showIcon();
        sceneFiles.fetchInBackground();
      });
      // The offline copy is fetched once the visitor is using the page (a first touch, or a
      // while after the first screen), so that it never competes with the first screens.
      const register = () => {
        window.removeEventListener("pointerdown", register);
        clearTimeout(timer);
        registerWorker();
      };
      const timer = setTimeout(register, 15000);
      window.addEventListener("pointerdown", register);
    }
    document.body.dataset.scene = name;
    followScene(onSite);
    xr.follow(onSite); // a WebXR session where the browser has one (xr_session.js)
    if (localiser) localiser.follow(onSite ? plinth.UTF8ToString(plinth._plinth_web_site_map()) : "");
  },
  draws(yes) {
    document.body.dataset.draws = yes ? "webgl2" : "nothing";
  },
  // The back camera's video while it films, for the app to draw behind the sculptures.
  cameraVideo: () => (camera.state === "on" ? camera.video : null),
  // Before a scene opens: whether its pictures, models and sounds are in.
  sceneReady: (name) => !sceneFiles || sceneFiles.sceneReady(name),
  audio,
};

function started(module, listing) {
  performance.mark("module started");
  plinth = module;
  hideProgress();
  sceneFiles = new SceneFiles(module.FS, listing);
  localiser = new Localiser(module, host.cameraVideo);
  if (onSite) localiser.follow(module.UTF8ToString(module._plinth_web_site_map()));
  xr.start(module, canvas, () => camera.state === "on");
  listenToTouches();
  listenToMouse();
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "visible") cameraBack();
  });
}

// --- What the AR view goes without ---------------------------------------------------------
// The camera, the position or the compass refused or missing: one line each says why, over
// the AR scenes (above their buttons, letting touches through but for its Retry button, shown
// while something was refused or failed and can be asked for again).
const note = document.getElementById("site-notes");
const noteText = document.getElementById("site-notes-text");
const retry = document.getElementById("site-retry");
retry.addEventListener("click", retrySensors);
// What was refused or failed, to ask for again on Retry.
const refused = new Set();
const notes = new Map([["guide", ""], ["camera", ""], ["location", ""], ["compass", ""]]);
let onSite = false;
function say(what, text, canRetry = false) {
  if (canRetry) refused.add(what);
  else refused.delete(what);
  retry.hidden = refused.size === 0;
  if (notes.get(what) === text) return;
  notes.set(what, text);
  if (text && what !== "guide") console.warn(text);
  showNotes();
}
function showNotes() {
  const lines = [...notes.values()].filter((t) => t);
  noteText.textContent = lines.join("\n");
  note.hidden = !(onSite && lines.length);
}

// --- The rear camera as the AR view's backdrop ---------------------------------------------
// In the AR scenes the page films with the back camera; each frame the app draws the video's
// current picture behind the sculptures (it asks host.cameraVideo for it). When the
// camera cannot be had, the scene's own picture of the site stays, and the note says why.
// Its state is off, starting, on or failed; each start is a request of its own, and a stale
// one's stream (the visitor left and came back meanwhile) is stopped unused.
const camera = { state: "off", stream: null, video: null, request: 0 };

// The position, the orientation and the camera are asked for only once the visitor has
// accepted the terms and opened a scene on site, the first that needs them.
let sensorsStarted = false;
function followScene(ar) {
  if (ar !== onSite) {
    onSite = ar;
    showNotes();
  }
  if (ar && !sensorsStarted) {
    sensorsStarted = true;
    startSensors();
  }
  if (ar && camera.state === "off") startCamera();
  else if (!ar && camera.state !== "off") stopCamera();
}

function startCamera() {
  camera.state = "starting";
  const request = ++camera.request;
  const current = () => camera.request === request;
  const media = navigator.mediaDevices;
  if (!media || typeof media.getUserMedia !== "function") {
    cameraFailed("the page needs https");
    return;
  }
  media.getUserMedia({ video: { facingMode: "environment" }, audio: false }).then((stream) => {
    if (!current() || camera.state !== "starting") {
      stream.getTracks().forEach((t) => t.stop());
      return;
    }
    camera.stream = stream;
    for (const track of stream.getVideoTracks())
      track.addEventListener("ended", () => {
        if (camera.stream === stream) cameraFailed("the camera stopped");
      });
    if (!camera.video) {
      // Kept in the page (some browsers decode no frames for a video that is not), unseen.
      const video = (camera.video = document.createElement("video"));
      video.muted = true;
      video.playsInline = true;
      video.setAttribute("playsinline", "");
      video.className = "camera-source";
      document.body.appendChild(video);
    }
    camera.video.srcObject = stream;
    return camera.video.play().then(() => {
      if (!current() || camera.stream !== stream) return;
      camera.state = "on";
      say("camera", "");
    });
  }).catch((error) => {
    if (current() && camera.state === "starting") cameraFailed(reasonOf(error));
  });
}

function reasonOf(error) {
  switch (error && error.name) {
    case "NotAllowedError": case "SecurityError": return "permission refused";
    case "NotFoundError": case "OverconstrainedError": return "none on this device";
    case "NotReadableError": case "AbortError": return "busy or broken";
    default: return "failed: " + ((error && error.name) || error);
  }
}

function cameraFailed(why) {
  releaseCamera();
  camera.state = "failed";
  camera.stopped = why === "the camera stopped";
  const allow = why === "permission refused" ? allowIt : "";
  say("camera", "No camera (" + why + "): showing the site picture" + allow, true);
}

// Back on the page: a camera the system stopped meanwhile (another app took it, the phone
// locked) films again.
function cameraBack() {
  if (onSite && camera.state === "failed" && camera.stopped) startCamera();
}

function releaseCamera() {
  if (camera.stream) camera.stream.getTracks().forEach((t) => t.stop());
  camera.stream = null;
  if (camera.video) camera.video.srcObject = null;
}

function stopCamera() {
  ++camera.request;
  releaseCamera();
  camera.state = "off";
  say("camera", "");
}
// --- end of the rear camera -----------------------------------------------------------------

function touches(kind) {
  return (event) => {
    event.preventDefault(); // no scrolling, zooming or mouse events made up from touches
    const r = canvas.getBoundingClientRect();
    const ratio = xr.pixelRatio(r) || window.devicePixelRatio || 1;
    for (const t of event.changedTouches)
      plinth._plinth_web_touch(kind, t.identifier, t.clientX - r.left, t.clientY - r.top,
                               r.height, ratio);
  };
}

function listenToTouches() {
  const options = { passive: false };
  canvas.addEventListener("touchstart", touches(TOUCH.start), options);
  canvas.addEventListener("touchmove", touches(TOUCH.move), options);
  canvas.addEventListener("touchend", touches(TOUCH.end), options);
  canvas.addEventListener("touchcancel", touches(TOUCH.cancel), options);
}

function listenToMouse() {
  let down = false;
  const send = (kind, event) => {
    const r = canvas.getBoundingClientRect();
    plinth._plinth_web_touch(kind, MOUSE, event.clientX - r.left, event.clientY - r.top,
                             r.height, xr.pixelRatio(r) || window.devicePixelRatio || 1);
  };
  canvas.addEventListener("mousedown", (e) => { down = true; send(TOUCH.start, e); });
  window.addEventListener("mousemove", (e) => { if (down) send(TOUCH.move, e); });
  window.addEventListener("mouseup", (e) => { if (down) send(TOUCH.end, e); down = false; });
}

// Retry on the note: whatever was refused or failed is asked for again.
function retrySensors() {
  const again = new Set(refused);
  if (again.has("camera") && onSite) startCamera();
  if (again.has("location")) startLocation();
  if (again.has("compass")) startOrientation();
}

const noLocation = (why) => "No location (" + why + "): nothing can be found";
const noCompass = (why) => "No compass (" + why + "): nothing can be found";
const allowIt = "; allow it in the browser's site settings";
let locationWatch = null;
let orientationListened = false;

function startSensors() {
  startLocation();
  startOrientation();
  // Where the site is from the position, or to point the camera once there, each second.
  setInterval(() => {
    say("guide", onSite ? plinth.UTF8ToString(plinth._plinth_web_guidance()) : "");
  }, 1000);
}

// Allowed, but no fix comes (indoors, no signal): said after a while, until one comes.
const noFixYet = 15000;
let fixTimer = null;
let hadFix = false;

function startLocation() {
  if (!navigator.geolocation) {
    say("location", noLocation("none in this browser"));
  } else {
    if (locationWatch !== null) navigator.geolocation.clearWatch(locationWatch);
    clearTimeout(fixTimer);
    if (!hadFix)
      fixTimer = setTimeout(() => say("location", "Location allowed, but no position yet: " +
                                      "it comes sooner outdoors, away from tall buildings"), noFixYet);
    locationWatch = navigator.geolocation.watchPosition(
      (p) => {
        hadFix = true;
        clearTimeout(fixTimer);
        say("location", "");
        const c = p.coords;
        const hasAltitude = typeof c.altitude === "number";
        plinth._plinth_web_position(c.latitude, c.longitude, c.accuracy, hasAltitude ? 1 : 0,
                                    hasAltitude ? c.altitude : 0,
                                    typeof c.altitudeAccuracy === "number" ? c.altitudeAccuracy : NaN);
      },
      (error) => {
        if (error.code === error.PERMISSION_DENIED) clearTimeout(fixTimer);
        if (error.code === error.PERMISSION_DENIED)
          say("location", noLocation("permission refused") + allowIt, true);
        else console.warn("No position: " + error.message);
      },
      { enableHighAccuracy: true, maximumAge: 0, timeout: 30000 });
  }
}

function startOrientation() {
  // Which edge of the phone is the top of what the screen shows: the AR camera's up.
  const screenAngle = () => {
    const o = window.screen && window.screen.orientation;
    if (o && typeof o.angle === "number") return o.angle;
    return typeof window.orientation === "number" ? window.orientation : 0;
  };
  const listen = () => {
    say("compass", "");
    if (orientationListened) return;
    orientationListened = true;
    // Chrome gives headings from north in its own event; Safari in webkitCompassHeading.
    const absolute = "ondeviceorientationabsolute" in window;
    window.addEventListener(absolute ? "deviceorientationabsolute" : "deviceorientation", (e) => {
      const compass = typeof e.webkitCompassHeading === "number";
      if (e.alpha === null && !compass) {
        say("compass", noCompass("none on this device"));
        plinth._plinth_web_orientation_lost();
        return;
      }
      say("compass", absolute || e.absolute || compass ? "" : noCompass("this browser gives no heading"));
      plinth._plinth_web_orientation(e.alpha, e.beta, e.gamma, absolute || e.absolute ? 1 : 0,
                                     compass ? e.webkitCompassHeading : NaN, screenAngle());
    });
  };
  const D = window.DeviceOrientationEvent;
  if (D && typeof D.requestPermission === "function")
    D.requestPermission().then((answer) => {
      if (answer === "granted") listen();
      else say("compass", noCompass("motion access refused") + allowIt, true);
    }, () => say("compass", noCompass("motion access not given yet"), true)); // no gesture: Retry is one
  else if (D)
    listen();
  else
    say("compass", noCompass("this browser gives no orientation"));
}

// The tab's icon, asked for once the first screen shows: not in the first load's way.
function showIcon() {
  const icon = document.createElement("link");
  icon.rel = "icon";
  icon.href = "icons/icon-192.png";
  document.head.appendChild(icon);
}

function afterFrames(n, then) {
  requestAnimationFrame(() => (n > 1 ? afterFrames(n - 1, then) : then()));
}

// Registered once the first screen shows, so that its install does not slow the first load.
function registerWorker() {
  if ("serviceWorker" in navigator)
    navigator.serviceWorker.register("service-worker.js").catch(
      (error) => console.warn("Not kept for offline use: " + error.message));
}

// The first load: the module's script, its wasm and the first screens' data together, with a
// bar, each fetched again until it comes. Their sizes are in content/files.json, fetched beside
// them (it is small, and comes first): the bar counts from then on. The wasm is compiled as
// soon as it is in, while the data may still be coming.
async function load() {
  const status = document.getElementById("status");
  const parts = [
    { url: "content/files.json", size: 1 },
    { url: "plinth-web.wasm", size: 0 },
    { url: "plinth-web.data", size: 0 },
  ];
  let files = null;
  let compiled = null;
  const module = import("./plinth-web.js");
  const [, , data] = await downloadAll("Loading the sculptures...", parts, (i, bytes) => {
    if (i === 0) {
      files = JSON.parse(new TextDecoder().decode(bytes));
      parts[1].size = files.module["plinth-web.wasm"];
      parts[2].size = files.module["plinth-web.data"];
    } else if (i === 1) {
      compiled = WebAssembly.compile(bytes);
      compiled.catch(() => {}); // said by the module when it instantiates
    }
  });
  performance.mark("first screens' files in");
  const createPlinth = (await module).default;
  createPlinth({
    canvas,
    host,
    // The wasm as compiled while the data came.
    instantiateWasm: (imports, receive) => {
      compiled.then((m) => WebAssembly.instantiate(m, imports).then((instance) => receive(instance, m)))
          .catch((error) => {
            status.textContent = "The app could not start: " + error;
            document.getElementById("loading").hidden = false;
          });
      return {};
    },
    getPreloadedPackage: () => data.buffer,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => {
      status.textContent = "The app stopped: " + what;
      document.getElementById("loading").hidden = false;
    },
  }).then((m) => started(m, files.assets), () => {}); // a failure to start has been shown by onAbort
}

load().catch((error) => console.warn("The page could not load: " + error));
