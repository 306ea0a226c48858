// An OpenGL ES 3.0 context without any display, for pictures from the simulator and the tests:
// EGL on Mesa's surfaceless platform (software rasterising, no X, no GPU needed). Native only;
// a window or a web page brings its own context to the same renderer.
#pragma once

#include <memory>
#include <string>

#include "engine/core/result.hpp"

namespace render {

class HeadlessContext {
 public:
  /// A context current on this thread; refuses when the machine offers none.
  static engine::Result<std::unique_ptr<HeadlessContext>> create();
  ~HeadlessContext();
  HeadlessContext(const HeadlessContext&) = delete;
  HeadlessContext& operator=(const HeadlessContext&) = delete;

  /// Makes the context current on the calling thread again.
  bool make_current();
  /// The GL renderer's name ("llvmpipe (LLVM 15.0.6, 256 bits)").
  std::string renderer_name() const;
  /// The longest side of a picture the context can draw into and read back (its render
  /// buffers', textures' and viewport's limits, whichever is least).
  int largest_picture_side() const;

 private:
  HeadlessContext() = default;

  void* display_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace render
