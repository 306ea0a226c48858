// The window's input: SDL's events turned into fingers, walking and the lines of keys.
#include <backends/imgui_impl_sdl.h>
#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "desktop/play_session.hpp"
#include "desktop/scenario_words.hpp"
#include "desktop/site_phone.hpp"
#include "engine/core/scene_object.hpp"

namespace desktop {

namespace {

// Dragging 100 pixels turns the view by 25 degrees.
constexpr float look_degrees_per_pixel = 0.25f;
// Must stay in ascending order: change_time_scale() takes the first entry beyond the current scale
// from either end.
constexpr std::array<double, 8> time_scales = {0.0, 0.1, 0.25, 0.5, 1.0, 2.0, 4.0, 10.0};

}  // namespace

engine::Vec2 PlaySession::to_screen(int x, int y) const {
  return fit_.to_screen(world_->screen_size(), x, y);
}

// Mouse events that SDL makes up from touches are left out here. Buttons are renumbered to ImGui's
// order, left 0, right 1, middle 2, with -1 for the others.
void PlaySession::to_gui_mouse(const SDL_Event& e) {
  const auto index = [](Uint8 button) {
    return button == SDL_BUTTON_LEFT     ? 0
           : button == SDL_BUTTON_RIGHT  ? 1
           : button == SDL_BUTTON_MIDDLE ? 2
                                         : -1;
  };
  if (e.type == SDL_MOUSEMOTION && e.motion.which != SDL_TOUCH_MOUSEID)
    gui_mouse_.move(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
  if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) &&
      e.button.which != SDL_TOUCH_MOUSEID)
    gui_mouse_.button(index(e.button.button), e.type == SDL_MOUSEBUTTONDOWN,
                      static_cast<float>(e.button.x), static_cast<float>(e.button.y));
  // A pointer that has left the window sends no more motion, so the widgets are told explicitly.
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_LEAVE) gui_mouse_.leave();
}

void PlaySession::feed_gui() {
  // The backend keeps a key's state, not its presses: a key pressed and let go between two
  // frames would never be seen down. A key changes at most once a frame.
  std::vector<SDL_Keycode> changed;
  // If A goes down and up within one frame, the down is handed over now and the up stays queued
  // for the next frame. Events behind it wait as well, which keeps their order.
  while (!gui_events_.empty()) {
    const SDL_Event& e = gui_events_.front();
    const bool key = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP;
    if (key && std::find(changed.begin(), changed.end(), e.key.keysym.sym) != changed.end()) break;
    if (key) changed.push_back(e.key.keysym.sym);
    ImGui_ImplSDL2_ProcessEvent(&e);
    // Popped after the call, because e refers to the front element.
    gui_events_.pop_front();
  }
}

