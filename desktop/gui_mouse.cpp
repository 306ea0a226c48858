#include "desktop/gui_mouse.hpp"

#include <imgui.h>

namespace desktop {

void GuiMouse::move(float x, float y) {
  changes_.push_back({x, y, -1, false});
}

void GuiMouse::button(int index, bool down, float x, float y) {
  if (index < 0 || index >= static_cast<int>(Pointer{}.down.size())) return;
  changes_.push_back({x, y, index, down});
}

GuiMouse::Pointer GuiMouse::step() {
  while (!changes_.empty()) {
    const Change c = changes_.front();
    if (c.button < 0) {
      now_.x = c.x;
      now_.y = c.y;
      changes_.pop_front();
      continue;
    }
    if (c.x != shown_.x || c.y != shown_.y) {
      // First a frame with the pointer there, the button as it was.
      now_.x = c.x;
      now_.y = c.y;
      break;
    }
    now_.down[static_cast<std::size_t>(c.button)] = c.down;
    changes_.pop_front();
    break;  // one press or release a frame
  }
  shown_ = now_;
  return now_;
}

void GuiMouse::frame() {
  const Pointer p = step();
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = ImVec2(p.x, p.y);
  for (std::size_t i = 0; i < p.down.size(); ++i) io.MouseDown[i] = p.down[i];
}

}  // namespace desktop
