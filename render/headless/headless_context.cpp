/*
 * Opens an OpenGL ES context with no window behind it and hands it out as an owning object.
 * create() goes from display to config to context to current, and a refusal at the last two steps
 * first undoes what was made. Because no EGL surface is attached, drawing needs a framebuffer
 * object of the caller's own. The queries read whichever context is current on the thread, so
 * make_current() comes first if another has taken its place.
 */
#include "render/headless/headless_context.hpp"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <fmt/format.h>

#include <algorithm>

#include "render/gl.hpp"

namespace render {

engine::Result<std::unique_ptr<HeadlessContext>> HeadlessContext::create() {
  // Without a display, eglGetDisplay(EGL_DEFAULT_DISPLAY) fails: ask for Mesa's surfaceless
  // platform by name.
  const auto get_platform_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!get_platform_display) {
    return engine::fail("EGL has no eglGetPlatformDisplayEXT");
  }
  EGLDisplay display =
      get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0;
  EGLint minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
    return engine::fail(
        fmt::format("no surfaceless EGL display (EGL error 0x{:x})", eglGetError()));
  }
  const EGLint config_attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  eglChooseConfig(display, config_attributes, &config, 1, &configs);
  eglBindAPI(EGL_OPENGL_ES_API);
  const EGLint context_attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                       EGL_NONE};
  // No matching config is not a failure: the context is then asked for without one, which suits a
  // context that draws to no EGL surface.
  EGLContext context = eglCreateContext(display, configs > 0 ? config : EGL_NO_CONFIG_KHR,
                                        EGL_NO_CONTEXT, context_attributes);
  if (context == EGL_NO_CONTEXT) {
    // Read before the clean-up, whose own EGL calls would replace the error code.
    const EGLint error = eglGetError();
    eglTerminate(display);
    return engine::fail(fmt::format("no OpenGL ES 3.0 context (EGL error 0x{:x})", error));
  }
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    const EGLint error = eglGetError();
    eglDestroyContext(display, context);
    eglTerminate(display);
    return engine::fail(
        fmt::format("the context cannot be made current (EGL error 0x{:x})", error));
  }
  // The constructor is private, so std::make_unique cannot reach it. From here on the destructor
  // owns the context's release.
  std::unique_ptr<HeadlessContext> made(new HeadlessContext());
  made->display_ = display;
  made->context_ = context;
  return made;
}

HeadlessContext::~HeadlessContext() {
  // EGL puts off destroying a context that is still current, so it is released from this thread
  // first.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display_, context_);
  // The display stays initialised: terminating it unloads the driver, and the leak checker then
  // cannot tell the driver's own allocations from ours.
}

bool HeadlessContext::make_current() {
  return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

std::string HeadlessContext::renderer_name() const {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
}

int HeadlessContext::largest_picture_side() const {
  GLint renderbuffer = 0;
  GLint texture = 0;
  GLint viewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  // The least limit bounds both sides: 16384, 8192 and a viewport of 16384 × 16384 give 8192.
  return std::min({renderbuffer, texture, viewport[0], viewport[1]});
}

}  // namespace render
