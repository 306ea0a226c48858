// The numbers of a scenario, read strictly: finite decimals (never nan, inf or hex), whole
// numbers without a fraction or exponent, durations with their unit.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "sim/scenario/scenario.hpp"

namespace sim {

/// A finite decimal number ("1.5", "-200", "2e3"); nothing for anything else.
std::optional<double> read_number(std::string_view text);

/// A whole number of digits, with an optional '-' ("12", "-3"), from lo to hi.
std::optional<std::int64_t> read_whole(std::string_view text, std::int64_t lo, std::int64_t hi);

/// A vector token's numbers ("1, 2.5, 0"); nothing unless every part is a finite number.
std::optional<std::vector<double>> read_numbers(std::string_view text);

/// A duration word: "2s", "250ms", "1.5min", "2h", "3frames" ("1frame"); nothing otherwise.
/// Its size is not checked here.
std::optional<Duration> read_duration(std::string_view word);

/// Why a duration is too long, or nothing.
std::optional<std::string> duration_too_long(const Duration& d);

/// "1.5 s", "3 frames": a duration as messages write it.
std::string describe(const Duration& d);

}  // namespace sim
