// The page's running parts, for what else the page's module is built with (its test build's
// probes, web/test_probes.cpp) to look at. Each is null until main() has made it, and stays
// null when it could not be made.
#pragma once

namespace render {
class Renderer;
}

namespace web {
class WebApp;
class WebSound;

namespace page {

WebApp* app();
render::Renderer* renderer();
WebSound* sound();

/// Runs one frame of the app and draws it over a viewport of `width` × `height` pixels at
/// (`x`, `y`) of the bound framebuffer, the page's own frames and a WebXR session's alike;
/// `see_through`: the session's own camera picture shows behind it (no backdrop).
void run_frame(int width, int height, int x, int y, bool see_through);

}  // namespace page
}  // namespace web
