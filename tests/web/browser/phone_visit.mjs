// The built site in headless Chromium as a 412x892 phone at pixel ratio 2 with touch: a visit
// from the terms to the harbour, driven with touches through the DevTools protocol, and checked
// by what the app itself reports (its scene, what it shows, its buttons, its lines and the URLs
// it hands over), never by guessing at timings.
//
//   node phone_visit.mjs SITE_FOLDER REFERENCE_PNG OUTPUT_FOLDER   (exit 77: skipped)
import fs from "node:fs";
import path from "node:path";

import { SKIPPED, fail, importPackages, openPhone, withBrowser } from "./phone.mjs";

const [site, referencePicture, outputFolder] = process.argv.slice(2);
let comparePictures;

async function main() {
  if (!site || !referencePicture || !outputFolder) {
    console.error("usage: node phone_visit.mjs SITE_FOLDER REFERENCE_PNG OUTPUT_FOLDER");
    return 2;
  }
  const packages = await importPackages("./compare_pictures.mjs");
  if (!packages) return SKIPPED;
  [{ comparePictures }] = packages;
  fs.mkdirSync(outputFolder, { recursive: true });
  return withBrowser(site, visit);
}

async function visit(browser, url) {
  const phone = await openPhone(browser, url);
  const { page, touch, frames, tap, untilShown, untilScene } = phone;

  await untilScene("Home");
  const drawing = await page.evaluate(() => document.body.dataset.draws);
  if (drawing !== "webgl2") fail(`the page draws ${drawing}, not with WebGL2`);

  // The terms panel fits the phone's screen: its button lies inside the viewport.
  await untilShown("Canvas/PanelCGU");
  const accept = await phone.centre("Canvas/PanelCGU/AcceptButton");
  if (!(accept.x > 0 && accept.x < 412 && accept.y > 0 && accept.y < 892))
    fail(`the Accept button's centre ${accept.x},${accept.y} is off the screen`);
  const shot = path.join(outputFolder, "terms.png");
  await page.screenshot({ path: shot });
  const compared = comparePictures(referencePicture, shot, path.join(outputFolder, "terms.diff.png"));
  if (!compared.same) fail(compared.why);

  await tap("Canvas/PanelCGU/AcceptButton");
  await untilShown("Canvas/PanelCGU", 0);
  await untilShown("Canvas/PanelPresentation");

  await tap("Canvas/PanelPresentation/ContactButton");
  await phone.until("the contact URL handed over",
      () => plinthTest.openedUrls.some((u) => u.startsWith("mailto:support@plinth.example")));

  await tap("Canvas/PanelPresentation/MapButton");
  await untilScene("Map");
  await untilShown("CanvasMap");

  // Two fingers spread apart on the map: it zooms in; closing them zooms back out.
  const image = "CanvasMap/MapFrame/MapImage";
  const c = await phone.centre(image);
  // The map zooms at a rate while the fingers move apart or together, frame by frame.
  const pinch = async (from, to, steps) => {
    for (let step = 0; step <= steps; ++step) {
      const d = from + ((to - from) * step) / steps;
      await touch(step === 0 ? "touchStart" : "touchMove",
                  [{ x: c.x - d, y: c.y, id: 1 }, { x: c.x + d, y: c.y, id: 2 }]);
      await frames(1);
    }
    await touch("touchEnd", []);
    await frames(2);
    return phone.width(image);
  };
  const before = await phone.width(image);
  const after = await pinch(40, 60, 5);
  if (!(after > before * 1.1)) fail(`spreading left the map ${before} -> ${after} CSS pixels wide`);
  // A one-finger drag keeps the map under the finger, whatever the UI's fit to this screen.
  const from = await phone.centre(image);
  const drag = [{ x: c.x, y: c.y }, { x: c.x + 10, y: c.y }, { x: c.x + 40, y: c.y + 20 },
                { x: c.x + 70, y: c.y + 40 }];
  for (const [i, at] of drag.entries()) {
    await touch(i === 0 ? "touchStart" : "touchMove", [at]);
    await frames(2);
  }
  await touch("touchEnd", []);
  await frames(2);
  const to = await phone.centre(image);
  // The drag's first move only begins it; the three after it carry the map 60 by 40 pixels.
  if (Math.abs(to.x - from.x - 60) > 1.5 || Math.abs(to.y - from.y - 40) > 1.5)
    fail(`a drag of 60,40 CSS pixels moved the map ${to.x - from.x},${to.y - from.y}`);

  // Closed for long enough, it is at its smallest, every pin on the screen.
  const back = await pinch(160, 20, 60);
  if (!(back < after * 0.9)) fail(`closing left the map ${after} -> ${back} CSS pixels wide`);

  const pin = await phone.centre("CanvasMap/MapFrame/MapImage/PinOldHarbour");
  if (!(pin.x > 0 && pin.x < 412 && pin.y > 0 && pin.y < 892))
    fail(`the harbour's pin lies off the screen at ${pin.x},${pin.y}`);
  await tap("CanvasMap/MapFrame/MapImage/PinOldHarbour");
  await untilShown("CanvasInfo/Locations/OldHarbour");
  await tap("CanvasInfo/Locations/OldHarbour/VisitButton");
  await untilScene("OldHarbour");

  console.log(`${url}: accepted, contacted, pinched the map ${before.toFixed(0)} -> ` +
              `${after.toFixed(0)} px, visited the harbour`);
}

main().then((code) => process.exit(code), (error) => {
  console.error(error.message);
  process.exit(1);
});
