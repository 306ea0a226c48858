/*
 * Searches the graph of which button presses which, depth first, with its own stack of frames
 * instead of recursion. A button is unseen, then on the current path, then done; meeting one that
 * is on the path closes a circle, while a done one needs no second look. Marks and the record of
 * reported buttons are shared by all the starts, so no button is expanded twice.
 */
#include "loader/format/press_cycles.hpp"

#include <fmt/format.h>

#include <unordered_map>

#include "engine/core/scene_object.hpp"
#include "engine/ui/button.hpp"

namespace loader {

namespace {

// The buttons that a press of `b` presses, in binding order.
std::vector<engine::Button*> pressed_by(const engine::Button& b) {
  std::vector<engine::Button*> out;
  for (const engine::Binding& binding : b.on_press()) {
    if (binding.kind != engine::Binding::Kind::call || binding.operation != "Press") continue;
    // A target that is null or not a Button fails the cast and adds nothing.
    if (auto* target = dynamic_cast<engine::Button*>(binding.target.get())) out.push_back(target);
  }
  return out;
}

std::string describe_cycle(const std::vector<engine::Button*>& cycle) {
  std::string text = fmt::format("pressing \"{}\" presses ", cycle.front()->object().path());
  // A button that presses itself skips this loop: "pressing A presses A again".
  for (std::size_t i = 1; i < cycle.size(); ++i)
    text += fmt::format("\"{}\", which presses ", cycle[i]->object().path());
  return text +
         fmt::format("\"{}\" again: the presses would never end", cycle.front()->object().path());
}

}  // namespace

engine::Errors find_press_cycles(
    const std::vector<std::pair<engine::Button*, std::string>>& buttons, const std::string& file) {
  enum class Mark { unseen, on_path, done };
  std::unordered_map<const engine::Button*, Mark> mark;
  std::unordered_map<const engine::Button*, std::string> place;
  // emplace keeps the first place of a button listed twice.
  for (const auto& [b, where] : buttons) place.emplace(b, where);
  std::unordered_map<const engine::Button*, bool> reported;

  struct Frame {
    engine::Button* button;
    std::vector<engine::Button*> next;
    std::size_t at = 0;
  };
  engine::Errors errors;
  for (const auto& [start, where] : buttons) {
    if (mark[start] != Mark::unseen) continue;
    std::vector<Frame> path;
    path.push_back(Frame{start, pressed_by(*start)});
    mark[start] = Mark::on_path;
    while (!path.empty()) {
      Frame& top = path.back();
      if (top.at == top.next.size()) {
        mark[top.button] = Mark::done;
        path.pop_back();
        continue;
      }
      // The position moves on before anything is pushed, since push_back may move the frames and
      // leave top dangling.
      engine::Button* next = top.next[top.at++];
      const Mark m = mark[next];
      if (m == Mark::unseen) {
        mark[next] = Mark::on_path;
        path.push_back(Frame{next, pressed_by(*next)});
      } else if (m == Mark::on_path) {
        // The circle runs from `next` down the path to the top, and back to `next`.
        std::vector<engine::Button*> cycle;
        bool in = false;
        bool seen_before = false;
        for (const Frame& f : path) {
          in |= f.button == next;
          if (!in) continue;
          cycle.push_back(f.button);
          seen_before |= reported[f.button];
        }
        // A circle that shares a button with one already reported is passed over, so A-B-A and
        // then A-C-A give a single error.
        if (seen_before) continue;
        for (engine::Button* b : cycle) reported[b] = true;
        const auto known = place.find(cycle.front());
        // A button reached through bindings but not listed has no place, so the error's place
        // stays empty.
        const std::string here = known != place.end() ? known->second + ".onPress" : "";
        errors.push_back(engine::Error{file, here, describe_cycle(cycle)});
      }
    }
  }
  return errors;
}

}  // namespace loader
