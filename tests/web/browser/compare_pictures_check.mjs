// The picture comparison the browser tests rely on, on pictures made from a reference: one
// with every pixel nudged by a little noise, and one with a few pixels wrong, are the same
// within the tolerance; one with a panel painted over, or of another size, is not, and the
// difference picture is written for it.
//
//   node compare_pictures_check.mjs REFERENCE_PNG OUTPUT_FOLDER   (exit 77: skipped)
import fs from "node:fs";
import path from "node:path";

import { SKIPPED, importPackages } from "./phone.mjs";

const [referencePicture, outputFolder] = process.argv.slice(2);

async function main() {
  if (!referencePicture || !outputFolder) {
    console.error("usage: node compare_pictures_check.mjs REFERENCE_PNG OUTPUT_FOLDER");
    return 2;
  }
  const packages = await importPackages("pngjs", "./compare_pictures.mjs");
  if (!packages) return SKIPPED;
  const [{ PNG }, { comparePictures }] = packages;
  fs.mkdirSync(outputFolder, { recursive: true });
  const reference = PNG.sync.read(fs.readFileSync(referencePicture));
  const { width, height } = reference;

  // A seeded generator: the same pictures on every run.
  let seed = 12345;
  const random = () => (seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) / 2 ** 32;
  const variant = (name, change, size = { width, height }) => {
    const png = new PNG(size);
    if (size.width === width && size.height === height) reference.data.copy(png.data);
    change(png);
    const file = path.join(outputFolder, `${name}.png`);
    fs.writeFileSync(file, PNG.sync.write(png));
    return file;
  };
  const paint = (png, x0, y0, w, h, rgb) => {
    for (let y = y0; y < y0 + h; ++y)
      for (let x = x0; x < x0 + w; ++x) png.data.set(rgb, (y * png.width + x) * 4);
  };

  const cases = [
    { name: "noisy", same: true, file: variant("noisy", (png) => {
        for (let i = 0; i < png.data.length; i += 4)
          for (let c = 0; c < 3; ++c)
            png.data[i + c] = Math.max(0, Math.min(255, png.data[i + c] + Math.round(random() * 6 - 3)));
      }) },
    { name: "a_few_wrong_pixels", same: true, file: variant("a_few_wrong_pixels", (png) => {
        for (let n = 0; n < width * height * 0.004; ++n)
          png.data.set([255, 0, 255], (Math.floor(random() * width * height)) * 4);
      }) },
    { name: "panel_painted_over", same: false, file: variant("panel_painted_over", (png) =>
        paint(png, Math.floor(width / 4), Math.floor(height / 3), 200, 200, [255, 0, 255])) },
    { name: "another_size", same: false, resized: true,
      file: variant("another_size", () => {}, { width: width - 2, height }) },
  ];
  let failures = 0;
  for (const c of cases) {
    const diff = path.join(outputFolder, `${c.name}.diff.png`);
    fs.rmSync(diff, { force: true });
    const result = comparePictures(referencePicture, c.file, diff);
    const wroteDiff = fs.existsSync(diff);
    // Pictures of two sizes have no difference picture; any other mismatch has one.
    const ok = result.same === c.same && wroteDiff === (!c.same && !c.resized);
    if (!ok) {
      ++failures;
      console.error(`${c.name}: reported ${result.same ? "same" : "not same"}` +
                    `${result.why ? ` (${result.why})` : ""}, difference picture ` +
                    `${wroteDiff ? "written" : "not written"}; expected ` +
                    `${c.same ? "same" : "not same"}`);
    }
  }
  console.log(`${cases.length - failures} passed, ${failures} failed`);
  return failures ? 1 : 0;
}

main().then((code) => process.exit(code), (error) => {
  console.error(error.message);
  process.exit(1);
});
