/*
 * Reads numbers and durations out of scenario text, and refuses a text unless all of it is used
 * up. A refusal is an empty optional, so the caller words the error. A duration is stored either
 * as a frame count of 0 or more or as seconds with a negative frame count, and the last two
 * functions tell the forms apart by that sign. The size test is separate from the reading, so that
 * its own reason can be given.
 */
#include "sim/scenario/scenario_numbers.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <string>

#include "sim/scenario/limits.hpp"

namespace sim {

std::optional<double> read_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // from_chars takes "inf", "nan" and "infinity" as numbers; a scenario never means them.
  const char first = text.front() == '-' ? (text.size() > 1 ? text[1] : '\0') : text.front();
  // A leading '+', a lone '-' and "-inf" all fail here.
  if (!(first >= '0' && first <= '9') && first != '.') return std::nullopt;
  double out = 0.0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, out, std::chars_format::general);
  // Trailing characters, as in "1.5x", leave `stop` short of the end, and "1e999" is out of range.
  if (error != std::errc() || stop != end || !std::isfinite(out)) return std::nullopt;
  return out;
}

std::optional<std::int64_t> read_whole(std::string_view text, std::int64_t lo, std::int64_t hi) {
  std::int64_t out = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, out);
  if (text.empty() || error != std::errc() || stop != end || out < lo || out > hi)
    return std::nullopt;
  return out;
}

std::optional<std::vector<double>> read_numbers(std::string_view text) {
  std::vector<double> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    // An empty part, as in "1,,2" or after a last comma, fails in read_number() and refuses the
    // whole text.
    std::string_view part =
        text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
    while (!part.empty() && (part.front() == ' ' || part.front() == '\t')) part.remove_prefix(1);
    while (!part.empty() && (part.back() == ' ' || part.back() == '\t')) part.remove_suffix(1);
    const auto n = read_number(part);
    if (!n) return std::nullopt;
    out.push_back(*n);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

std::optional<Duration> read_duration(std::string_view word) {
  struct Unit {
    std::string_view suffix;
    double seconds;  // 0: frames
  };
  // Longest suffixes first, so that "ms" is not read as "s" and "min" not as "n".
  static constexpr Unit units[] = {{"frames", 0}, {"frame", 0}, {"min", 60},
                                   {"ms", 0.001}, {"h", 3600},  {"s", 1}};
  // The first suffix that fits decides; no later unit is tried if its number is bad.
  for (const Unit& u : units) {
    if (!word.ends_with(u.suffix)) continue;
    const std::string_view number = word.substr(0, word.size() - u.suffix.size());
    Duration d;
    if (u.seconds == 0) {
      const auto frames = read_whole(number, 0, INT64_MAX);
      if (!frames) return std::nullopt;
      d.frames = *frames;
    } else {
      const auto v = read_number(number);
      if (!v || *v < 0) return std::nullopt;
      // "250ms" becomes 0.25 and "1.5min" becomes 90.
      d.seconds = *v * u.seconds;
    }
    return d;
  }
  // A number without a unit ends up here.
  return std::nullopt;
}

std::optional<std::string> duration_too_long(const Duration& d) {
  if (d.frames > limits::run_frames)
    return fmt::format("{} frames is more than a run may take ({} frames)", d.frames,
                       limits::run_frames);
  if (d.frames < 0 && d.seconds > limits::duration_seconds)
    return fmt::format("{} s is longer than a day ({} s), the longest a duration may be", d.seconds,
                       limits::duration_seconds);
  return std::nullopt;
}

std::string describe(const Duration& d) {
  if (d.frames >= 0) return fmt::format("{} frame{}", d.frames, d.frames == 1 ? "" : "s");
  return fmt::format("{} s", d.seconds);
}

}  // namespace sim
