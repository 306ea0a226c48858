/*
 * Turns quads into triangles on the CPU and uploads everything queued as one vertex array per
 * draw. add() compares each quad's texture and kind with those of the queue and calls flush()
 * itself when they differ, which keeps the drawing order. The last run stays queued until the
 * caller flushes it, with the flat program bound because flush() sets a uniform.
 */
#include "render/flat_batch.hpp"

#include <cstddef>

namespace render {

FlatBatch::FlatBatch() {
  glGenVertexArrays(1, &vertex_array_);
  glBindVertexArray(vertex_array_);
  glGenBuffers(1, &buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, r)));
  glBindVertexArray(0);
}

FlatBatch::~FlatBatch() {
  glDeleteBuffers(1, &buffer_);
  glDeleteVertexArrays(1, &vertex_array_);
}

void FlatBatch::add(const FlatQuad& q, GLuint texture, bool alpha_only) {
  // The old queue must go out before texture_ and alpha_only_ change, because flush() reads both.
  if (!vertices_.empty() && (texture != texture_ || alpha_only != alpha_only_)) flush();
  texture_ = texture;
  alpha_only_ = alpha_only;
  const engine::Color& c = q.color;
  const Vertex bl{q.min.x, q.min.y, q.uv_min.x, q.uv_min.y, c.r, c.g, c.b, c.a};
  const Vertex br{q.max.x, q.min.y, q.uv_max.x, q.uv_min.y, c.r, c.g, c.b, c.a};
  const Vertex tl{q.min.x, q.max.y, q.uv_min.x, q.uv_max.y, c.r, c.g, c.b, c.a};
  const Vertex tr{q.max.x, q.max.y, q.uv_max.x, q.uv_max.y, c.r, c.g, c.b, c.a};
  // Two triangles share the diagonal from bl to tr, so three queued quads make 18 vertices.
  vertices_.insert(vertices_.end(), {bl, br, tr, bl, tr, tl});
}

void FlatBatch::flush() {
  if (vertices_.empty()) return;
  glBindVertexArray(vertex_array_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
               vertices_.data(), GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // A bound sampler object overrides the texture's own filter and wrap settings, so both kinds can
  // share unit 0.
  glBindSampler(0, alpha_only_ ? coverage_sampler_ : picture_sampler_);
  glUniform1i(alpha_only_uniform_, alpha_only_ ? 1 : 0);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  ++draw_calls_;
  vertices_.clear();
  glBindVertexArray(0);
}

}  // namespace render
