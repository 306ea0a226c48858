// What the window draws over the phone's screen, never into a shot: the fingers where they
// touch, the outline of the object the inspector points at, a line of the window's state at the
// bottom, the notes of the last few seconds at the top and, when asked, the keys.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

#include "engine/core/math.hpp"
#include "engine/ui/ui_rect.hpp"

struct ImFont;

namespace desktop {

class Overlay {
 public:
  /// The phone's screen in the window: `scale` window pixels per screen pixel, the window's
  /// phone area `width` x `height` at (`x`, `y`) from the window's top left, the app's screen
  /// `screen_height` pixels tall (y up).
  struct Placement {
    float scale = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float screen_height = 0.0f;
  };
  struct Frame {
    const std::map<int, engine::Vec2>* fingers = nullptr;
    std::optional<engine::ScreenRect> outline;
    std::string state;   // "PAUSED  x0.5  REC", or empty
    bool alarm = false;  // the state line in red (recording)
    bool keys = false;   // show the keys
  };

  enum class Kind { plain, error, sticky };
  /// A note shown for a few seconds (an error longer, in red); a sticky one until dismissed.
  void note(std::string text, Kind kind = Kind::plain);
  /// Ends the sticky notes (the person has started).
  void dismiss_sticky();
  /// The font of the notes and the keys, larger than the inspector's; null: ImGui's own.
  void set_font(ImFont* font) { font_ = font; }
  /// Draws into ImGui's foreground list; inside an ImGui frame.
  void draw(const Placement& at, const Frame& frame);

 private:
  struct Note {
    std::string text;
    std::uint32_t until = 0;  // SDL ticks
    Kind kind = Kind::plain;
  };
  std::deque<Note> notes_;
  ImFont* font_ = nullptr;
};

}  // namespace desktop
