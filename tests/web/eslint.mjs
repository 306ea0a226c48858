// ESLint over the project's JavaScript, by the flat config at the top (eslint.config.js), with
// the eslint pinned in the browser tests' lock file (tests/web/browser). Exit 77, skipped, when
// it is not installed there; 1 when it reports anything.
//
//   node eslint.mjs PROJECT_FOLDER
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";

const SKIPPED = 77;

async function main(root) {
  const browserTests = path.join(root, "tests/web/browser");
  const require = createRequire(path.join(browserTests, "package.json"));
  let ESLint;
  try {
    ({ ESLint } = require("eslint"));
  } catch (error) {
    if (error.code !== "MODULE_NOT_FOUND") throw error;
    console.log(`skipped: eslint is not installed in ${browserTests}; ` +
                "scripts/setup runs npm ci for it");
    return SKIPPED;
  }
  if (!fs.existsSync(path.join(root, "eslint.config.js")))
    throw new Error(`${root} has no eslint.config.js`);
  const eslint = new ESLint({ cwd: root });
  const results = await eslint.lintFiles(["."]);
  const problems = results.reduce((n, r) => n + r.errorCount + r.warningCount, 0);
  const formatter = await eslint.loadFormatter("stylish");
  console.log(formatter.format(results) || `${results.length} files, no problems`);
  return problems ? 1 : 0;
}

if (process.argv.length !== 3) {
  console.error("usage: node eslint.mjs PROJECT_FOLDER");
  process.exit(2);
}
main(path.resolve(process.argv[2])).then((code) => process.exit(code), (error) => {
  console.error(error.message);
  process.exit(1);
});
