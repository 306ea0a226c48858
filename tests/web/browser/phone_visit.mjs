// The built site in headless Chromium as a 412x892 phone at pixel ratio 2 with touch: a visit
// from the terms to the harbour, driven with touches through the DevTools protocol, and checked by what the app itself reports (its scene, what
// it shows, its buttons, its lines and the URLs it hands over), never by guessing at timings.
//
//   node phone_visit.mjs SITE_FOLDER REFERENCE_PNG OUTPUT_FOLDER   (exit 77: skipped)
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { startServer } from "./static_server.mjs";
import { comparePictures } from "./compare_pictures.mjs";

const SKIPPED = 77;
const chromium = "/usr/bin/chromium";
const [site, referencePicture, outputFolder] = process.argv.slice(2);

function fail(message) {
  throw new Error(message);
}

async function main() {
  if (!site || !referencePicture || !outputFolder) {
    console.error("usage: node phone_visit.mjs SITE_FOLDER REFERENCE_PNG OUTPUT_FOLDER");
    return 2;
  }
  if (!fs.existsSync(chromium)) {
    console.log("skipped: chromium is not installed; scripts/setup installs it");
    return SKIPPED;
  }
  let puppeteer;
  try {
    puppeteer = (await import("puppeteer-core")).default;
  } catch {
    console.log("skipped: puppeteer-core is not installed; scripts/setup runs npm ci for it");
    return SKIPPED;
  }
  fs.mkdirSync(outputFolder, { recursive: true });
  const server = await startServer(site);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "plinth-chromium-"));
  const args = [
    "--enable-unsafe-swiftshader", "--use-fake-device-for-media-stream",
    "--use-fake-ui-for-media-stream", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--no-first-run",
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: profile, args, defaultViewport: null,
  });
  const browserProcess = browser.process();
  try {
    await visit(browser, server.url);
  } finally {
    await browser.close().catch(() => {});
    if (browserProcess && browserProcess.exitCode === null) {
      try { process.kill(browserProcess.pid, "SIGKILL"); } catch {}
    }
    await server.stop();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  return 0;
}

async function visit(browser, url) {
  const page = await browser.newPage();
  const cdp = await page.createCDPSession();
  // Emulation.setDeviceMetricsOverride and touch emulation, kept by puppeteer for its shots.
  await page.setViewport({ width: 412, height: 892, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await page.goto(url);

  const app = {
    scene: () => page.evaluate(() => document.body.dataset.scene || ""),
    shown: (p) => page.evaluate((p) => Module.ccall("plinth_web_shown", "number", ["string"], [p]), p),
    enabled: (p) => page.evaluate(
        (p) => Module.ccall("plinth_web_button_enabled", "number", ["string"], [p]), p),
    width: (p) => page.evaluate(
        (p) => Module.ccall("plinth_web_rect_width", "number", ["string"], [p]), p),
    centre: async (p) => {
      const text = await page.evaluate(
          (p) => Module.ccall("plinth_web_rect_centre", "string", ["string"], [p]), p);
      if (!text) fail(`the running scene has no UI rect at ${p}`);
      const [x, y] = text.split(" ").map(Number);
      return { x, y };
    },
  };
  const until = (what, predicate, timeout = 20000) =>
    page.waitForFunction(predicate, { timeout, polling: 50 }).catch(() => fail(`never: ${what}`));
  const untilShown = (p, shown = 1) => until(`${p} ${shown ? "shown" : "hidden"}`,
      new Function(`return Module.ccall("plinth_web_shown", "number", ["string"], [${JSON.stringify(p)}]) === ${shown}`));
  const untilScene = (name) => until(`scene ${name}`,
      new Function(`return document.body.dataset.scene === ${JSON.stringify(name)}`), 60000);
  // Frames the app has run, counted by the page: a touch's phases land in frames of their own.
  const frames = (n) => page.evaluate((n) => new Promise((done) => {
    const next = () => (n-- > 0 ? requestAnimationFrame(next) : done());
    next();
  }), n);
  const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", {
    type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i })),
  });
  const tap = async (p) => {
    const at = await app.centre(p);
    await touch("touchStart", [at]);
    await frames(2);
    await touch("touchEnd", []);
    await frames(2);
  };

  await untilScene("Home");
  const drawing = await page.evaluate(() => document.body.dataset.draws);
  if (drawing !== "webgl2") fail(`the page draws ${drawing}, not with WebGL2`);

  // The terms panel fits the phone's screen: its button lies inside the viewport.
  await untilShown("Canvas/PanelCGU");
  const accept = await app.centre("Canvas/PanelCGU/AcceptButton");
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
  await until("the contact URL handed over",
      () => window.plinthOpenedUrls.some((u) => u.startsWith("mailto:support@plinth.example")));

  await tap("Canvas/PanelPresentation/MapButton");
  await untilScene("Map");
  await untilShown("CanvasMap");

  // Two fingers spread apart on the map: it zooms in; closing them zooms back out.
  const image = "CanvasMap/MapFrame/MapImage";
  const c = await app.centre(image);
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
    return app.width(image);
  };
  const before = await app.width(image);
  const after = await pinch(40, 60, 5);
  if (!(after > before * 1.1)) fail(`spreading left the map ${before} -> ${after} CSS pixels wide`);
  // Closed for long enough, it is at its smallest, every pin on the screen.
  const back = await pinch(160, 20, 60);
  if (!(back < after * 0.9)) fail(`closing left the map ${after} -> ${back} CSS pixels wide`);

  const pin = await app.centre("CanvasMap/MapFrame/MapImage/PinOldHarbour");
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
