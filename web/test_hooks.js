// The page's test build only (plinth_web_test), run with --post-js at the end of the module's
// own code: what the browser tests (tests/web/browser) reach from the page, on the one global
// name they need, since a test's script in the page sees only globals. window.plinthTest holds
// the module (its probes, web/test_probes.cpp, and ccall), the host the page gave it, and every
// URL the app has handed over.
(function () {
  const host = Module["host"] || {};
  const openedUrls = [];
  const openUrl = host.openUrl;
  host.openUrl = function (url) {
    openedUrls.push(url);
    if (openUrl) openUrl(url);
  };
  window["plinthTest"] = { module: Module, host: host, openedUrls: openedUrls };
})();
