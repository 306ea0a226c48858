// Screen-space quads gathered in drawing order and sent in as few draws as the order allows:
// a run of quads with the same texture is one draw.
#pragma once

#include <vector>

#include "engine/core/math.hpp"
#include "engine/visual/color.hpp"
#include "render/gl.hpp"

namespace render {

struct FlatQuad {
  engine::Vec2 min;     // bottom-left corner, pixels, y up
  engine::Vec2 max;     // top-right corner
  engine::Vec2 uv_min;  // texture coordinates at the bottom-left corner
  engine::Vec2 uv_max;  // at the top-right corner
  engine::Color color;
};

class FlatBatch {
 public:
  /// Needs the flat program's attribute layout (position 0, uv 1, colour 2).
  FlatBatch();
  ~FlatBatch();
  FlatBatch(const FlatBatch&) = delete;
  FlatBatch& operator=(const FlatBatch&) = delete;

  /// Queues a quad; a change of texture or of its kind first draws what is queued.
  void add(const FlatQuad& quad, GLuint texture, bool alpha_only);
  /// Draws what is queued with the bound flat program; `alpha_only_uniform` tells it the kind.
  void flush();
  void set_alpha_only_uniform(GLint location) { alpha_only_uniform_ = location; }
  /// Samplers for pictures (mipmapped) and for glyph coverage (one level).
  void set_samplers(GLuint picture, GLuint coverage) {
    picture_sampler_ = picture;
    coverage_sampler_ = coverage;
  }
  int draw_calls() const { return draw_calls_; }
  void reset_counts() { draw_calls_ = 0; }

 private:
  struct Vertex {
    float x, y, u, v;
    float r, g, b, a;
  };

  std::vector<Vertex> vertices_;
  GLuint texture_ = 0;
  bool alpha_only_ = false;
  GLint alpha_only_uniform_ = -1;
  GLuint picture_sampler_ = 0;
  GLuint coverage_sampler_ = 0;
  GLuint vertex_array_ = 0;
  GLuint buffer_ = 0;
  int draw_calls_ = 0;
};

}  // namespace render