// Empties SDL's queue. An event goes both to the widgets' queue and through the window's own
// handling below; the position and typing() decide what the window acts on.
void PlaySession::handle_events() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (imgui_ready_) {
      gui_events_.push_back(e);
      to_gui_mouse(e);
    }
    // Moving the window on the desktop does not count as input. The 2000 ms match the time idle()
    // grants after a new transcript line.
    if (e.type != SDL_WINDOWEVENT || e.window.event != SDL_WINDOWEVENT_MOVED)
      busy_until_ = SDL_GetTicks() + 2000;  // input: drawn at full rate for a while
    // The start hint stays until the person does something.
    if (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN)
      overlay_.dismiss_sticky();
    // During a replay the scenario drives the app, so new presses, looking, the wheel and touches
    // are ignored. Quitting, resizing and the window's own keys still work.
    const bool hands = !replaying_;
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) refit();
        // With the focus gone the releases may not arrive here, so fingers and the look button are
        // let go now rather than staying down.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          hands_.fingers().lift_all();
          looking_ = false;
        }
        break;
      case SDL_KEYDOWN:
        // Typing into the inspector's find box is not the window's keys.
        if (!e.key.repeat && !typing()) handle_key(e.key);
        break;
      case SDL_MOUSEBUTTONDOWN:
        // A touch also arrives as a finger event, so its made-up mouse press would count twice.
        // Presses beside the phone belong to the panel or the empty border.
        if (e.button.which == SDL_TOUCH_MOUSEID || !in_phone(e.button.x, e.button.y)) break;
        if (e.button.button == SDL_BUTTON_LEFT && hands) {
          // The mode is fixed at the press. Ctrl is tested first, so Ctrl and Shift together
          // pinch.
          const SDL_Keymod mod = SDL_GetModState();
          const auto mode = (mod & KMOD_CTRL)    ? PointerFingers::Mode::pinch
                            : (mod & KMOD_SHIFT) ? PointerFingers::Mode::pan
                                                 : PointerFingers::Mode::one;
          hands_.fingers().press(to_screen(e.button.x, e.button.y), mode);
        } else if (e.button.button == SDL_BUTTON_RIGHT) {
          looking_ = true;
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        // Released wherever the pointer is, since a drag may end outside the phone.
        if (e.button.button == SDL_BUTTON_LEFT) hands_.fingers().release();
        if (e.button.button == SDL_BUTTON_RIGHT) looking_ = false;
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        hands_.fingers().move(to_screen(e.motion.x, e.motion.y));
        // SDL's y grows downwards, hence the minus: moving 8 pixels right and 4 up looks 2 degrees
        // across and 1 up.
        if (looking_ && hands)
          hands_.walking().look(static_cast<float>(e.motion.xrel) * look_degrees_per_pixel,
                                -static_cast<float>(e.motion.yrel) * look_degrees_per_pixel);
        break;
      case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID || !hands) break;
        int x = 0;
        int y = 0;
        // The pointer's place is asked for separately, because the wheel has to pinch about it and
        // must be ignored outside the phone.
        SDL_GetMouseState(&x, &y);
        // With flipped scrolling SDL reports the opposite sign; multiplying by -1 turns it back.
        const int direction = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        if (in_phone(x, y))
          hands_.fingers().wheel(to_screen(x, y), static_cast<float>(e.wheel.y * direction));
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (!hands) break;
        // Touch positions come as fractions of the window: 0.5 in a window 800 pixels wide is
        // pixel 400.
        const int x = static_cast<int>(e.tfinger.x * static_cast<float>(window_->width()));
        const int y = static_cast<int>(e.tfinger.y * static_cast<float>(window_->height()));
        const engine::Vec2 at = to_screen(x, y);
        // A touch must begin on the phone, but its moves and its end are passed on from anywhere,
        // so a finger sliding off the edge is still followed and lifted.
        if (e.type == SDL_FINGERDOWN && in_phone(x, y))
          hands_.fingers().touch_down(e.tfinger.fingerId, at);
        else if (e.type == SDL_FINGERMOTION)
          hands_.fingers().touch_move(e.tfinger.fingerId, at);
        else if (e.type == SDL_FINGERUP)
          hands_.fingers().touch_up(e.tfinger.fingerId);
        break;
      }
      default:
        break;
    }
  }
}

