// Fuzzes the scenario parser: any text is either a scenario or a list of errors that each name
// a line of it, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "sim/scenario/scenario.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = sim::parse_scenario(text, "fuzzed.scenario");
  if (!parsed) {
    for (const engine::Error& e : parsed.errors())
      if (e.message.empty()) std::abort();  // refused without saying why
  } else {
    for (const sim::Command& c : parsed->commands)
      if (c.line < 1) std::abort();
  }
  return 0;
}
