// The harbour's AR view in a WebXR session, in headless Chromium with an emulated device: the
// test injects the npm package iwer into the page before it loads (the site itself knows
// nothing of it), which offers immersive-ar and lets the test set the viewer's pose. The phone
// stands 15 m south of the quay facing north (the geolocation override and the virtual
// orientation sensor: the geographic localiser's coarse start), and the fake camera films one
// flat grey, so that what is not grey and not the UI is the sculptures. Checked on the screen:
//
// - the AR scene opens in a session (entered from the tap that opened it), the camera's picture
//   still the backdrop (the emulator gives none of its own);
// - a step of half a metre to the right moves the mermaid left on screen by the projected
//   amount (focal length times step over depth), a turn of 10 degrees to the left moves it to
//   the right as the view's projection says, and turned away nothing of it is seen;
// - going back to the map ends the session, and the page's own frames go on;
// - a refused session leaves the camera view as without WebXR, the quay found in it.
//
// Each shot and, on failure, the picture of what was taken for the sculptures go to the output
// folder.
//
//   node ar_webxr.mjs SITE_FOLDER OUTPUT_FOLDER   (exit 77: skipped)
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";

import { SKIPPED, fail, importPackages, openPhone, walkToTheHarbour, withBrowser } from "./phone.mjs";

const [site, outputFolder] = process.argv.slice(2);
let PNG;

const quay = { latitude: 47.09124, longitude: -2.44168 };
const metresPerDegree = 111195;
const sensors = ["accelerometer", "gyroscope", "magnetometer"];
// The emulated device's vertical field of view (iwer's default), whose projection the page draws.
const fovy = Math.PI / 2;

// A Y4M video of a few flat grey frames: Chromium's fake camera plays it in a loop.
function greyVideo(file) {
  const [w, h] = [64, 48];
  const frame = Buffer.concat([Buffer.from("FRAME\n"), Buffer.alloc(w * h, 120),
                               Buffer.alloc((w * h) / 2, 128)]);
  const header = Buffer.from(`YUV4MPEG2 W${w} H${h} F30:1 Ip A1:1 C420jpeg\n`);
  fs.writeFileSync(file, Buffer.concat([header, frame, frame, frame]));
}

// Upright, the back camera looking north: alpha 0, beta 90 as the sensor's quaternion.
const uprightNorth = { x: Math.SQRT1_2, y: 0, z: 0, w: Math.SQRT1_2 };

// The emulated viewer: at the session floor's origin, eye height 1.6 m, turned `degrees` to the
// left about the vertical (WebXR's y), `right` metres along its right.
const setViewer = (phone, right, degrees) => phone.page.evaluate((right, degrees) => {
  const half = (degrees * Math.PI) / 360;
  const device = window.testXrDevice;
  device.quaternion.set(0, Math.sin(half), 0, Math.cos(half));
  device.position.set(right * Math.cos(2 * half), 1.6, -right * Math.sin(2 * half));
}, right, degrees);

// The app's camera as it stands: x y z heading.
const cameraOf = async (phone) => (await phone.call("plinth_web_camera", "string")).split(" ").map(Number);

// What differs from the shot of nothing (turned away) by more than a little, as columns of
// blobs: [{ x (centroid), pixels }], left to right, for each run of columns with such pixels.
function blobs(shot, empty) {
  const columns = new Array(shot.width).fill(0);
  const sums = new Array(shot.width).fill(0);
  const mask = new PNG({ width: shot.width, height: shot.height });
  for (let y = 0; y < shot.height; ++y) {
    for (let x = 0; x < shot.width; ++x) {
      const i = (y * shot.width + x) * 4;
      const d = Math.abs(shot.data[i] - empty.data[i]) + Math.abs(shot.data[i + 1] - empty.data[i + 1]) +
          Math.abs(shot.data[i + 2] - empty.data[i + 2]);
      const on = d > 40;
      mask.data[i] = mask.data[i + 1] = mask.data[i + 2] = on ? 255 : 0;
      mask.data[i + 3] = 255;
      if (on) {
        ++columns[x];
        sums[x] += x;
      }
    }
  }
  const found = [];
  let current = null;
  let gap = 0;
  for (let x = 0; x < shot.width; ++x) {
    if (columns[x] > 0) {
      if (!current) found.push((current = { sum: 0, pixels: 0 }));
      current.sum += sums[x];
      current.pixels += columns[x];
      gap = 0;
    } else if (current && ++gap > 6) {
      current = null;
    }
  }
  return { mask, found: found.filter((b) => b.pixels > 30).map((b) => ({ x: b.sum / b.pixels, pixels: b.pixels })) };
}

