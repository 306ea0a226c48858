// Debian's chromium, headless, as a 412x892 touch phone at pixel ratio 2 on the built site, and
// the ways the browser tests drive the app through it: touches sent through the DevTools
// protocol, and what the app itself reports (its scene, what it shows, its buttons). In the
// page, the test build's window.plinthTest (web/test_hooks.js) holds the module with its
// probes, the page's host and the URLs the app handed over.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { startServer } from "./static_server.mjs";

export const SKIPPED = 77;
const chromium = "/usr/bin/chromium";

export function fail(message) {
  throw new Error(message);
}

// The npm packages a test needs, or modules of this folder that import them (by paths relative
// to this one), imported once the test knows it is to run, so that a missing package skips it:
// resolves to their modules, or to null, saying which is missing.
export async function importPackages(...specifiers) {
  try {
    return await Promise.all(specifiers.map((s) => import(s)));
  } catch (error) {
    const missing = /Cannot find package '([^']+)'/.exec(error.message);
    if (error.code !== "ERR_MODULE_NOT_FOUND" || !missing) throw error;
    console.log(`skipped: ${missing[1]} is not installed; scripts/setup runs npm ci for it`);
    return null;
  }
}

// Runs `body(browser, url, server)` with the site served (with `serverOptions`:
// static_server.mjs) and the browser started (with `extraArgs` too), and stops both after;
// resolves to 0, or to SKIPPED (saying why) when chromium or puppeteer-core is missing. The site
// is the page's test build (<build>/web/test_site), whose probes the phone's functions use.
export async function withBrowser(site, body, serverOptions = {}, extraArgs = []) {
  if (!fs.existsSync(chromium)) {
    console.log("skipped: chromium is not installed; scripts/setup installs it");
    return SKIPPED;
  }
  const packages = await importPackages("puppeteer-core");
  if (!packages) return SKIPPED;
  const puppeteer = packages[0].default;
  const server = await startServer(site, serverOptions);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "plinth-chromium-"));
  // The fake camera films a synthetic pattern. No prompt is ever shown (headless refuses what
  // it would ask): a page has the camera, position or sensors only where a test grants them.
  const args = [
    "--enable-unsafe-swiftshader", "--use-fake-device-for-media-stream",
    "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--no-first-run", ...extraArgs,
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: profile, args, defaultViewport: null,
  });
  const browserProcess = browser.process();
  try {
    await body(browser, server.url, server);
  } finally {
    await browser.close().catch(() => {});
    if (browserProcess && browserProcess.exitCode === null) {
      try {
        process.kill(browserProcess.pid, "SIGKILL");
      } catch {
        // it has exited meanwhile
      }
    }
    await server.stop();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  return 0;
}

// A new page of `context` (a browser or a browser context) as the phone; `beforeLoad(phone)`
// runs once the page and its DevTools session exist, before the site loads.
export async function openPhone(context, url, beforeLoad = async () => {}) {
  const page = await context.newPage();
  const cdp = await page.createCDPSession();
  // Emulation.setDeviceMetricsOverride and touch emulation, kept by puppeteer for its shots.
  await page.setViewport({ width: 412, height: 892, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const ccall = (name, type, arg) => page.evaluate(
      (name, type, arg) => plinthTest.module.ccall(name, type, arg === undefined ? [] : ["string"],
                                                   arg === undefined ? [] : [arg]),
      name, type, arg);
  const phone = {
    page, cdp, url,
    scene: () => page.evaluate(() => document.body.dataset.scene || ""),
    shown: (p) => ccall("plinth_web_shown", "number", p),
    enabled: (p) => ccall("plinth_web_button_enabled", "number", p),
    width: (p) => ccall("plinth_web_rect_width", "number", p),
    call: ccall,
    centre: async (p) => {
      const text = await ccall("plinth_web_rect_centre", "string", p);
      if (!text) fail(`the running scene has no UI rect at ${p}`);
      const [x, y] = text.split(" ").map(Number);
      return { x, y };
    },
    until: (what, predicate, timeout = 20000, ...args) =>
      page.waitForFunction(predicate, { timeout, polling: 50 }, ...args)
          .catch(() => fail(`never: ${what}`)),
    // Frames the app has run, counted by the page: a touch's phases land in frames of their own.
    frames: (n) => page.evaluate((n) => new Promise((done) => {
      const next = () => (n-- > 0 ? requestAnimationFrame(next) : done());
      next();
    }), n),
    touch: (type, points) => cdp.send("Input.dispatchTouchEvent", {
      type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i })),
    }),
  };
  phone.untilShown = (p, shown = 1) => phone.until(`${p} ${shown ? "shown" : "hidden"}`,
      (p, shown) => plinthTest.module.ccall("plinth_web_shown", "number", ["string"], [p]) === shown,
      20000, p, shown);
  phone.untilScene = (name) => phone.until(`scene ${name}`,
      (name) => document.body.dataset.scene === name, 60000, name);
  phone.tap = async (p) => {
    const at = await phone.centre(p);
    await phone.touch("touchStart", [at]);
    await phone.frames(2);
    await phone.touch("touchEnd", []);
    await phone.frames(2);
  };
  await beforeLoad(phone);
  await page.goto(url);
  return phone;
}

// From the terms to the harbour's AR scene, the shortest way: accept, the map, the pin, visit.
export async function walkToTheHarbour(phone) {
  await phone.untilScene("Home");
  await phone.untilShown("Canvas/PanelCGU");
  await phone.tap("Canvas/PanelCGU/AcceptButton");
  await phone.untilShown("Canvas/PanelPresentation");
  await phone.tap("Canvas/PanelPresentation/MapButton");
  await phone.untilScene("Map");
  await phone.untilShown("CanvasMap");
  await phone.tap("CanvasMap/MapFrame/MapImage/PinOldHarbour");
  await phone.untilShown("CanvasInfo/Locations/OldHarbour");
  await phone.tap("CanvasInfo/Locations/OldHarbour/VisitButton");
  await phone.untilScene("OldHarbour");
}
