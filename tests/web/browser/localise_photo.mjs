// The phone localises what its camera sees, in headless Chromium: the fake camera plays a
// photo of the fountain (a Y4M made from a committed JPEG by photo_to_y4m), the visitor opens
// the fountain's AR scene, the page fetches the localiser and the site map only then, and its
// worker's answer (the page's "plinth-localised" event) puts the camera where the native
// `plinth locate` puts it for the same photo; the app then shows the fountain's location, found
// by sight alone (no position nor orientation is granted).
//
//   node localise_photo.mjs SITE PLINTH PHOTO_TO_Y4M PHOTO MAP OUT_FOLDER   (exit 77: skipped)
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";

import { SKIPPED, fail, openPhone, withBrowser } from "./phone.mjs";

const [site, plinth, photoToY4m, photo, map, outputFolder] = process.argv.slice(2);
// The page frames the camera at 640 px wide; the photo is that wide already. Its intrinsics as
// its camera file gives them, for the page (camera-intrinsics=fx,fy,cx,cy) and for plinth.
const cameraFile = photo + ".camera";
const [fx, , cx, , fy, cy] = fs.readFileSync(cameraFile, "utf8").trim().split(/\s+/).map(Number);
const centreTolerance = 0.05; // map units (metres in the fountain's map)
const degreesTolerance = 1.0;

fs.mkdirSync(outputFolder, { recursive: true });
const video = path.join(outputFolder, "fountain_camera.y4m");
execFileSync(photoToY4m, [photo, video, "30"]);
const native = JSON.parse(execFileSync(plinth, ["locate", map, photo, "--camera", cameraFile,
                                                "--format", "json"], { encoding: "utf8" }));
if (!native.found) fail(`plinth locate does not find ${photo}: ${JSON.stringify(native)}`);

function degreesBetween(a, b) {
  // Both camera-to-map rotations by rows: the angle of a^T b.
  let trace = 0;
  for (let i = 0; i < 3; ++i) for (let k = 0; k < 3; ++k) trace += a[k * 3 + i] * b[k * 3 + i];
  return (Math.acos(Math.max(-1, Math.min(1, (trace - 1) / 2))) * 180) / Math.PI;
}

async function localises(browser, url, server) {
  const origin = new URL(url).origin;
  await browser.defaultBrowserContext().overridePermissions(origin, ["camera"]);
  // What the server was asked for, the worker's fetches too.
  const fetched = server.requests;
  const phone = await openPhone(browser, url + "?camera-intrinsics=" + [fx, fy, cx, cy].join(","),
                                async (p) => {
    await p.page.evaluateOnNewDocument(() => {
      window.localised = [];
      window.addEventListener("plinth-localised", (event) => window.localised.push(event.detail));
    });
  });
  await phone.untilScene("Home");
  await phone.untilShown("Canvas/PanelCGU");
  await phone.tap("Canvas/PanelCGU/AcceptButton");
  await phone.untilShown("Canvas/PanelPresentation");
  await phone.tap("Canvas/PanelPresentation/MapButton");
  await phone.untilScene("Map");
  await phone.untilShown("CanvasMap");
  const early = fetched.filter((p) => /\/localiser\/|\.sitemap$/.test(p));
  if (early.length) fail(`fetched before an AR scene with a map opened: ${early.join(", ")}`);
  await phone.tap("CanvasMap/MapFrame/MapImage/PinFountain");
  await phone.untilShown("CanvasInfo/Locations/Fountain");
  await phone.tap("CanvasInfo/Locations/Fountain/VisitButton");
  await phone.untilScene("Fountain");

  await phone.until("an answer of the page's localiser that found the camera",
                    () => window.localised.some((a) => a.found), 120000);
  const answers = await phone.page.evaluate(() => window.localised);
  const found = answers.find((a) => a.found);
  const off = Math.hypot(...found.centre.map((v, i) => v - native.centre[i]));
  const turned = degreesBetween(found.rotation, native.rotation.flat());
  console.log(`page: centre ${found.centre.map((v) => v.toFixed(3)).join(", ")}, ` +
              `${found.inliers} inliers, ${found.ms.toFixed(0)} ms in the worker; native: centre ` +
              `${native.centre.map((v) => v.toFixed(3)).join(", ")}, ${native.inliers} inliers; ` +
              `${off.toFixed(3)} apart, ${turned.toFixed(2)} degrees`);
  if (!(off <= centreTolerance)) fail(`the page's camera centre is ${off.toFixed(3)} from plinth's`);
  if (!(turned <= degreesTolerance)) fail(`the page's camera is turned ${turned.toFixed(2)} degrees from plinth's`);
  for (const file of ["/localiser/plinth-localiser.wasm", "/content/maps/fountain.sitemap"])
    if (!fetched.some((p) => p.endsWith(file))) fail(`${file} was never fetched`);
  // The app's visual source takes the answers: the location is found by sight.
  await phone.untilShown("ARSession/Fountain");
  await phone.page.screenshot({ path: path.join(outputFolder, "fountain_localised.png") });
}

const status = await withBrowser(site, localises, {},
                                 ["--use-file-for-fake-video-capture=" + video]);
process.exit(status === SKIPPED ? SKIPPED : 0);
