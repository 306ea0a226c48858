// The harbour's AR view in headless Chromium, as a phone on site: the position comes from the
// geolocation override, the orientation from a virtual absolute-orientation sensor, the camera
// from the fake capture device. Checked by what the app reports and by what the screen shows:
//
// - two kilometres off, the quay is not found, for seconds of frames, and the page says how far
//   and which way it is; on it, to point the camera at it;
// - on the quay with an accurate fix and a known heading, it is found and play is enabled;
// - turning the phone moves the quay from the left arrow to the right one;
// - found 11 m off, walked 6 m closer and turned, or found on the quay, walked 15 m off and
//   turned about, the quay's anchor stays where it was placed and Play leaves the sculptures
//   where they stand on screen;
// - the fake camera's picture is the backdrop (the app says so, the screen is its green), and
//   the camera stops when the visitor goes back to the map;
// - nothing is asked for before the terms are accepted and the AR scene opens;
// - with the camera and the position refused, and no orientation sensor, the site picture stays
//   and the page says why and how to allow them (a reference shot), clear of the Map and Find
//   buttons; allowed, Retry brings them back; a camera the system stops films again once the
//   page is shown again.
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

// Where the sculptures stand on screen ({ path: {x, y} }, CSS pixels), once they stand still
// there: sampled each half second of frames until two samples agree within a pixel.
const sculptures = ["ARSession/Quay/Sailor", "ARSession/Quay/Mermaid"];
async function standingOnScreen(phone, what) {
  const sample = async () => {
    const points = {};
    for (const p of sculptures) {
      const text = await phone.call("plinth_web_screen_point", "string", p);
      if (!text) fail(`${what}: ${p} is behind the camera`);
      const [x, y] = text.split(" ").map(Number);
      points[p] = { x, y };
    }
    return points;
  };
  let last = await sample();
  for (let i = 0; i < 60; ++i) {
    await watch(phone, 0.5, () => false);
    const now = await sample();
    if (sculptures.every((p) => Math.hypot(now[p].x - last[p].x, now[p].y - last[p].y) < 1)) {
      for (const p of sculptures) {
        if (!(now[p].x > 0 && now[p].x < 412 && now[p].y > 0 && now[p].y < 892))
          fail(`${what}: ${p} stands off the screen at ${now[p].x},${now[p].y}`);
      }
      return now;
    }
    last = now;
  }
  fail(`${what}: the sculptures never stood still on screen`);
}

const worldAt = async (phone, p) =>
  (await phone.call("plinth_web_world_position", "string", p)).split(" ").map(Number);
const distance = (a, b) => Math.hypot(...a.map((v, i) => v - b[i]));

// Once the AR camera has glided to where the phone stands: it moves less than a centimetre in
// half a second of frames.
async function settled(phone, what) {
  let last = await worldAt(phone, "ARCamera");
  for (let i = 0; i < 120; ++i) {
    await watch(phone, 0.5, () => false);
    const now = await worldAt(phone, "ARCamera");
    if (distance(now, last) < 0.01) return;
    last = now;
  }
  fail(`${what}: the camera never came to rest`);
}

// Found from `found` metres south of the quay facing 340 degrees (both sculptures in view), the
// phone walks and turns through `moves` ([metres south, heading] each), then Play is pressed: the quay's anchor stays where it was
// placed (the camera moves), and Play leaves the sculptures where they stand on screen.
async function walkTurnPlay(browser, url, name, found, moves) {
  const context = await browser.createBrowserContext();
  await context.overridePermissions(new URL(url).origin, ["geolocation", "camera", ...sensors]);
  const phone = await openPhone(context, url, (p) => sensorsOn(p, 340));
  await standAt(phone, -found);
  await walkToTheHarbour(phone);
  await phone.until(`${name}: the quay found ${found} m south of it`, () => {
    const ask = (name, path) => plinthTest.module.ccall(name, "number", ["string"], [path]);
    return ask("plinth_web_shown", "ARSession/Quay") === 1 &&
        ask("plinth_web_button_enabled", "Overlay/PlayButton") === 1;
  }, 60000);
  await settled(phone, `${name}, found`);
  const placed = await worldAt(phone, "ARSession/Quay");
  for (const [south, heading] of moves) {
    await standAt(phone, -south);
    await turn(phone, heading);
    await settled(phone, `${name}, ${south} m south facing ${heading}`);
  }
  const moved = distance(await worldAt(phone, "ARSession/Quay"), placed);
  if (moved > 0.5) fail(`${name}: the quay's anchor moved ${moved.toFixed(2)} m as the phone walked`);
  const before = await standingOnScreen(phone, `${name}, before Play`);
  await phone.tap("Overlay/PlayButton");
  await watch(phone, 1, () => false);
  const after = await standingOnScreen(phone, `${name}, playing`);
  const jumps = sculptures.map((p) => Math.hypot(after[p].x - before[p].x, after[p].y - before[p].y));
  if (jumps.some((d) => d > 4))
    fail(`${name}: Play moved the sculptures on screen by ${jumps.map((d) => d.toFixed(1))} px ` +
         `(${JSON.stringify(before)} to ${JSON.stringify(after)})`);
  await context.close();
  return `${name}: anchor moved ${moved.toFixed(2)} m, Play moved them ${jumps.map((d) => d.toFixed(1))} px`;
}

// The notes cover none of these buttons: each lies apart from the notes' box, and a touch at
// its centre reaches the app's canvas.
async function notesClearOf(phone, buttons) {
  const box = await phone.page.evaluate(() => {
    const r = document.getElementById("site-notes").getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
  });
  for (const button of buttons) {
    const { x, y } = await phone.centre(button);
    const w = (await phone.width(button)) / 2;
    const h = (await phone.height(button)) / 2;
    const apart = x + w <= box.left || x - w >= box.right || y + h <= box.top || y - h >= box.bottom;
    if (!apart) fail(`the notes (${JSON.stringify(box)}) cover ${button} at ${x},${y}`);
    const reached = await phone.page.evaluate((x, y) => document.elementFromPoint(x, y).id, x, y);
    if (reached !== "canvas") fail(`a touch on ${button} reaches #${reached}, not the app`);
  }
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
  await notesClearOf(phone, ["Overlay/MapButton", "Overlay/FindButton"]);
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
    const walks = [
      await walkTurnPlay(browser, url, "6 m closer", 11, [[5, 340], [5, 330]]),
      await walkTurnPlay(browser, url, "the visit's order", 0, [[15, 340], [15, 90], [15, 270], [15, 340]]),
    ];
    console.log(walks.join("; "));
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
