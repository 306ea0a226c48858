// plinth under node is a short process: a run of a few scenarios takes milliseconds of work.
// The module is compiled by the baseline compiler only: the optimising compiler's work on hot
// functions, on other threads, cost such a process more than it saved (the built-in visit:
// 0.5 s of processor time and 0.31 s of wall-clock time with it, 0.2 s and 0.17 s without).
require("v8").setFlagsFromString("--liftoff-only");
