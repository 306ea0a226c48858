// The harbour's AR view in headless Chromium, as a phone on site: the position comes from the
// geolocation override, the orientation from a virtual absolute-orientation sensor, the camera
// from the fake capture device. Checked by what the app reports and by what the screen shows:
//
// - two kilometres off, the quay is not found, for seconds of frames, and the page says how far
//   and which way it is; on it, to point the camera at it;
// - on the quay with an accurate fix and a known heading, it is found and play is enabled;
// - turning the phone moves the quay from the left arrow to the right one;
// - the fake camera's picture is the backdrop (the app says so, the screen is its green), and
//   the camera stops when the visitor goes back to the map;
// - nothing is asked for before the terms are accepted and the AR scene opens;
// - with the camera and the position refused, and no orientation sensor, the site picture stays
//   and the page says why and how to allow them (a reference shot); allowed, Retry brings them
//   back; a camera the system stops films again once the page is shown again.
//
//   node ar_visit.mjs SITE_FOLDER REFERENCE_FOLDER OUTPUT_FOLDER   (exit 77: skipped)
import fs from "node:fs";
import path from "node:path";

import {
  SKIPPED, fail, importPackages, openPhone, walkToTheHarbour, withBrowser,
} from "./phone.mjs";

const [site, references, outputFolder] = process.argv.slice(2);
let PNG, comparePictures;

// The harbour location's authored place, and how far a degree of latitude goes there.
const quay = { latitude: 47.09124, longitude: -2.44168 };
const metresPerDegree = 111195;
const sensors = ["accelerometer", "gyroscope", "magnetometer"];

// The phone's absolute orientation as the sensor reports it: the quaternion of the turns alpha
// about z, beta about x', gamma about y'' (degrees) from east-north-up to the phone's frame.
function orientation(alpha, beta, gamma = 0) {
  const half = (d) => (d * Math.PI) / 360;
  const q = (axis, d) => ({ w: Math.cos(half(d)), x: 0, y: 0, z: 0, [axis]: Math.sin(half(d)) });
  const mul = (a, b) => ({
    w: a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
    x: a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
    y: a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
    z: a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
  });
  return mul(mul(q("z", alpha), q("x", beta)), q("y", gamma));
}
// Upright (beta 90), its back camera looking at this compass heading.
const facing = (heading) => orientation((360 - heading) % 360, 90);

async function sensorsOn(phone, heading) {
  await phone.cdp.send("Emulation.setSensorOverrideEnabled",
                       { enabled: true, type: "absolute-orientation" });
  await turn(phone, heading);
}
const turn = (phone, heading) => phone.cdp.send("Emulation.setSensorOverrideReadings", {
  type: "absolute-orientation", reading: { quaternion: facing(heading) },
});
const standAt = (phone, northOfQuay, accuracy = 5) =>
  phone.cdp.send("Emulation.setGeolocationOverride", {
    latitude: quay.latitude + northOfQuay / metresPerDegree, longitude: quay.longitude, accuracy,
  });

// The share of the pixels of two edge strips of the screenshot (left and right, between the
// top buttons and the bottom ones, where no UI is drawn) that are the fake camera's greens.
function fakeCameraShare(file) {
  const png = PNG.sync.read(fs.readFileSync(file));
  const ratio = png.width / 412;
  let green = 0;
  let all = 0;
  for (const x0 of [4, 388]) {
    for (let y = Math.round(450 * ratio); y < Math.round(750 * ratio); ++y) {
      for (let x = Math.round(x0 * ratio); x < Math.round((x0 + 20) * ratio); ++x) {
        const i = (y * png.width + x) * 4;
        const [r, g, b] = [png.data[i], png.data[i + 1], png.data[i + 2]];
        if (r < 110 && g > 110 && b < 70) ++green;
        ++all;
      }
    }
  }
  return green / all;
}

// Watches the page's frames for `seconds` of the app's own time (the frame times it takes,
// whatever the machine's load): resolves with the number of frames, and whether `check` held in
// one of them.
const watch = (phone, seconds, check) => phone.page.evaluate((seconds, check) => new Promise((done) => {
  const test = new Function(`return (${check})();`);
  const time = () => plinthTest.module.ccall("plinth_web_real_time", "number", [], []);
  const end = time() + seconds;
  let frames = 0;
  const next = () => {
    ++frames;
    if (test()) return done({ frames, held: true });
    if (time() >= end) return done({ frames, held: false });
    requestAnimationFrame(next);
  };
  next();
}), seconds, check.toString());
const appTime = (phone) => phone.call("plinth_web_real_time", "number");

