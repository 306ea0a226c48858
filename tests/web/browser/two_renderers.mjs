// The same models drawn by plinth (PLINTH_SHOTS/plinth_NAME.png, by two_renderers_shots) and
// by the second renderer in headless Chromium, compared by their structural similarity over
// the box the model covers: two renderers filter, shadow and prefilter differently, so the
// pictures must agree in their structure and broad shading, not pixel for pixel. Writes
// three_NAME.png, the difference picture difference_NAME.png and the side-by-side pair
// pair_NAME.png to OUT; fails when a model's similarity is under the bound.
//   node two_renderers.mjs SCENES.json CONTENT_DIR PLINTH_SHOTS OUT
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { withBrowser, importPackages, fail } from "./phone.mjs";

// Under this similarity (1 is the same picture) a model's pictures are taken to disagree.
export const least_similarity = 0.9;
// A deliberate fault must take at least this much off a model's similarity.
export const fault_costs = 0.02;

const here = path.dirname(fileURLToPath(import.meta.url));

function channel(png, x, y, k) {
  return png.data[(y * png.width + x) * 4 + k];
}

// The box of pixels where either picture differs from the background, grown by a margin.
export function modelBox(a, b, background) {
  let x0 = a.width, y0 = a.height, x1 = -1, y1 = -1;
  for (let y = 0; y < a.height; ++y) {
    for (let x = 0; x < a.width; ++x) {
      const i = (y * a.width + x) * 4;
      const away = (p) => Math.abs(p.data[i] - background[0]) + Math.abs(p.data[i + 1] - background[1]) +
                          Math.abs(p.data[i + 2] - background[2]) > 24;
      if (away(a) || away(b)) {
        x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
      }
    }
  }
  if (x1 < 0) return null;
  const m = 4;
  return { x0: Math.max(0, x0 - m), y0: Math.max(0, y0 - m),
           x1: Math.min(a.width - 1, x1 + m), y1: Math.min(a.height - 1, y1 + m) };
}

// The mean structural similarity of the two pictures over 8 × 8 windows of `box`, each colour
// channel apart, so that a wrong colour counts as a wrong structure does.
// Only windows that show the model in either picture count: the background agrees anyway.
export function similarity(a, b, box, background) {
  return [0, 1, 2].reduce((sum, k) => sum + channelSimilarity(a, b, box, k, background), 0) / 3;
}

function shows(p, x, y, background) {
  const i = (y * p.width + x) * 4;
  return Math.abs(p.data[i] - background[0]) + Math.abs(p.data[i + 1] - background[1]) +
         Math.abs(p.data[i + 2] - background[2]) > 24;
}

function channelSimilarity(a, b, box, k, background) {
  const luma = (p, x, y) => channel(p, x, y, k);
  const c1 = (0.01 * 255) ** 2, c2 = (0.03 * 255) ** 2;
  let sum = 0, windows = 0;
  for (let y = box.y0; y + 8 <= box.y1 + 1; y += 4) {
    for (let x = box.x0; x + 8 <= box.x1 + 1; x += 4) {
      let model = 0;
      for (let j = 0; j < 8; ++j) for (let i = 0; i < 8; ++i) model += shows(a, x + i, y + j, background) || shows(b, x + i, y + j, background);
      if (model < 32) continue;
      let ma = 0, mb = 0;
      for (let j = 0; j < 8; ++j) for (let i = 0; i < 8; ++i) { ma += luma(a, x + i, y + j); mb += luma(b, x + i, y + j); }
      ma /= 64; mb /= 64;
      let va = 0, vb = 0, cov = 0;
      for (let j = 0; j < 8; ++j) {
        for (let i = 0; i < 8; ++i) {
          const da = luma(a, x + i, y + j) - ma, db = luma(b, x + i, y + j) - mb;
          va += da * da; vb += db * db; cov += da * db;
        }
      }
      va /= 63; vb /= 63; cov /= 63;
      sum += ((2 * ma * mb + c1) * (2 * cov + c2)) / ((ma * ma + mb * mb + c1) * (va + vb + c2));
      ++windows;
    }
  }
  return windows ? sum / windows : 0;
}

function differencePicture(PNG, a, b, box) {
  const out = new PNG({ width: a.width, height: a.height });
  for (let i = 0; i < a.data.length; i += 4) {
    for (let k = 0; k < 3; ++k) out.data[i + k] = Math.min(255, Math.abs(a.data[i + k] - b.data[i + k]) * 3);
    out.data[i + 3] = 255;
  }
  // The compared box's outline.
  for (let x = box.x0; x <= box.x1; ++x) for (const y of [box.y0, box.y1]) out.data.set([255, 200, 0, 255], (y * a.width + x) * 4);
  for (let y = box.y0; y <= box.y1; ++y) for (const x of [box.x0, box.x1]) out.data.set([255, 200, 0, 255], (y * a.width + x) * 4);
  return out;
}

