// A program built for node sees the host's environment (NO_COLOR, say), as a native one does.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  Object.assign(ENV, process.env);
});
