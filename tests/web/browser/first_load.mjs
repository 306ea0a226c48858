// The first load on a slow phone: the CPU four times slower (DevTools' throttling) and the
// server's one link at 1.6 Mbit/s with 150 ms of latency (static_server.mjs shapes it: the
// browser's network throttling leaves the page's downloads at full speed), compressed.
//
// - A clean load: the bar shows before anything has come; the terms show once the first
//   screens' files are in, none of the scenes' own files before them, and what crossed the link
//   first stays within FIRST_BYTES; each other scene's files come after, in the background. The
//   time to the terms is printed with where the bytes and the time went (the goal, 5 s, is in
//   docs/phone.md; the test waits for what it checks, never for a time). The page lets the
//   visitor zoom, and its manifest has an id and a maskable icon of its own, opaque to the
//   corners.
// - A load whose first answer for plinth-web.data fails: the failure is said, with a button to
//   try again, and tapping it loads the rest and shows the terms.
//
//   node first_load.mjs SITE_FOLDER   (exit 77: skipped)
import { fail, openPhone, withBrowser } from "./phone.mjs";

const [site] = process.argv.slice(2);
const LINK = { bitsPerSecond: 1.6e6, latency: 150 };
// At 1.6 Mbit/s this much takes about four seconds: what the 5 s goal leaves to the link.
const FIRST_BYTES = 800 * 1024;

async function main() {
  if (!site) {
    console.error("usage: node first_load.mjs SITE_FOLDER");
    return 2;
  }
  return withBrowser(site, async (browser, url, server) => {
    await cleanLoad(browser, url, server);
    await failedLoad(browser, url, server);
  }, { link: LINK });
}

const slowPhone = async ({ cdp }) => cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });

const visible = (page, selector) => page.evaluate((s) => {
  const e = document.querySelector(s);
  return !!e && !e.hidden && !e.closest("[hidden]") && e.getBoundingClientRect().width > 0;
}, selector);

async function cleanLoad(browser, url, server) {
  const context = await browser.createBrowserContext();
  const from = server.sent.length;
  const phone = await openPhone(context, url, slowPhone);
  const { page, untilScene, untilShown } = phone;
  if (!(await visible(page, "#progress"))) fail("no progress bar as the page opens");
  await untilScene("Home");
  await untilShown("Canvas/PanelCGU");
  const termsAt = server.now();
  // The page's times from its start: the terms, its first paint (the bar) and its own marks.
  const times = await page.evaluate(() => [
    ["the terms shown", performance.now()],
    ...performance.getEntriesByType("paint").map((e) => [e.name, e.startTime]),
    ...performance.getEntriesByType("mark").map((e) => [e.name, e.startTime]),
  ]);
  if (await visible(page, "#loading")) fail("the loading panel stays over the terms");

  // What crossed the link before the first screen showed, by the page's own mark of it: on a
  // busy machine the test notices the terms a while after they show.
  const shown = times.find(([name]) => name === "first screen");
  const shownAt = shown ? termsAt - (times[0][1] - shown[1]) : termsAt;
  const first = server.sent.slice(from).filter((s) => s.ms <= shownAt);
  const bytes = first.reduce((sum, s) => sum + s.bytes, 0);
  const start = first.length ? first[0].ms : 0;
  console.log(`the terms after ${(times[0][1] / 1000).toFixed(1)} s; ` +
              `${(bytes / 1024).toFixed(0)} KB over the link before them:`);
  for (const s of first)
    console.log(`  ${s.path.padEnd(28)} ${(s.bytes / 1024).toFixed(1).padStart(7)} KB, in at ` +
                `${((s.ms - start) / 1000).toFixed(2)} s`);
  for (const [name, ms] of times.sort((a, b) => a[1] - b[1]))
    console.log(`  ${name.padEnd(28)} at ${(ms / 1000).toFixed(2)} s in the page`);
  if (first.some((s) => s.path.includes("/content/assets/")))
    fail("a scene's file was fetched before the first screen showed");
  if (bytes > FIRST_BYTES)
    fail(`${(bytes / 1024).toFixed(0)} KB crossed the link before the terms, more than ` +
         `${FIRST_BYTES / 1024} KB`);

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
  const map = () => server.sent.slice(from).some((s) => s.path === "/content/assets/images/map.png");
  for (let i = 0; !map(); ++i) {
    if (i > 2000) fail("the map's picture was never fetched");
    await phone.frames(5);
  }
  await context.close();
}

async function failedLoad(browser, url, server) {
  const context = await browser.createBrowserContext();
  server.failOnce("plinth-web.data");
  const from = server.requests.length;
  const phone = await openPhone(context, url);
  const { page, until, untilScene, untilShown } = phone;
  await until("the failed download said", () => {
    const retry = document.getElementById("retry");
    return !retry.hidden && /failed/.test(document.getElementById("status").textContent);
  }, 60000);
  const said = await page.evaluate(() => document.getElementById("status").textContent);
  console.log(`said: ${said}`);
  await page.click("#retry");
  await untilScene("Home");
  await untilShown("Canvas/PanelCGU");
  if (await visible(page, "#loading")) fail("the loading panel stays over the terms");
  const asked = server.requests.slice(from);
  const data = asked.filter((r) => r.endsWith("/plinth-web.data")).length;
  if (data < 2) fail(`plinth-web.data asked ${data} times: it failed, and was not tried again`);
  await context.close();
}

main().then((code) => process.exit(code), (error) => {
  console.error(error.message || error);
  process.exit(1);
});
