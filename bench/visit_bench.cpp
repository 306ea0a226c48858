// The simulator (to be added once the built-in visit plays through): the built-in visit run by
// the simulator's runner with its transcript kept in memory, timed whole, reporting simulated
// seconds per wall-clock second as the counter "speedup" (goal: 20,000 or more). Register it as
// BM_Visit; scripts/bench prints its speedup against that goal.
