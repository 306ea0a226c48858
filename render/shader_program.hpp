// A linked GLSL ES 3.00 program and the uniforms the renderer sets on it.
#pragma once

#include <string>

#include "engine/core/result.hpp"
#include "render/gl.hpp"

namespace render {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  /// Compiles and links; refuses with the compiler's log when either fails.
  engine::Result<void> build(const char* vertex_source, const char* fragment_source);

  GLuint id() const { return program_; }
  /// The location of a uniform, or -1 when the program has none of that name.
  GLint uniform(const char* name) const { return glGetUniformLocation(program_, name); }

 private:
  GLuint program_ = 0;
};

}  // namespace render
