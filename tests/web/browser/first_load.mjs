// The first load on a slow phone: the CPU four times slower, 1.6 Mbit/s down and 150 ms of
// latency (DevTools' throttling), from a server that compresses and whose first answer for
// plinth-web.data fails. The bar shows before anything has come; the failure is said, with a
// button to try again, and tapping it loads the rest; the terms then show, and each other
// scene's files come after them, in the background. The page lets the visitor zoom, and its
// manifest has an id and a maskable icon of its own, opaque to the corners. The time to the terms is printed (the
// goal is 5 s: docs/phone.md); the test waits for what it checks, never for a time.
//
//   node first_load.mjs SITE_FOLDER   (exit 77: skipped)
import { fail, openPhone, withBrowser } from "./phone.mjs";

const [site] = process.argv.slice(2);

async function main() {
  if (!site) {
    console.error("usage: node first_load.mjs SITE_FOLDER");
    return 2;
  }
  return withBrowser(site, firstLoad, { failOnce: ["plinth-web.data"] });
}

async function firstLoad(browser, url, server) {
  const phone = await openPhone(browser, url, async ({ cdp }) => {
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", {
      offline: false, latency: 150, downloadThroughput: (1.6e6 / 8), uploadThroughput: (0.75e6 / 8),
    });
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  });
  const { page, until, untilScene, untilShown } = phone;
  const visible = (selector) => page.evaluate((s) => {
    const e = document.querySelector(s);
    return !!e && !e.hidden && !e.closest("[hidden]") && e.getBoundingClientRect().width > 0;
  }, selector);
  if (!(await visible("#progress"))) fail("no progress bar as the page opens");

  await until("the failed download said", () => {
    const retry = document.getElementById("retry");
    return !retry.hidden && /failed/.test(document.getElementById("status").textContent);
  }, 60000);
  const said = await page.evaluate(() => document.getElementById("status").textContent);
  console.log(`said: ${said}`);
  await page.click("#retry");
  await untilScene("Home");
  await untilShown("Canvas/PanelCGU");
  const seconds = await page.evaluate(() => performance.now() / 1000);
  console.log(`the terms after ${seconds.toFixed(1)} s (one failed download and a retry)`);
  if (await visible("#loading")) fail("the loading panel stays over the terms");

  const asked = [...server.requests]; // before the service worker's install asks again
  const data = asked.filter((r) => r.endsWith("/plinth-web.data")).length;
  if (data < 2) fail(`plinth-web.data asked ${data} times: it failed, and was not tried again`);
  const second = asked.indexOf("/plinth-web.data", asked.indexOf("/plinth-web.data") + 1);
  if (asked.some((r, i) => r.includes("/content/assets/") && i < second))
    fail("a scene's file was fetched before the first screens' data");
  // The visitor may zoom, and the installed app has an identity of its own.
  const viewport = await page.evaluate(() => document.querySelector("meta[name=viewport]").content);
  if (/user-scalable\s*=\s*no|maximum-scale/.test(viewport)) fail(`the page forbids zooming: ${viewport}`);
  const manifest = await page.evaluate(() => fetch("manifest.webmanifest").then((r) => r.json()));
  if (!manifest.id) fail("the manifest has no id");
  const maskable = manifest.icons.filter((i) => i.purpose === "maskable");
  if (maskable.length !== 1) fail(`the manifest names ${maskable.length} maskable icons`);
  if (manifest.icons.some((i) => i.purpose !== "maskable" && i.purpose !== "any")) {
    fail("an icon is neither \"any\" nor \"maskable\"");
  }
  if (manifest.icons.some((i) => i.purpose === "any" && i.src === maskable[0].src)) {
    fail("the maskable icon is one of the rounded ones");
  }
  // A launcher cuts its own shape out of it: its corners must be painted, not transparent.
  const corners = await page.evaluate(async (src) => {
    const picture = await createImageBitmap(await (await fetch(src)).blob());
    const canvas = new OffscreenCanvas(picture.width, picture.height);
    const context = canvas.getContext("2d");
    context.drawImage(picture, 0, 0);
    const w = picture.width - 1;
    const h = picture.height - 1;
    return [[0, 0], [w, 0], [0, h], [w, h]].map(([x, y]) => context.getImageData(x, y, 1, 1).data[3]);
  }, maskable[0].src);
  if (corners.some((a) => a !== 255)) fail(`the maskable icon's corners are not opaque: ${corners}`);
  const map = () => server.requests.includes("/content/assets/images/map.png");
  for (let i = 0; !map(); ++i) {
    if (i > 600) fail("the map's picture was never fetched");
    await phone.frames(5);
  }
}

main().then((code) => process.exit(code), (error) => {
  console.error(error.message || error);
  process.exit(1);
});
