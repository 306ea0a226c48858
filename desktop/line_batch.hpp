// Lines and stroke-font text in screen pixels (y up), flat coloured and drawn in the order they
// were added: what the window draws its walking guide with. Needs a current GLES 3 context from
// construction to destruction.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace desktop {

struct Colour {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

class LineBatch {
 public:
  LineBatch();
  ~LineBatch();
  LineBatch(const LineBatch&) = delete;
  LineBatch& operator=(const LineBatch&) = delete;

  /// False when the shader did not build (the reason is in error()).
  bool ok() const { return program_ != 0; }
  const std::string_view error() const { return error_; }

  void triangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, Colour colour);
  /// A segment `width` pixels wide.
  void line(engine::Vec2 a, engine::Vec2 b, float width, Colour colour);
  /// ASCII text centred on `centre`, `height` pixels tall (a simple stroke font).
  void text(engine::Vec2 centre, std::string_view text, float height, Colour colour);
  /// Draws everything added onto the current viewport, which shows `screen` pixels, and empties
  /// the batch.
  void draw(engine::Vec2 screen);

 private:
  struct Vertex {
    float x, y;
    Colour colour;
  };

  std::vector<Vertex> vertices_;
  unsigned program_ = 0;
  unsigned vertex_array_ = 0;
  unsigned buffer_ = 0;
  int screen_uniform_ = -1;
  std::string error_storage_;
  std::string_view error_;
};

}  // namespace desktop
