// Two screenshots compared with a tolerance: antialiasing and the software rasteriser's
// rounding may differ by a few pixels, a misplaced panel may not. Writes the difference
// picture when they differ.
import fs from "node:fs";
import pixelmatch from "pixelmatch";
import { PNG } from "pngjs";

// At most this share of the pixels may differ, each by pixelmatch's threshold.
const allowedShare = 0.01;

export function comparePictures(referenceFile, actualFile, diffFile) {
  if (!fs.existsSync(referenceFile))
    return { same: false, why: `no reference picture ${referenceFile}; the shot is ${actualFile}` };
  const reference = PNG.sync.read(fs.readFileSync(referenceFile));
  const actual = PNG.sync.read(fs.readFileSync(actualFile));
  if (reference.width !== actual.width || reference.height !== actual.height)
    return { same: false, why: `${actualFile} is ${actual.width}x${actual.height}, ` +
                               `the reference ${reference.width}x${reference.height}` };
  const diff = new PNG({ width: actual.width, height: actual.height });
  const differing = pixelmatch(reference.data, actual.data, diff.data, actual.width, actual.height,
                               { threshold: 0.1 });
  const share = differing / (actual.width * actual.height);
  if (share <= allowedShare) return { same: true };
  fs.writeFileSync(diffFile, PNG.sync.write(diff));
  return { same: false, why: `${actualFile} differs from ${referenceFile} in ${differing} pixels ` +
                             `(${(share * 100).toFixed(2)}%); the difference is ${diffFile}` };
}