// Gets first presses only, not repeats, and none while the find box has the keyboard. Combinations
// with Ctrl, Alt or the GUI key are left alone; Shift is not tested.
void PlaySession::handle_key(const SDL_KeyboardEvent& key) {
  if (key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return;
  switch (key.keysym.sym) {
    case SDLK_ESCAPE:
      quit_ = true;
      break;
    case SDLK_TAB:
    case SDLK_F1:
      toggle_inspector();
      break;
    case SDLK_h:
      help_open_ = !help_open_;
      break;
    case SDLK_v:
      guide_shown_ = !guide_shown_;
      break;
    case SDLK_SPACE:
      // The flag takes effect in after_step(), which holds the app after the step it has just
      // drawn. Sound is held at once.
      paused_ = !paused_;
      audio_->hold(paused_);
      note(paused_ ? "Paused: N steps one frame, Space goes on." : "Going on.");
      break;
    case SDLK_n:
      // The first N only pauses; further presses while paused let one frame through.
      if (!paused_) {
        paused_ = true;
        audio_->hold(true);
        note("Paused: N steps one frame, Space goes on.");
      } else {
        step_once_ = true;
      }
      break;
    case SDLK_LEFTBRACKET:
      change_time_scale(-1);
      break;
    case SDLK_RIGHTBRACKET:
      change_time_scale(1);
      break;
    case SDLK_EQUALS:
    case SDLK_0:
      if (replaying_) break;
      // The change is queued as a scenario line, so it is recorded and runs with the next live
      // frame. Until then the pending value tells later key presses what the scale will be.
      hands_.add(key.keysym.sym == SDLK_0 ? "timescale 0" : "timescale 1");
      pending_time_scale_ = key.keysym.sym == SDLK_0 ? 0.0 : 1.0;
      note(key.keysym.sym == SDLK_0 ? "Time scale 0" : "Time scale 1");
      break;
    case SDLK_p:
    case SDLK_F12:
      // Served later in the same present(), which reads events before it draws.
      shot_wanted_ = true;
      break;
    case SDLK_g:
      force_tracking(true);
      break;
    case SDLK_l:
      force_tracking(false);
      break;
    default:
      break;
  }
}

bool PlaySession::typing() const {
  // Without ImGui's context there is nothing to ask, so the flag is tested first.
  return imgui_ready_ && ImGui::GetIO().WantTextInput;
}

// Reads the keys' present state instead of their events, so holding works without key repeat. It
// is called from live frames alone, so a replay is not steered by held keys.
void PlaySession::hold_walking_keys() {
  const Uint8* k = SDL_GetKeyboardState(nullptr);
  auto held = [&](SDL_Scancode a, SDL_Scancode b) { return (k[a] || k[b]) ? 1.0f : 0.0f; };
  const bool plain = (SDL_GetModState() & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0 && !typing();
  // Zeros are still passed on when a modifier is held or text is typed; returning early would
  // leave the last direction held.
  const float on = plain ? 1.0f : 0.0f;
  // Opposite keys cancel out: W alone gives 1, S alone -1, both together 0.
  hands_.walking().hold(WalkControls::walk, on * (held(SDL_SCANCODE_W, SDL_SCANCODE_UP) -
                                                  held(SDL_SCANCODE_S, SDL_SCANCODE_DOWN)));
  // The same key is given twice because strafing has no arrow key; left and right arrows turn.
  hands_.walking().hold(WalkControls::strafe, on * (held(SDL_SCANCODE_D, SDL_SCANCODE_D) -
                                                    held(SDL_SCANCODE_A, SDL_SCANCODE_A)));
  hands_.walking().hold(WalkControls::turn, on * (held(SDL_SCANCODE_E, SDL_SCANCODE_RIGHT) -
                                                  held(SDL_SCANCODE_Q, SDL_SCANCODE_LEFT)));
}

void PlaySession::change_time_scale(int direction) {
  if (replaying_) return;
  // A waiting value takes precedence over the clock. Pressing the right bracket twice while paused
  // at 1 thus goes to 2 and then 4, although the clock still says 1.
  const double now = pending_time_scale_.value_or(world_->clock().time_scale());
  double next = now;
  if (direction > 0) {
    for (double s : time_scales)
      if (s > now + 1e-9) {
        next = s;
        break;
      }
  } else {
    // Searched from the top for the nearest smaller entry: a scale of 3 set by a scenario goes
    // down to 2, and up to 4.
    for (auto it = time_scales.rbegin(); it != time_scales.rend(); ++it)
      if (*it < now - 1e-9) {
        next = *it;
        break;
      }
  }
  // At either end of the table no further entry is found, so no line is queued or recorded.
  if (next == now) return;
  hands_.add("timescale " + scenario_number(static_cast<float>(next)));
  pending_time_scale_ = next;
  note(fmt::format("Time scale {}", next));
}

// Queues a line that finds or loses the AR location in view, so the change is recorded like other
// input. With no location in view it leaves a note and queues nothing.
void PlaySession::force_tracking(bool found) {
  if (replaying_) return;
  const xr::ARLocation* location = location_in_view(*world_);
  if (!location) {
    note("No AR location in view to find or lose.");
    return;
  }
  const std::string path = location->object().path();
  // The path goes through scenario_word() for the line, while the note shows it as it is.
  hands_.add(std::string("track ") + (found ? "found " : "lost ") + scenario_word(path));
  note(fmt::format("{} {}", path, found ? "found by hand" : "lost by hand"));
}

}  // namespace desktop
