/*
 * Collects coloured triangles in vertices_ and draws them in one call. line() and text() both
 * reduce their shapes to triangle(), and draw() uploads the lot and empties the list. The
 * constructor builds the shader program and the vertex layout once; if that fails, program_ stays
 * 0, shapes can still be added, and draw() discards them.
 */
#include "desktop/line_batch.hpp"

#include <GLES3/gl3.h>
#include <stb_easy_font.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace desktop {

namespace {

// Maps pixels to clip space: on a screen 1000 wide, x 0 becomes -1, 500 becomes 0 and 1000 becomes
// 1. Both y axes point up, so nothing is flipped.
const char* const vertex_source = R"(#version 300 es
layout(location = 0) in vec2 position;
layout(location = 1) in vec4 colour;
uniform vec2 screen;
out vec4 tint;
void main() {
  gl_Position = vec4(position / screen * 2.0 - 1.0, 0.0, 1.0);
  tint = colour;
}
)";

const char* const fragment_source = R"(#version 300 es
precision mediump float;
in vec4 tint;
out vec4 result;
void main() { result = tint; }
)";

// Returns 0 on failure, with the shader deleted and the start of the compiler's log in error.
unsigned compile(unsigned kind, const char* source, std::string& error) {
  const unsigned shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  int ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

LineBatch::LineBatch() {
  const unsigned vs = compile(GL_VERTEX_SHADER, vertex_source, error_storage_);
  // Not tried after a failed vertex shader, so the error kept is the first one.
  const unsigned fs = vs ? compile(GL_FRAGMENT_SHADER, fragment_source, error_storage_) : 0;
  if (vs && fs) {
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    int linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
      char log[1024] = {};
      glGetProgramInfoLog(program_, sizeof log, nullptr, log);
      error_storage_ = log;
      glDeleteProgram(program_);
      program_ = 0;
    }
  }
  // Shaders attached to a live program are just marked here and go when the program is deleted.
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  // A view into error_storage_, so it is taken after the last write to that string.
  error_ = error_storage_;
  if (!program_) return;
  screen_uniform_ = glGetUniformLocation(program_, "screen");
  glGenVertexArrays(1, &vertex_array_);
  glGenBuffers(1, &buffer_);
  // The vertex array remembers the layout and the buffer behind it, so draw() need not describe
  // them again. The colour bytes are normalised: 255 reaches the shader as 1.0.
  glBindVertexArray(vertex_array_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, colour)));
  glBindVertexArray(0);
}

LineBatch::~LineBatch() {
  if (buffer_) glDeleteBuffers(1, &buffer_);
  if (vertex_array_) glDeleteVertexArrays(1, &vertex_array_);
  if (program_) glDeleteProgram(program_);
}

void LineBatch::triangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, Colour colour) {
  vertices_.push_back({a.x, a.y, colour});
  vertices_.push_back({b.x, b.y, colour});
  vertices_.push_back({c.x, c.y, colour});
}

void LineBatch::line(engine::Vec2 a, engine::Vec2 b, float width, Colour colour) {
  const engine::Vec2 d = b - a;
  const float length = std::hypot(d.x, d.y);
  // Written as a negation so that NaN is refused too; a segment without length has no direction to
  // widen.
  if (!(length > 0.0f) || !std::isfinite(length)) return;
  // Half the width, at right angles to the segment: from (0,0) to (10,0) with width 2, side is
  // (0,1), and the quad spans y -1 to 1.
  const engine::Vec2 side = engine::Vec2(-d.y, d.x) * (0.5f * width / length);
  triangle(a - side, b - side, b + side, colour);
  triangle(a - side, b + side, a + side, colour);
}

void LineBatch::text(engine::Vec2 centre, std::string_view text, float height, Colour colour) {
  if (text.empty() || !(height > 0.0f)) return;
  // The copy gives the font a terminated string. Replacement goes by bytes, so a two-byte UTF-8
  // letter becomes two question marks, and a line break becomes one too.
  std::string ascii(text);
  for (char& c : ascii)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
  // The font's letters stand 7 units tall, drawn downward from y.
  constexpr float font_height = 7.0f;
  const float unit = height / font_height;
  const float width = static_cast<float>(stb_easy_font_width(ascii.data())) * unit;
  const engine::Vec2 origin{centre.x - width / 2.0f, centre.y + height / 2.0f};
  struct FontVertex {
    float x, y, z;
    unsigned char colour[4];
  };
  // Room for 70 quads of four vertices per character; the font stops writing when the buffer is
  // full. FontVertex has to match the font's layout of three floats and four colour bytes.
  std::vector<FontVertex> quads(ascii.size() * 70 * 4 + 4);
  unsigned char white[4] = {255, 255, 255, 255};
  const int count = stb_easy_font_print(0.0f, 0.0f, ascii.data(), white, quads.data(),
                                        static_cast<int>(quads.size() * sizeof(FontVertex)));
  for (int q = 0; q < count; ++q) {
    engine::Vec2 corner[4];
    for (int k = 0; k < 4; ++k) {
      const FontVertex& v = quads[static_cast<std::size_t>(q * 4 + k)];
      // The font's y grows downward from the top of the text, so it is subtracted. At height 28 a
      // unit is 4 pixels, and the 7 units reach from centre + 14 to centre - 14.
      corner[k] = {origin.x + v.x * unit, origin.y - v.y * unit};
    }
    triangle(corner[0], corner[1], corner[2], colour);
    triangle(corner[0], corner[2], corner[3], colour);
  }
}

void LineBatch::draw(engine::Vec2 screen) {
  if (!program_ || vertices_.empty()) {
    // Emptied here as well, or a batch without a program would grow with every frame.
    vertices_.clear();
    return;
  }
  glUseProgram(program_);
  glUniform2f(screen_uniform_, screen.x, screen.y);
  glBindVertexArray(vertex_array_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
               vertices_.data(), GL_STREAM_DRAW);
  glEnable(GL_BLEND);
  // Colours blend over what is there; the screen itself stays opaque.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  glBindVertexArray(0);
  vertices_.clear();
}

}  // namespace desktop
