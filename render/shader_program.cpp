/*
 * Turns a pair of GLSL sources into one linked program. build() sends each stage through
 * compile(), links the two, and on failure deletes what it had made and returns the log that
 * info_log() read. Both build() and the destructor call GL, so the context has to be current for
 * them.
 */
#include "render/shader_program.hpp"

#include <utility>
#include <vector>

namespace render {

namespace {

std::string info_log(GLuint object, bool is_program) {
  GLint length = 0;
  if (is_program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // A length of 0 means there is no log; the one zeroed char then makes the result an empty
  // string.
  std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  if (is_program)
    glGetProgramInfoLog(object, length, nullptr, text.data());
  else
    glGetShaderInfoLog(object, length, nullptr, text.data());
  return std::string(text.data());
}

engine::Result<GLuint> compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    // The log goes with the shader, so it is read before the delete.
    std::string log = info_log(shader, false);
    glDeleteShader(shader);
    return engine::fail(std::move(log));
  }
  return shader;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
  if (program_) glDeleteProgram(program_);
}

engine::Result<void> ShaderProgram::build(const char* vertex_source, const char* fragment_source) {
  const auto vs = compile(GL_VERTEX_SHADER, vertex_source);
  if (!vs) return vs.failure();
  const auto fs = compile(GL_FRAGMENT_SHADER, fragment_source);
  if (!fs) {
    glDeleteShader(*vs);
    return fs.failure();
  }
  program_ = glCreateProgram();
  glAttachShader(program_, *vs);
  glAttachShader(program_, *fs);
  glLinkProgram(program_);
  // Attached shaders are only marked here and live until the program is deleted, so this suits a
  // failed link too.
  glDeleteShader(*vs);
  glDeleteShader(*fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    std::string log = info_log(program_, true);
    glDeleteProgram(program_);
    // With 0 here the destructor does not delete the program again.
    program_ = 0;
    return engine::fail(std::move(log));
  }
  return {};
}

}  // namespace render