async function onSite(browser, url) {
  const origin = new URL(url).origin;
  await browser.defaultBrowserContext().overridePermissions(origin,
                                                            ["geolocation", "camera", ...sensors]);
  // The sensor is there before the page listens to it: the page asks for it once an AR scene
  // opens, and a browser without one says so only then.
  const phone = await openPhone(browser, url, (p) => sensorsOn(p, 0));
  await standAt(phone, -2000);
  await walkToTheHarbour(phone);
  const sight = () => phone.call("plinth_web_sight", "string");

  // Two kilometres south, whatever the time given: nothing found, play not enabled.
  await phone.until("a fix and a heading", () =>
      /^fix .*heading/.test(plinthTest.module.ccall("plinth_web_sight", "string", [], [])));
  const far = await watch(phone, 3, () => {
    const ask = (name, path) => plinthTest.module.ccall(name, "number", ["string"], [path]);
    return ask("plinth_web_shown", "ARSession/Quay") === 1 ||
        ask("plinth_web_button_enabled", "Overlay/PlayButton") === 1;
  });
  if (far.held) fail(`found the quay from two kilometres away (${await sight()})`);
  if (far.frames < 10) fail(`only ${far.frames} frames in three seconds`);
  const noteSays = (what, pattern) => phone.until(what, (pattern) =>
      new RegExp(pattern).test(document.getElementById("site-notes-text").textContent),
                                                  20000, pattern);
  await noteSays("the way to the quay from two kilometres south", "The quay is 2\\.0 km north");

  // On the quay, accurate to 5 m, facing north: found once the jump from two kilometres is
  // confirmed and the readings have settled (about five seconds of the app's time; more on a
  // slow machine, whose emulated fixes come late), not after the position has crept in from
  // two kilometres (thirteen seconds).
  await standAt(phone, 0);
  const arrived = await appTime(phone);
  await phone.until(`the quay found on the quay (${await sight()})`, () => {
    const ask = (name, path) => plinthTest.module.ccall(name, "number", ["string"], [path]);
    return ask("plinth_web_shown", "ARSession/Quay") === 1 &&
        ask("plinth_web_button_enabled", "Overlay/PlayButton") === 1;
  }, 60000);
  const foundIn = (await appTime(phone)) - arrived;
  await noteSays("to point the camera on the quay", "Point the camera at the quay");
  if (!(foundIn < 10)) fail(`the quay was found only after ${foundIn.toFixed(1)} s on it`);

  // The fake camera is the backdrop: the app drew its picture, and the screen shows its greens.
  await phone.until("the camera's picture as the backdrop", () =>
      plinthTest.module.ccall("plinth_web_backdrop_from_camera", "number", [], []) === 1);
  const filmed = path.join(outputFolder, "harbour_camera.png");
  await phone.page.screenshot({ path: filmed });
  const cameraShare = fakeCameraShare(filmed);
  if (!(cameraShare > 0.95))
    fail(`${filmed}: only ${(cameraShare * 100).toFixed(1)}% of the edge strips are the camera's`);

  // 15 m south of the quay's origin, pointing the arrows at it: facing east it lies to the
  // left, facing west to the right.
  await phone.tap("Overlay/FindButton");
  await standAt(phone, -15);
  const arrow = (shown, hidden, heading) => phone.until(
      `${shown} alone facing ${heading} (${hidden} ${shown})`,
      (shown, hidden) => {
        const ask = (p) => plinthTest.module.ccall("plinth_web_shown", "number", ["string"], [p]);
        return ask(shown) === 1 && ask(hidden) === 0;
      },
      30000, shown, hidden);
  await turn(phone, 90);
  await arrow("Overlay/LeftArrow", "Overlay/RightArrow", 90);
  await turn(phone, 270);
  await arrow("Overlay/RightArrow", "Overlay/LeftArrow", 270);
  if ((await phone.shown("ARSession/Quay")) !== 1) fail(`the quay was lost (${await sight()})`);

  // Back to the map: the camera stops filming.
  await phone.page.evaluate(() => {
    window.filmedWith = document.querySelector("video.camera-source").srcObject;
  });
  await phone.tap("Overlay/MapButton");
  await phone.untilScene("Map");
  await phone.until("the camera stopped off site", () =>
      plinthTest.host.cameraVideo() === null &&
      window.filmedWith.getTracks().every((t) => t.readyState === "ended"));
  await phone.page.close();
  return { foundIn, cameraShare };
}

