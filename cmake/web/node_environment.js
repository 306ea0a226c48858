// A program built for node sees the host's environment (NO_COLOR, say), as a native one does,
// and learns its own file: the process is node's, so the program's folder (where plinth looks
// for content above it) is the script's, its links followed as /proc/self/exe's are.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  Object.assign(ENV, process.env);
  const fs = require("fs");
  const path = require("path");
  const script = process.argv[1] ? path.resolve(process.argv[1]) : __filename;
  ENV["PLINTH_PROGRAM"] = fs.existsSync(script) ? fs.realpathSync(script) : script;
});
