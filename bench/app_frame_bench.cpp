// The app's own frame (to be added once the AR components exist): a sculpture scene with
// 1,000 sculptures under their AR locations, the AR overlay and the tracking recovery, one
// world frame, reported per sculpture against bare_frame() (support/bench_world.hpp) over the
// same sculptures' components. Register it as BM_AppFrame with run_paired(); scripts/bench
// already knows its goal-less row.
