// Runs the Khronos glTF validator over model files and fails on any error it reports.
// Usage: node validate_models.mjs FILE_OR_FOLDER...  Folders are searched for .glb and .gltf,
// leaving out those that hold models broken on purpose (the loader's "faulty" cases, the bad
// content of tests/content/bad, the fuzzers' seed "corpus") and those of builds and packages.
import { readFile, readdir, stat } from "node:fs/promises";
import path from "node:path";
import { createRequire } from "node:module";

// The validator as the browser tests' lock file pins it; exit 77, skipped, without it.
const require = createRequire(new URL("./package.json", import.meta.url));
let validator;
try {
  validator = require("gltf-validator");
} catch (error) {
  if (error.code !== "MODULE_NOT_FOUND") throw error;
  console.log("skipped: gltf-validator is not installed; scripts/setup runs npm ci for it");
  process.exit(77);
}

const skipped = new Set(["faulty", "bad", "corpus", "node_modules", "build", ".git"]);

async function modelsIn(place) {
  const info = await stat(place);
  if (!info.isDirectory()) return [place];
  const found = [];
  for (const entry of await readdir(place, { withFileTypes: true })) {
    const inside = path.join(place, entry.name);
    if (entry.isDirectory()) {
      if (!skipped.has(entry.name)) found.push(...(await modelsIn(inside)));
    } else if (/\.(glb|gltf)$/i.test(entry.name)) {
      found.push(inside);
    }
  }
  return found;
}

const files = [];
for (const place of process.argv.slice(2)) files.push(...(await modelsIn(place)));
if (files.length === 0) {
  console.error("no model files found");
  process.exit(2);
}
let failed = 0;
for (const file of files.sort()) {
  const bytes = new Uint8Array(await readFile(file));
  const report = await validator.validateBytes(bytes, {
    uri: file,
    maxIssues: 100,
    externalResourceFunction: (uri) =>
      readFile(path.resolve(path.dirname(file), decodeURIComponent(uri))).then(
        (b) => new Uint8Array(b),
      ),
  });
  const errors = report.issues.messages.filter((m) => m.severity === 0);
  if (errors.length > 0) {
    failed += 1;
    console.log(`${file}: ${errors.length} error(s)`);
    for (const e of errors) console.log(`  ${e.pointer ?? ""}: ${e.code}: ${e.message}`);
  } else {
    console.log(`${file}: no error (${report.issues.numWarnings} warning(s))`);
  }
}
process.exit(failed === 0 ? 0 : 1);
