/*
 * Paints over the phone's picture through ImGui's foreground list, clipped to the phone's area,
 * turning app positions into window pixels on the way. Notes wait in one queue: adding one stamps
 * its expiry time and trims the queue, and drawing removes the expired ones before stacking the
 * rest downwards. Later shapes cover earlier ones, so the key list lies over the fingers and the
 * outline.
 */
#include "desktop/overlay.hpp"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>

#include "desktop/keys.hpp"

namespace desktop {

namespace {

constexpr std::uint32_t note_ms = 4000;
constexpr std::uint32_t error_ms = 8000;
constexpr std::size_t notes_kept = 5;
const ImU32 white = IM_COL32(255, 255, 255, 230);
const ImU32 shade = IM_COL32(0, 0, 0, 170);

// Flips y: with y 10, scale 0.5 and a screen 800 tall, app y 800 lands at window y 10 and app y 0
// at 410.
ImVec2 on_window(const Overlay::Placement& at, engine::Vec2 screen) {
  return ImVec2(at.x + screen.x * at.scale, at.y + (at.screen_height - screen.y) * at.scale);
}

}  // namespace

void Overlay::note(std::string text, Kind kind) {
  const std::uint32_t shown = kind == Kind::error ? error_ms : note_ms;
  notes_.push_back(Note{std::move(text), SDL_GetTicks() + shown, kind});
  // The oldest go first, but a sticky note stays while there is another to drop.
  while (notes_.size() > notes_kept) {
    // When only sticky notes are left the search gives end(), which must not be erased, so the
    // front one goes.
    auto old = std::find_if(notes_.begin(), notes_.end(),
                            [](const Note& n) { return n.kind != Kind::sticky; });
    notes_.erase(old == notes_.end() ? notes_.begin() : old);
  }
}

void Overlay::dismiss_sticky() {
  std::erase_if(notes_, [](const Note& n) { return n.kind == Kind::sticky; });
}

void Overlay::draw(const Placement& at, const Frame& frame) {
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  draw->PushClipRect(ImVec2(at.x, at.y), ImVec2(at.x + at.width, at.y + at.height));
  if (frame.outline) {
    const engine::ScreenRect& r = *frame.outline;
    // The flip makes the rect's max.y its upper edge in the window, hence the mixed corners.
    draw->AddRect(on_window(at, {r.min.x, r.max.y}), on_window(at, {r.max.x, r.min.y}),
                  IM_COL32(255, 214, 0, 255), 0.0f, 0, 2.0f);
  }
  if (frame.fingers) {
    for (const auto& [finger, where] : *frame.fingers) {
      const ImVec2 p = on_window(at, where);
      draw->AddCircleFilled(p, 14.0f, IM_COL32(255, 255, 255, 90));
      draw->AddCircle(p, 14.0f, shade, 0, 2.0f);
      draw->AddText(ImVec2(p.x - 3.0f, p.y - 7.0f), shade, std::to_string(finger).c_str());
    }
  }
  if (!frame.state.empty()) {
    const ImVec2 size = ImGui::CalcTextSize(frame.state.c_str());
    const ImVec2 p(at.x + 6.0f, at.y + at.height - size.y - 8.0f);
    draw->AddRectFilled(ImVec2(p.x - 4, p.y - 2), ImVec2(p.x + size.x + 4, p.y + size.y + 2), shade,
                        4.0f);
    draw->AddText(p, frame.alarm ? IM_COL32(255, 120, 120, 255) : white, frame.state.c_str());
  }
  const std::uint32_t now = SDL_GetTicks();
  // Sticky notes carry an expiry time too, so their kind has to be tested as well.
  std::erase_if(notes_, [&](const Note& n) { return n.kind != Kind::sticky && n.until <= now; });
  // Pushed before anything below is measured, so that sizes and line steps match the font drawn.
  if (font_) ImGui::PushFont(font_);
  float y = at.y + 8.0f;
  const float wrap = at.width - 24.0f;
  for (const Note& n : notes_) {
    const ImVec2 size = ImGui::CalcTextSize(n.text.c_str(), nullptr, false, wrap);
    const ImVec2 p(at.x + (at.width - size.x) / 2.0f, y);
    draw->AddRectFilled(ImVec2(p.x - 6, p.y - 3), ImVec2(p.x + size.x + 6, p.y + size.y + 3), shade,
                        5.0f);
    // Null and 0 mean the current font and size; the wrap width must equal the measured one or the
    // text leaves its box.
    draw->AddText(nullptr, 0.0f, p, n.kind == Kind::error ? IM_COL32(255, 150, 140, 255) : white,
                  n.text.c_str(), nullptr, wrap);
    y += size.y + 10.0f;
  }
  if (frame.keys) {
    float line = std::max(at.y + 60.0f, y + 8.0f);  // below the notes
    const float left = at.x + 16.0f;
    const float step = ImGui::GetFontSize() + 5.0f;
    draw->AddRectFilled(
        ImVec2(at.x + 8, line - 8),
        ImVec2(at.x + at.width - 8, line + step * static_cast<float>(std::size(key_help)) + 8),
        IM_COL32(0, 0, 0, 200), 6.0f);
    for (const KeyHelp& k : key_help) {
      draw->AddText(ImVec2(left, line), IM_COL32(140, 205, 245, 255), k.keys);
      draw->AddText(ImVec2(left + 9.0f * ImGui::GetFontSize(), line), white, k.what);
      line += step;
    }
  }
  if (font_) ImGui::PopFont();
  draw->PopClipRect();
}

}  // namespace desktop
