/*
 * Opens an SDL window with an OpenGL ES context and keeps the window on the display when it is
 * resized. The constructor does the work that can fail: it stops at the first failure, keeps SDL's
 * message, and leaves the context null, which is what ok() tests. The other methods hand the
 * window straight to SDL, so they are meant for after ok() has been found true.
 */
#include "desktop/app_window.hpp"

#include <algorithm>

namespace desktop {

// SDL reads these attributes when it creates the window and context, so they have to be set first.
AppWindow::AppWindow(const std::string& title, int width, int height) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);  // the renderer's 3D view
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                             height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (!window_) {
    error_ = SDL_GetError();
    return;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error_ = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
    return;
  }
  SDL_GL_MakeCurrent(window_, context_);
  // Pacing is the window's own frame cap: a display without vsync (Xvfb) would not wait.
  SDL_GL_SetSwapInterval(0);
}

// The context goes before the window it was made for; after a failed constructor either may be
// null.
AppWindow::~AppWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
}

void AppWindow::set_title(const std::string& title) {
  SDL_SetWindowTitle(window_, title.c_str());
}

void AppWindow::resize(int width, int height) {
  SDL_SetWindowSize(window_, width, height);
  // A window grown past the display's edge moves back onto it.
  SDL_Rect usable{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
  int x = 0;
  int y = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  // With a usable width of 1920 from x = 0, a window 1200 wide at x = 1000 moves to 720. One 2000
  // wide would get -80, and the outer max puts it at 0, so the left edge stays in view.
  const int fitted_x = std::max(usable.x, std::min(x, usable.x + usable.w - width));
  const int fitted_y = std::max(usable.y, std::min(y, usable.y + usable.h - height));
  if (fitted_x != x || fitted_y != y) SDL_SetWindowPosition(window_, fitted_x, fitted_y);
}

int AppWindow::width() const {
  int w = 0;
  SDL_GL_GetDrawableSize(window_, &w, nullptr);
  return w;
}

int AppWindow::height() const {
  int h = 0;
  SDL_GL_GetDrawableSize(window_, nullptr, &h);
  return h;
}

void AppWindow::swap() {
  SDL_GL_SwapWindow(window_);
}

}  // namespace desktop