// A second visitor, who refuses the camera and the position, on a phone without an orientation
// sensor: the site picture stays, and the page says why the view goes without each.
async function refused(browser, url) {
  const origin = new URL(url).origin;
  const context = await browser.createBrowserContext();
  await context.overridePermissions(origin, sensors);
  const session = await browser.target().createCDPSession();
  for (const name of ["camera", "geolocation"])
    await session.send("Browser.setPermission", {
      permission: { name }, setting: "denied", origin, browserContextId: context.id,
    });
  // Each request for the position or the camera, with the scene that was running then.
  const phone = await openPhone(context, url, (p) => p.page.evaluateOnNewDocument(() => {
    window.asked = [];
    const record = (what) => window.asked.push(`${what} in ${document.body.dataset.scene}`);
    const geo = navigator.geolocation;
    const watch = geo.watchPosition.bind(geo);
    geo.watchPosition = (...args) => (record("position"), watch(...args));
    const media = navigator.mediaDevices;
    const film = media.getUserMedia.bind(media);
    media.getUserMedia = (...args) => (record("camera"), film(...args));
  }));
  await walkToTheHarbour(phone);
  await phone.until("the reasons the camera, the position and the compass are missing", () => {
    const note = document.getElementById("site-notes");
    return !note.hidden && /No camera \(permission refused\)/.test(note.textContent) &&
        /No location \(permission refused\)/.test(note.textContent) &&
        /No compass \(none on this device\)/.test(note.textContent);
  });
  const note = await phone.page.evaluate(() => document.getElementById("site-notes").textContent);
  // Frames after the refusal: still the site picture.
  await phone.frames(30);
  if ((await phone.call("plinth_web_backdrop_from_camera", "number")) !== 0)
    fail("the backdrop came from a refused camera");
  const shot = path.join(outputFolder, "harbour_no_camera.png");
  await phone.page.screenshot({ path: shot });
  const share = fakeCameraShare(shot);
  if (share > 0.05) fail(`${shot}: ${(share * 100).toFixed(1)}% of the edge strips look filmed`);
  const compared = comparePictures(path.join(references, "harbour_no_camera.png"), shot,
                                   path.join(outputFolder, "harbour_no_camera.diff.png"));
  if (!compared.same) fail(compared.why);
  if (!/site settings/.test(note)) fail(`the note does not say how to allow them: ${note}`);
  const asked = await phone.page.evaluate(() => window.asked);
  if (!asked.includes("position in OldHarbour") || !asked.includes("camera in OldHarbour") ||
      asked.some((a) => !a.endsWith("in OldHarbour")))
    fail(`asked for ${asked.join(", ")}: only the AR scene may ask`);

  // Allowed in the site settings, Retry brings the camera and the position back.
  for (const name of ["camera", "geolocation"])
    await session.send("Browser.setPermission", {
      permission: { name }, setting: "granted", origin, browserContextId: context.id,
    });
  await phone.cdp.send("Emulation.setGeolocationOverride",
                       { latitude: quay.latitude, longitude: quay.longitude, accuracy: 5 });
  if (await phone.page.$eval("#site-retry", (b) => b.hidden)) fail("no Retry beside the refusals");
  await phone.page.tap("#site-retry");
  await phone.until("the camera and the position back after Retry", () => {
    const text = document.getElementById("site-notes-text").textContent;
    return !/No camera|No location/.test(text) &&
        plinthTest.module.ccall("plinth_web_backdrop_from_camera", "number", [], []) === 1;
  });

  // The system takes the camera while the page is hidden; shown again, the page films again.
  await phone.page.evaluate(() => {
    window.stoppedStream = document.querySelector("video.camera-source").srcObject;
    for (const t of window.stoppedStream.getVideoTracks()) {
      t.stop();
      t.dispatchEvent(new Event("ended"));
    }
  });
  await phone.until("the stopped camera said", () =>
      /the camera stopped/.test(document.getElementById("site-notes-text").textContent));
  await phone.page.evaluate(() => {
    const shown = (state) => {
      Object.defineProperty(document, "visibilityState", { value: state, configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    };
    shown("hidden");
    shown("visible");
  });
  await phone.until("the camera filming again once shown", () => {
    const video = document.querySelector("video.camera-source");
    return video.srcObject && video.srcObject !== window.stoppedStream &&
        plinthTest.host.cameraVideo() !== null &&
        !/No camera/.test(document.getElementById("site-notes-text").textContent);
  });
  await context.close();
  return note;
}

async function main() {
  if (!site || !references || !outputFolder) {
    console.error("usage: node ar_visit.mjs SITE_FOLDER REFERENCE_FOLDER OUTPUT_FOLDER");
    return 2;
  }
  const packages = await importPackages("pngjs", "./compare_pictures.mjs");
  if (!packages) return SKIPPED;
  [{ PNG }, { comparePictures }] = packages;
  fs.mkdirSync(outputFolder, { recursive: true });
  return withBrowser(site, async (browser, url) => {
    const { foundIn, cameraShare } = await onSite(browser, url);
    const note = await refused(browser, url);
    console.log(`${url}: not found 2 km off; found ${foundIn.toFixed(1)} s after arriving on the ` +
                `quay (the app's time); the arrows went left to right; the camera filled ` +
                `${(cameraShare * 100).toFixed(0)}% of the strips; refused, it said ` +
                `"${note.replace(/\n/g, " / ")}"`);
  });
}

main().then((code) => process.exit(code), (error) => {
  console.error(error.message);
  process.exit(1);
});
