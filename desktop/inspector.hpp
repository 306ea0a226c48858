// The inspector: a panel beside the phone's screen showing the running scene as the registry
// describes it (each object with its active flag, each component with its settings and readable
// state), the tracking service's locations and the phone, the log, the transcript, and the
// scenario being replayed or recorded. It only reads: whatever changes the app goes through
// scenario lines, so that a recording keeps it.
#pragma once

#include <array>
#include <deque>
#include <string>

#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"

namespace engine {
class World;
}
namespace sim {
struct Command;
}

namespace desktop {

class SightWatcher;

struct LogEntry {
  std::uint64_t frame = 0;
  std::string level;  // info, warning, error, or "window" for the window's own notes
  std::string text;
};

/// What the inspector shows beside the world.
struct InspectorFeed {
  const std::deque<LogEntry>* log = nullptr;
  const std::deque<std::string>* transcript = nullptr;
  const std::deque<std::string>* recorded = nullptr;  // the recording's last lines
  std::string record_file;
  std::string replay_file;
  const sim::Command* replaying = nullptr;  // the replayed line under way
  int replay_line_count = 0;
  bool replay_finished = false;
  int failures = 0;
  const SightWatcher* sight = nullptr;
  bool paused = false;
  std::string sound;  // the sound output's state
};

class Inspector {
 public:
  /// Draws the panel at window x `left`, `width` x `height` pixels; inside an ImGui frame.
  void draw(const engine::World& world, const InspectorFeed& feed, float left, float width,
            float height);
  /// The object under the pointer in the scene tree, to be outlined on the screen.
  const engine::SceneObject* hovered() const { return hovered_.get(); }
  /// Opens the scene tree down to the object at `path`, and its components, when it first
  /// shows in the tree.
  void reveal(std::string path) { reveal_ = std::move(path); }

 private:
  void scene_tab(const engine::World& world);
  void object_node(const engine::SceneObject& object);
  /// The object's name (or path, for a text with a slash) holds the find box's text, in any
  /// case.
  bool matches(const engine::SceneObject& object) const;
  /// Some object below it matches.
  bool leads_to_match(const engine::SceneObject& object) const;
  void tracking_tab(const engine::World& world, const InspectorFeed& feed);
  void log_tab(const InspectorFeed& feed);
  void transcript_tab(const InspectorFeed& feed);
  void scenario_tab(const InspectorFeed& feed);
  void keys_tab();

  engine::Ref<engine::SceneObject> hovered_;
  std::string reveal_;
  std::array<char, 96> filter_{};  // the find box's text
  bool filter_changed_ = false;    // edited this frame: the matches open
  std::size_t log_seen_ = 0;
  std::size_t transcript_seen_ = 0;
};

}  // namespace desktop