function pair(PNG, a, b) {
  const gap = 8;
  const out = new PNG({ width: a.width * 2 + gap, height: a.height });
  out.data.fill(255);
  for (let y = 0; y < a.height; ++y) {
    a.data.copy(out.data, (y * out.width) * 4, (y * a.width) * 4, ((y + 1) * a.width) * 4);
    b.data.copy(out.data, (y * out.width + a.width + gap) * 4, (y * b.width) * 4, ((y + 1) * b.width) * 4);
  }
  return out;
}

async function main() {
  const [scenesFile, contentDir, plinthShots, outDir] = process.argv.slice(2);
  if (!outDir) fail("usage: node two_renderers.mjs SCENES.json CONTENT_DIR PLINTH_SHOTS OUT");
  const packages = await importPackages("pngjs");
  if (!packages) return 77;
  const { PNG } = packages[0];
  if (!fs.existsSync(path.join(here, "node_modules", "three")))
    return console.log("skipped: three is not installed; scripts/setup runs npm ci for it"), 77;
  const table = JSON.parse(fs.readFileSync(scenesFile, "utf8"));
  fs.mkdirSync(outDir, { recursive: true });
  // The page, the table, the content and the renderer's modules served from one folder.
  const site = fs.mkdtempSync(path.join(os.tmpdir(), "plinth-two-renderers-"));
  for (const f of ["two_renderers.html", "two_renderers_page.js"]) fs.copyFileSync(path.join(here, f), path.join(site, f));
  fs.copyFileSync(scenesFile, path.join(site, "scenes.json"));
  fs.symlinkSync(path.resolve(contentDir), path.join(site, "content"));
  fs.symlinkSync(path.join(here, "node_modules", "three"), path.join(site, "three"));
  fs.symlinkSync(path.resolve(plinthShots), path.join(site, "shots"));
  let failures = 0;
  const scores = new Map();
  try {
    const status = await withBrowser(site, async (browser, url) => {
      const page = await browser.newPage();
      await page.setViewport({ width: table.size[0], height: table.size[1], deviceScaleFactor: 1 });
      page.on("pageerror", (e) => console.log(`page error: ${e.message}`));
      page.on("response", (r) => { if (r.status() >= 400) console.log(`page: ${r.status()} ${r.url()}`); });
      await page.goto(new URL("two_renderers.html", url).href);
      await page.waitForFunction(() => window.ready === true, { timeout: 60000 });
      for (const model of table.models) {
        await page.evaluate((name) => window.drawModel(name), model.name);
        const canvas = await page.$("canvas");
        const threeFile = path.join(outDir, `three_${model.name}.png`);
        await canvas.screenshot({ path: threeFile });
        const theirs = PNG.sync.read(fs.readFileSync(threeFile));
        const ours = PNG.sync.read(fs.readFileSync(path.join(plinthShots, `plinth_${model.name}.png`)));
        if (ours.width !== theirs.width || ours.height !== theirs.height)
          fail(`${model.name}: plinth's picture is ${ours.width}x${ours.height}, the other ${theirs.width}x${theirs.height}`);
        const box = modelBox(ours, theirs, table.background);
        if (!box) fail(`${model.name}: neither picture shows the model`);
        const s = similarity(ours, theirs, box, table.background);
        fs.writeFileSync(path.join(outDir, `difference_${model.name}.png`), PNG.sync.write(differencePicture(PNG, ours, theirs, box)));
        fs.writeFileSync(path.join(outDir, `pair_${model.name}.png`), PNG.sync.write(pair(PNG, ours, theirs)));
        const verdict = s >= least_similarity ? "agree" : "DISAGREE";
        console.log(`${model.name}: similarity ${s.toFixed(3)} over ${box.x1 - box.x0 + 1}x${box.y1 - box.y0 + 1} px: ${verdict}`);
        if (s < least_similarity) ++failures;
        scores.set(model.name, s);
      }
      // The comparison is sharp enough: the same model drawn with a fault must disagree.
      for (const [name, change] of [["Vase", "flat"], ["Thinker", "unlit"]]) {
        await page.evaluate((n, c) => window.drawModel(n, c), name, change);
        const changedFile = path.join(outDir, `three_${name}_${change}.png`);
        await (await page.$("canvas")).screenshot({ path: changedFile });
        const theirs = PNG.sync.read(fs.readFileSync(changedFile));
        const ours = PNG.sync.read(fs.readFileSync(path.join(plinthShots, `plinth_${name}.png`)));
        const s = similarity(ours, theirs, modelBox(ours, theirs, table.background), table.background);
        const seen = s <= scores.get(name) - fault_costs;
        const verdict = seen ? "worse, as it must be" : "NOT WORSE: the comparison is too lax";
        console.log(`${name} drawn ${change}: similarity ${s.toFixed(3)}: ${verdict}`);
        if (!seen) ++failures;
      }
    });
    if (status) return status;
  } finally {
    fs.rmSync(site, { recursive: true, force: true });
  }
  if (failures) console.log(`${failures} of ${table.models.length} models disagree; see ${outDir}`);
  return failures ? 1 : 0;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) process.exitCode = await main();