// A phone of `context` with the emulated device installed before the page loads (`refuse`: its
// requestSession refuses), on site 15 m south of the quay facing north, walked to the harbour.
async function phoneOnSite(context, url, refuse = false) {
  await context.overridePermissions(new URL(url).origin, ["geolocation", "camera", ...sensors]);
  const require = createRequire(import.meta.url);
  const iwer = fs.readFileSync(require.resolve("iwer/build/iwer.min.js"), "utf8");
  const phone = await openPhone(context, url, async (p) => {
    await p.page.evaluateOnNewDocument(iwer);
    await p.page.evaluateOnNewDocument((refuse) => {
      const device = new window.IWER.XRDevice(window.IWER.metaQuest3);
      device.installRuntime({ forceInstall: true }); // over Chromium's own navigator.xr
      window.testXrDevice = device;
      if (refuse)
        navigator.xr.requestSession = () => Promise.reject(new DOMException("refused", "NotAllowedError"));
    }, refuse);
    await p.cdp.send("Emulation.setSensorOverrideEnabled",
                     { enabled: true, type: "absolute-orientation" });
    await p.cdp.send("Emulation.setSensorOverrideReadings",
                     { type: "absolute-orientation", reading: { quaternion: uprightNorth } });
    await p.cdp.send("Emulation.setGeolocationOverride", {
      latitude: quay.latitude - 15 / metresPerDegree, longitude: quay.longitude, accuracy: 5,
    });
  });
  await walkToTheHarbour(phone);
  return phone;
}

