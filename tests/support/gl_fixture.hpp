// Drawing in tests: one headless GL context for the whole test program (EGL surfaceless on
// Mesa), and a renderer that draws a world into a picture of the world's screen size.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/world.hpp"
#include "render/headless/headless_context.hpp"
#include "render/offscreen_target.hpp"
#include "render/renderer.hpp"

namespace test {

class Painter {
 public:
  /// The shared context; the test fails (and this returns null) when there is none.
  static Painter* shared() {
    static std::unique_ptr<Painter> painter = [] {
      auto context = render::HeadlessContext::create();
      if (!context) {
        ADD_FAILURE() << "no headless GL context: " << context.error().message;
        return std::unique_ptr<Painter>();
      }
      return std::unique_ptr<Painter>(new Painter(std::move(context).value()));
    }();
    return painter.get();
  }

  render::Picture draw(const engine::World& world) {
    const int w = static_cast<int>(std::lround(world.screen_size().x));
    const int h = static_cast<int>(std::lround(world.screen_size().y));
    render::OffscreenTarget target(w, h);
    target.bind();
    renderer_->draw(world, w, h);
    return target.read();
  }
  const render::Renderer& renderer() const { return *renderer_; }
  render::Renderer& renderer() { return *renderer_; }

 private:
  explicit Painter(std::unique_ptr<render::HeadlessContext> context)
      : context_(std::move(context)), renderer_(std::make_unique<render::Renderer>()) {}

  std::unique_ptr<render::HeadlessContext> context_;
  std::unique_ptr<render::Renderer> renderer_;
};

/// The colour at (x, y) with y counted from the bottom, as the engine's screen does.
struct Rgba {
  int r, g, b, a;
};
inline Rgba pixel(const render::Picture& p, int x, int y_up) {
  const std::size_t i =
      (static_cast<std::size_t>(p.height - 1 - y_up) * static_cast<std::size_t>(p.width) +
       static_cast<std::size_t>(x)) *
      4u;
  return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2], p.rgba[i + 3]};
}

}  // namespace test
