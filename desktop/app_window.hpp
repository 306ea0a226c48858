// The desktop window: an SDL window with a GLES 3.0 context, the phone's screen at the left and,
// while the inspector is open, its panel at the right.
#pragma once

#include <SDL.h>

#include <string>

namespace desktop {

class AppWindow {
 public:
  /// Opens the window; on failure ok() is false and error() says why.
  AppWindow(const std::string& title, int width, int height);
  ~AppWindow();
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  bool ok() const { return context_ != nullptr; }
  const std::string& error() const { return error_; }
  SDL_Window* sdl() const { return window_; }
  SDL_GLContext context() const { return context_; }

  void set_title(const std::string& title);
  void resize(int width, int height);
  int width() const;
  int height() const;
  void swap();

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::string error_;
};

}  // namespace desktop
