/*
 * Asks each input source once per frame for its lines and moves them into one list; keyed lines
 * wait in keyed_ until then.
 */
#include "desktop/hands.hpp"

#include "desktop/tap_target.hpp"

namespace desktop {

std::vector<std::string> Hands::frame(const engine::World& world) {
  std::vector<std::string> lines =
      touches_.frame(fingers_.frame(), [&world](engine::Vec2 p) { return tap_target(world, p); });
  for (std::string& l : walking_.frame(world)) lines.push_back(std::move(l));
  for (std::string& l : keyed_) lines.push_back(std::move(l));
  keyed_.clear();
  for (std::string& l : sight_.frame(world)) lines.push_back(std::move(l));
  return lines;
}

void Hands::drop() {
  fingers_.lift_all();
  // Uses up what the lifting produced; the result is thrown away.
  fingers_.frame();
  keyed_.clear();
}

}  // namespace desktop
