// What a fuzz target made of its last input: accepted, or refused and why. libFuzzer ignores
// it; the seed runner (fuzz/seed_runner.cpp) prints it, so that the seeds' verdicts natively and
// in the web build can be compared.
#pragma once

#include <string>
#include <string_view>

namespace fuzz {

inline bool accepted = false;
inline std::string refusal;

inline void accept() {
  accepted = true;
  refusal.clear();
}

inline void refuse(std::string_view why) {
  accepted = false;
  refusal = why;
}

}  // namespace fuzz
