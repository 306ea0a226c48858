// The page on screens that are not the authored 9:16: on a 412x892 phone the home screen's
// background reaches the top edge (no dark band above the fitted area) and the terms panel is
// centred; held sideways, the page asks the visitor to turn the phone upright, and the hint
// goes once it is upright again. Every screen's text is at least 16 CSS pixels on a 412-px phone
// and 12 on a 320x568 one, the page's own words 16.
//
//   node screen_shapes.mjs SITE_FOLDER   (exit 77: skipped)
import { SKIPPED, fail, importPackages, openPhone, withBrowser } from "./phone.mjs";

let PNG;

const [site] = process.argv.slice(2);

async function main() {
  if (!site) {
    console.error("usage: node screen_shapes.mjs SITE_FOLDER");
    return 2;
  }
  const packages = await importPackages("pngjs");
  if (!packages) return SKIPPED;
  [{ PNG }] = packages;
  return withBrowser(site, async (browser, url) => {
    await shapes(browser, url);
    const smallest = [];
    for (const [width, height, least] of [[412, 892, 16], [320, 568, 12]])
      smallest.push(await textSizes(browser, url, width, height, least));
    console.log(`the smallest texts: ${smallest.join("; ")}`);
  });
}

// Every screen's smallest text, as the app draws it, and the page's own words, on a phone
// `width` CSS pixels wide: at least `least` CSS pixels.
async function textSizes(browser, url, width, height, least) {
  const context = await browser.createBrowserContext();
  const phone = await openPhone(context, url, ({ page }) =>
    page.setViewport({ width, height, deviceScaleFactor: 2, isMobile: true, hasTouch: true }));
  const { page, tap, untilScene, untilShown } = phone;
  const found = [];
  const check = async (screen) => {
    await phone.frames(2);
    const [size, path] = (await phone.call("plinth_web_smallest_text", "string")).split(" ");
    if (!path) fail(`${width}x${height}, ${screen}: no text shown`);
    if (!(Number(size) >= least))
      fail(`${width}x${height}, ${screen}: ${path} is ${size} CSS px, under ${least}`);
    found.push(Number(size));
  };
  await untilScene("Home");
  await untilShown("Canvas/PanelCGU");
  await check("the terms");
  await tap("Canvas/PanelCGU/AcceptButton");
  await untilShown("Canvas/PanelPresentation");
  await check("the presentation");
  await tap("Canvas/PanelPresentation/MapButton");
  await untilScene("Map");
  await untilShown("CanvasMap");
  await check("the map");
  await tap("CanvasMap/MapFrame/MapImage/PinOldHarbour");
  await untilShown("CanvasInfo/Locations/OldHarbour");
  await check("the harbour's panel");
  await tap("CanvasInfo/Locations/OldHarbour/VisitButton");
  await untilScene("OldHarbour");
  await check("the AR view");
  await tap("Overlay/MapButton");
  await untilScene("Map");
  await untilShown("CanvasMap");
  await tap("CanvasMap/GalleryButton");
  await untilScene("Gallery");
  await tap("GalleryCanvas/HelpButton");
  await untilShown("GalleryCanvas/Help");
  await check("the gallery's help");
  // The page's own words: its loading panel, its notes over the AR view and its hint.
  const css = await page.evaluate(() => ["loading", "site-notes", "site-retry", "retry", "turn"].map(
      (id) => [id, parseFloat(getComputedStyle(document.getElementById(id)).fontSize)]));
  for (const [id, size] of css)
    if (!(size >= 16)) fail(`${width}x${height}: the page's #${id} is ${size} CSS px, under 16`);
  await context.close();
  return `${Math.min(...found).toFixed(1)} CSS px at ${width}x${height}`;
}

// The page's colour behind everything, #14171c: what a band left undrawn shows.
const dark = (p) => p[0] < 40 && p[1] < 40 && p[2] < 50;

async function shapes(browser, url) {
  const phone = await openPhone(browser, url);
  const { page, untilScene, untilShown } = phone;
  await untilScene("Home");
  await untilShown("Canvas/PanelCGU");
  await phone.frames(3);

  // The screen as the visitor sees it (pixel ratio 2), along its top and bottom rows.
  const shot = PNG.sync.read(Buffer.from(await page.screenshot({ type: "png" })));
  const at = (x, y) => Array.from(shot.data.subarray(4 * (y * shot.width + x), 4 * (y * shot.width + x) + 4));
  const xs = [0.1, 0.5, 0.9].map((f) => Math.floor(f * shot.width));
  const rows = { top: xs.map((x) => at(x, 2)), bottom: xs.map((x) => at(x, shot.height - 3)) };
  for (const [edge, pixels] of [["top", rows.top], ["bottom", rows.bottom]]) {
    if (pixels.some(dark)) fail(`a dark band at the ${edge} of the home screen: ${JSON.stringify(pixels)}`);
  }
  const panel = await phone.centre("Canvas/PanelCGU");
  if (Math.abs(panel.x - 206) > 2 || Math.abs(panel.y - 446) > 2) {
    fail(`the terms panel is centred at ${panel.x},${panel.y}, not in the screen's middle`);
  }

  const hint = () => page.evaluate(() => getComputedStyle(document.getElementById("turn")).display !== "none");
  if (await hint()) fail("the turn-your-phone hint shows on an upright phone");
  await page.setViewport({ width: 892, height: 412, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await phone.until("the turn-your-phone hint in landscape",
      () => getComputedStyle(document.getElementById("turn")).display !== "none");
  const text = await page.evaluate(() => document.getElementById("turn").textContent);
  if (!/turn your phone/i.test(text)) fail(`the landscape hint says "${text}"`);
  await page.setViewport({ width: 412, height: 892, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await phone.until("the hint gone once upright again",
      () => getComputedStyle(document.getElementById("turn")).display === "none");
}

main().then((code) => process.exit(code), (error) => {
  console.error(error.message || error);
  process.exit(1);
});
