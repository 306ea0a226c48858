// ESLint's flat config over the project's JavaScript: the page's scripts (web/site), the
// module's library and test hooks (web/), the node programs' pre-js (cmake/web) and the browser
// tests (tests/web). Its packages are pinned with the browser tests' (tests/web/browser), so
// they are looked up from there; ctest runs it as web.eslint (tests/web/eslint.mjs).
import { createRequire } from "node:module";

const require = createRequire(new URL("./tests/web/browser/package.json", import.meta.url));
const js = require("@eslint/js");
const globals = require("globals");

// What code in an emscripten module sees of the module around it.
const moduleScope = {
  Module: "readonly", GL: "readonly", GLctx: "readonly", HEAP32: "readonly",
  HEAPF32: "readonly", UTF8ToString: "readonly",
};

export default [
  { ignores: ["build/", ".cache/"] },
  js.configs.recommended,
  {
    rules: {
      eqeqeq: "error",
      "no-var": "error",
      "prefer-const": "error",
      "no-unused-vars": ["error", { args: "after-used", caughtErrors: "none" }],
    },
  },
  {
    files: ["web/site/**/*.js"],
    languageOptions: { sourceType: "module", globals: globals.browser },
  },
  {
    // Library functions, the module's JavaScript, and its test build's --post-js.
    files: ["web/page_host.js", "web/test_hooks.js"],
    languageOptions: {
      sourceType: "script",
      globals: {
        ...globals.browser, ...moduleScope,
        mergeInto: "readonly", LibraryManager: "readonly", plinthHost: "readonly",
      },
    },
  },
  {
    // The node programs' --pre-js, in the module's scope, and their #! line.
    files: ["cmake/web/**/*.js"],
    languageOptions: {
      sourceType: "script", globals: { ...globals.node, ...moduleScope, ENV: "readonly" },
    },
  },
  {
    files: ["eslint.config.js", "tests/web/**/*.mjs"],
    languageOptions: { sourceType: "module", globals: globals.node },
  },
  {
    // The browser tests hand functions to the page, where they run on its globals.
    files: ["tests/web/browser/**/*.mjs"],
    languageOptions: { globals: { ...globals.browser, plinthTest: "readonly" } },
  },
  {
    // The second renderer's page, a browser module.
    files: ["tests/web/browser/**/*.js"],
    languageOptions: { sourceType: "module", globals: globals.browser },
  },
];
