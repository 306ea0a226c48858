// render::HeadlessContext for the web build: a GL context without a display needs EGL on Mesa,
// which neither node nor a browser offers (a page brings its own WebGL2 context). So none can
// be made, and plinth under node says why when asked for pictures.
#include "render/headless/headless_context.hpp"

namespace render {

engine::Result<std::unique_ptr<HeadlessContext>> HeadlessContext::create() {
  return engine::fail(
      "the web build has no GL context without a page; run the native plinth for pictures");
}

HeadlessContext::~HeadlessContext() = default;

bool HeadlessContext::make_current() {
  return display_ != nullptr && context_ != nullptr;  // never: none is ever made
}

std::string HeadlessContext::renderer_name() const {
  return {};
}

int HeadlessContext::largest_picture_side() const {
  return 0;
}

}  // namespace render
