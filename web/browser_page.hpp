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

}  // namespace page
}  // namespace web
