#include "desktop/screen_shot.hpp"

#include <GLES3/gl3.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "desktop/scene_view.hpp"
#include "engine/core/world.hpp"

namespace desktop {

namespace {

// A colour framebuffer of its own, bound while it lives.
class Target {
 public:
  Target(int width, int height) {
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  ~Target() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &colour_);
    glDeleteFramebuffers(1, &framebuffer_);
  }
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
  bool complete() const { return complete_; }

 private:
  GLuint framebuffer_ = 0;
  GLuint colour_ = 0;
  bool complete_ = false;
};

}  // namespace

bool write_shot(SceneView& view, const engine::World& world, const std::string& file,
                std::string& why) {
  const engine::Vec2 screen = world.screen_size();
  const int width = static_cast<int>(std::lround(screen.x));
  const int height = static_cast<int>(std::lround(screen.y));
  GLint window_viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, window_viewport);
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
  {
    Target target(width, height);
    if (!target.complete()) {
      why = "no framebuffer of the screen's size";
      return false;
    }
    glViewport(0, 0, width, height);
    view.draw(world, width, height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  }
  glViewport(window_viewport[0], window_viewport[1], window_viewport[2], window_viewport[3]);
  // A screen is opaque, whatever a view left in its alpha.
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  // GL reads the bottom row first; pictures start at the top.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<unsigned char> line(row);
  for (int y = 0; y < height / 2; ++y) {
    unsigned char* a = pixels.data() + static_cast<std::size_t>(y) * row;
    unsigned char* b = pixels.data() + static_cast<std::size_t>(height - 1 - y) * row;
    std::memcpy(line.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, line.data(), row);
  }
  if (!stbi_write_png(file.c_str(), width, height, 4, pixels.data(), static_cast<int>(row))) {
    why = "cannot write " + file;
    return false;
  }
  return true;
}

}  // namespace desktop
