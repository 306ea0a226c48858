/*
 * Turns finger actions into text lines, with each tracked finger either held back as a possible
 * tap or given to the app as raw touches. A held finger can become a given one, but not the
 * reverse, and lifting ends both states. Moves only update a given finger's real position; the end
 * of the frame writes what differs from the position sent.
 */
#include "desktop/touch_lines.hpp"

#include <glm/geometric.hpp>

#include "desktop/scenario_words.hpp"

namespace desktop {

using Kind = FingerAction::Kind;

void TouchLines::give(int finger, engine::Vec2 at, std::vector<std::string>& out) {
  out.push_back("touch down " + std::to_string(finger) + " " + scenario_point(at));
  given_[finger] = Given{at, at, true};
}

void TouchLines::release_held_as_touch(std::vector<std::string>& out) {
  if (!held_) return;
  const Held h = *held_;
  held_.reset();
  give(h.finger, h.at, out);
}

std::vector<std::string> TouchLines::frame(const std::vector<FingerAction>& actions,
                                           const Probe& probe) {
  std::vector<std::string> out;
  for (const FingerAction& a : actions) {
    const bool is_held = held_ && held_->finger == a.finger;
    switch (a.kind) {
      case Kind::down: {
        if (held_) release_held_as_touch(out);
        // A finger released just above is already in given_, so a second finger is not probed and
        // goes out raw.
        if (given_.empty()) {
          std::string path = probe ? probe(a.position) : std::string();
          if (!path.empty()) {
            held_ = Held{a.finger, a.position, std::move(path)};
            break;
          }
        }
        give(a.finger, a.position, out);
        break;
      }
      case Kind::move:
        if (is_held) {
          if (glm::distance(a.position, held_->at) > slop_) {
            release_held_as_touch(out);
            // The press goes out where the finger landed; pressed_now delays the move to the next
            // frame. Down at x 100 and now at 120 gives a down at 100, then a move to 120.
            given_[a.finger].real = a.position;
          }
        } else if (auto it = given_.find(a.finger); it != given_.end()) {
          it->second.real = a.position;
        }
        break;
      case Kind::up:
        if (is_held) {
          // The object may have gone or moved while the finger was down.
          const Held h = *held_;
          held_.reset();
          if (probe && probe(h.at) == h.path) {
            out.push_back("tap " + scenario_word(h.path));
          } else {
            give(h.finger, h.at, out);
            out.push_back("touch up " + std::to_string(h.finger));
            given_.erase(h.finger);
          }
        } else if (auto it = given_.find(a.finger); it != given_.end()) {
          // The entry is erased before the loop below could send its last position, so that is
          // sent here.
          if (it->second.real != it->second.sent && !it->second.pressed_now)
            out.push_back("touch move " + std::to_string(a.finger) + " " +
                          scenario_point(it->second.real));
          out.push_back("touch up " + std::to_string(a.finger));
          given_.erase(it);
        }
        break;
    }
  }
  for (auto& [finger, g] : given_) {
    if (!g.pressed_now && g.real != g.sent) {
      out.push_back("touch move " + std::to_string(finger) + " " + scenario_point(g.real));
      g.sent = g.real;
    }
    g.pressed_now = false;
  }
  return out;
}

}  // namespace desktop
