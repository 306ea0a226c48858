// What the command line asks of plinth beyond the command itself. Each run setting is unset
// unless given, so that a scenario's own settings apply where the command line is silent.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "sim/output/transcript.hpp"

namespace sim {

struct CommandLine {
  std::optional<std::filesystem::path> content;
  std::optional<double> fps;
  std::optional<std::uint32_t> screen_width;
  std::optional<std::uint32_t> screen_height;
  std::optional<std::uint32_t> seed;
  bool open_urls = false;
  Format format = Format::text;
  Detail detail = Detail::normal;
  bool fail_fast = false;
  std::optional<std::filesystem::path> shots;  // --shots DIR: pictures of every `shot NAME`
};

}  // namespace sim
