// What a scenario may ask of a run, and nothing more: every limit here is checked before
// anything runs, so that no scenario can make a run take unbounded time or memory.
#pragma once

#include <cstdint>

namespace sim::limits {

/// A scenario file (or standard input) holds at most this many bytes.
inline constexpr std::uintmax_t scenario_bytes = 4u * 1024u * 1024u;
/// One duration (a wait, a gesture's length, a span of an expectation) lasts at most a day.
inline constexpr double duration_seconds = 24.0 * 60.0 * 60.0;
/// A whole run lasts at most a week of simulated time...
inline constexpr double run_seconds = 7.0 * 24.0 * 60.0 * 60.0;
/// ...and at most this many frames, counting every span of an expectation at its full length.
inline constexpr std::int64_t run_frames = 50'000'000;

/// Frames per second: from 1 to 1000.
inline constexpr double min_fps = 1.0;
inline constexpr double max_fps = 1000.0;
/// Screen sides in pixels: from 1 to 100,000.
inline constexpr std::uint32_t max_screen_side = 100'000;
/// All of a run's shots together draw at most this many pixels (each shot is the screen's
/// size): 16 pictures of 4096x4096, or 800 of a phone's screen.
inline constexpr std::uint64_t shot_pixels = std::uint64_t{1} << 28;
/// Touch positions and drag offsets, in pixels, up to a million either way.
inline constexpr double max_pixels = 1'000'000.0;
/// Pinch factors: from 1/100 to 100.
inline constexpr double min_pinch = 0.01;
inline constexpr double max_pinch = 100.0;
/// Time scales: from 0 to 100.
inline constexpr double max_time_scale = 100.0;
/// Tracking report rates: from 0 to 1,000 a second.
inline constexpr double max_report_rate = 1000.0;
/// A scenario's own fingers are 0 to 999; the simulator's gestures use 1000 and above.
inline constexpr int max_finger = 999;
/// `N times`: up to a billion.
inline constexpr std::int64_t max_count = 1'000'000'000;

}  // namespace sim::limits