async function inASession(browser, url) {
  const phone = await phoneOnSite(browser.defaultBrowserContext(), url);
  await phone.until("the WebXR session running", () => document.body.dataset.xr === "running");
  await phone.until("the quay found", () =>
      plinthTest.module.ccall("plinth_web_shown", "number", ["string"], ["ARSession/Quay"]) === 1,
                    60000);
  await phone.until("the camera's picture as the backdrop", () =>
      plinthTest.module.ccall("plinth_web_backdrop_from_camera", "number", [], []) === 1);

  // Each pose: set, waited for until the app's camera takes it, then two frames drawn with it.
  const shots = {};
  const shoot = async (name, right, degrees) => {
    const before = await cameraOf(phone);
    await setViewer(phone, right, degrees);
    await phone.until(`the camera at ${name}`, (before) => {
      const now = plinthTest.module.ccall("plinth_web_camera", "string", [], []).split(" ").map(Number);
      return now.some((v, i) => Math.abs(v - before[i]) > 1e-3);
    }, 20000, before).catch(() => {}); // a pose the camera already has
    await phone.frames(3);
    const file = path.join(outputFolder, `webxr_${name}.png`);
    await phone.page.screenshot({ path: file });
    shots[name] = { file, png: PNG.sync.read(fs.readFileSync(file)), camera: await cameraOf(phone) };
    return shots[name];
  };
  const start = await shoot("start", 0, 0);
  const depth = await phone.call("plinth_web_depth", "number", "ARSession/Quay/Mermaid");
  const away = await shoot("away", 0, 180);
  const stepped = await shoot("stepped", 0.5, 0);
  const turned = await shoot("turned", 0, 10);

  const f = start.png.height / 2 / Math.tan(fovy / 2); // screenshot pixels
  const cx = start.png.width / 2;
  const mermaid = (shot) => {
    const { mask, found } = blobs(shot.png, away.png);
    if (!found.length) {
      const file = shot.file.replace(/\.png$/, "_sculptures.png");
      fs.writeFileSync(file, PNG.sync.write(mask));
      fail(`nothing of the sculptures on ${shot.file} (what differs from ${away.file}: ${file})`);
    }
    return { x: found[found.length - 1].x, mask, found }; // east of the sailor: the rightmost
  };
  const problems = [];
  const check = (what, shot, got, expected, tolerance) => {
    if (Math.abs(got - expected) <= tolerance) return;
    const file = shot.file.replace(/\.png$/, "_sculptures.png");
    fs.writeFileSync(file, PNG.sync.write(mermaid(shot).mask));
    problems.push(`${what}: at x ${got.toFixed(1)}, expected ${expected.toFixed(1)} ± ` +
                  `${tolerance.toFixed(1)} (what was taken for the sculptures: ${file})`);
  };
  const at = mermaid(start);
  if (mermaid(start).found.length < 2)
    problems.push(`one blob of sculptures on ${start.file}, not the sailor and the mermaid apart`);
  if (blobs(away.png, away.png).found.length) fail("the shot of nothing differs from itself");
  if (!(depth > 10 && depth < 20)) fail(`the mermaid stands ${depth} m ahead, not about 15 m`);

  // Half a metre to the right: left by f * 0.5 / depth.
  const stepShift = (f * 0.5) / depth;
  check("stepped half a metre right", stepped, mermaid(stepped).x, at.x - stepShift, 0.15 * stepShift + 3);
  // Ten degrees to the left: to the right, by the view's projection.
  const angle = Math.atan((at.x - cx) / f) + (10 * Math.PI) / 180;
  const turnedTo = cx + f * Math.tan(angle);
  check("turned 10 degrees left", turned, mermaid(turned).x, turnedTo, 0.1 * (turnedTo - at.x) + 3);
  if (problems.length) fail(problems.join("\n"));

  // Back to the map: the session ends, and the page's frames go on.
  await setViewer(phone, 0, 0);
  await phone.frames(3);
  await phone.tap("Overlay/MapButton");
  await phone.untilScene("Map");
  await phone.until("the session ended", () => document.body.dataset.xr === "ended");
  const time = await phone.call("plinth_web_real_time", "number");
  await phone.until("the page's own frames after the session",
                    (time) => plinthTest.module.ccall("plinth_web_real_time", "number", [], []) > time + 0.2,
                    20000, time);
  return { depth, at: at.x, stepped: mermaid(stepped).x, stepShift, turned: mermaid(turned).x, turnedTo };
}

// A session refused: the camera view goes on as without WebXR, the quay found in it.
async function refusedSession(browser, url) {
  const context = await browser.createBrowserContext();
  const phone = await phoneOnSite(context, url, true);
  await phone.until("the WebXR session refused", () => document.body.dataset.xr === "refused");
  await phone.until("the quay found without a session", () =>
      plinthTest.module.ccall("plinth_web_shown", "number", ["string"], ["ARSession/Quay"]) === 1 &&
      plinthTest.module.ccall("plinth_web_backdrop_from_camera", "number", [], []) === 1, 60000);
  await context.close();
}

async function main() {
  if (!site || !outputFolder) {
    console.error("usage: node ar_webxr.mjs SITE_FOLDER OUTPUT_FOLDER");
    return 2;
  }
  const packages = await importPackages("pngjs", "iwer");
  if (!packages) return SKIPPED;
  [{ PNG }] = packages;
  fs.mkdirSync(outputFolder, { recursive: true });
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "plinth-grey-"));
  const video = path.join(folder, "grey.y4m");
  greyVideo(video);
  try {
    return await withBrowser(site, async (browser, url) => {
      const r = await inASession(browser, url);
      await refusedSession(browser, url);
      console.log(`${url}: in a WebXR session, the mermaid ${r.depth.toFixed(2)} m ahead at x ` +
                  `${r.at.toFixed(1)}; a step right put it at ${r.stepped.toFixed(1)} ` +
                  `(expected ${(r.at - r.stepShift).toFixed(1)}), a turn left at ` +
                  `${r.turned.toFixed(1)} (expected ${r.turnedTo.toFixed(1)}); the map ended it; ` +
                  "refused, the camera view went on");
    }, {}, [`--use-file-for-fake-video-capture=${video}`]);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

main().then((code) => process.exit(code), (error) => {
  console.error(error.message);
  process.exit(1);
});
