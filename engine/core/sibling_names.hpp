// Names made unique among the children of one parent: a name already taken gets the first
// free number after it ("Arm", "Arm_2", "Arm_3"...). Each name keeps the number to try next, so
// n children of one name cost n claims, not n squared.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace engine {

class SiblingNames {
 public:
  /// Marks a name as taken without claiming it (a child that is already there).
  void take(std::string name);
  /// `wanted` if no sibling has it, else `wanted_N` with the smallest free N from 2; taken.
  std::string claim(const std::string& wanted);

 private:
  std::unordered_set<std::string> taken_;
  std::unordered_map<std::string, int> next_;  // per wanted name, the number to try next
};

}  // namespace engine
