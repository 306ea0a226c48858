// A random visitor of the demo content: the input is a stream of three-byte commands (presses
// of a shown button, taps, drags, pinches, tracking found and lost, time-scale changes, scene
// loads, waits) applied to the app as plinth runs it, from the home scene on. After every frame
// the app's invariants must hold; the first that fails aborts, and the sanitizers catch any
// reference to a destroyed object that is dereferenced.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "app/ar/animated_arrow.hpp"
#include "app/ar/ar_overlay.hpp"
#include "app/gallery/camera_control.hpp"
#include "app/gallery/sculpt_manager.hpp"
#include "app/map/canva_manager.hpp"
#include "app/map/canva_manager_map.hpp"
#include "app/map/panel_manager.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/progress_bar.hpp"
#include "host/content_folder.hpp"
#include "host/register_everything.hpp"
#include "host/world_setup.hpp"
#include "xr/location_tracking_service.hpp"

namespace {

loader::BuildListFile demo;

/// Frames one input may run, so that every input stays quick.
constexpr int max_frames = 2000;

[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "random visitor: %s\n", what);
  std::abort();
}

// A word "nan" or "inf" in a log line: a number gone bad reached the visitor's eyes.
bool shows_bad_number(std::string_view text) {
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  for (std::string_view bad : {"nan", "inf"}) {
    for (std::size_t at = text.find(bad); at != std::string_view::npos;
         at = text.find(bad, at + 1)) {
      const bool starts = at == 0 || !letter(text[at - 1]);
      const std::size_t end = at + bad.size();
      const bool ends =
          end == text.size() || !letter(text[end]) || text.substr(end).starts_with("inity");
      if (starts && ends) return true;
    }
  }
  return false;
}

template <class T>
void expect_slot_empty_or_live(const app::InstanceSlot<T>& slot, const engine::Scene& scene) {
  const T* held = slot.get();
  if (held && (held->is_destroyed() || &held->scene() != &scene))
    broken("a single-instance slot holds a component that is not live in the scene");
}

void check(const engine::World& world) {
  const engine::Scene* scene = world.scene();
  if (!scene) broken("no scene runs");
  int arrows_shown = 0;
  for (auto* arrow : scene->find_all<Com::quarnik::UI::AnimatedArrow>())
    arrows_shown += arrow->object().active_in_hierarchy();
  if (arrows_shown > 1) broken("more than one direction arrow is shown");
  for (auto* bar : scene->find_all<engine::ProgressBar>(/*include_inactive=*/true)) {
    if (!(bar->value() >= 0.0f && bar->value() <= 1.0f)) broken("a progress bar left 0..1");
  }
  for (auto* camera : scene->find_all<engine::Camera>(/*include_inactive=*/true)) {
    if (!(std::isfinite(camera->orthographic_size()) && camera->orthographic_size() > 0.0f) ||
        !std::isfinite(camera->vertical_field_of_view()))
      broken("a camera size is not a usable number");
  }
  std::vector<const engine::SceneObject*> todo;
  for (std::size_t i = 0; i < scene->root_count(); ++i) todo.push_back(&scene->root(i));
  while (!todo.empty()) {
    const engine::SceneObject* o = todo.back();
    todo.pop_back();
    const engine::Transform& t = o->transform();
    if (!engine::is_finite(t.position()) || !engine::is_finite(t.rotation()) ||
        !engine::is_finite(t.local_scale()))
      broken("a transform is not finite");
    for (std::size_t i = 0; i < o->child_count(); ++i) todo.push_back(&o->child(i));
  }
  expect_slot_empty_or_live(Com::quarnik::UI::AROverlay::instance, *scene);
  expect_slot_empty_or_live(app::CameraControl::instance, *scene);
  expect_slot_empty_or_live(app::SculptManager::instance, *scene);
  expect_slot_empty_or_live(app::PanelManager::instance, *scene);
  expect_slot_empty_or_live(app::CanvaManager::instance, *scene);
  expect_slot_empty_or_live(app::CanvaManagerMap::instance, *scene);
}

class Visit {
 public:
  Visit() : world_(host::make_world(host::Options{}, demo)) {
    world_->log().attach([](const engine::LogLine& line) {
      if (shows_bad_number(line.text)) broken("a log line shows a bad number");
    });
  }

  bool start() { return world_->start(0); }
  bool out_of_frames() const { return frames_ >= max_frames; }

  void frame(int n = 1) {
    for (int i = 0; i < n && frames_ < max_frames; ++i, ++frames_) {
      world_->step();
      check(*world_);
    }
  }

  // One command: `kind` picks what, `a` and `b` say where or how much.
  void run(std::uint8_t kind, std::uint8_t a, std::uint8_t b) {
    engine::World& w = *world_;
    engine::Input& in = w.input();
    const engine::Vec2 screen = w.screen_size();
    const engine::Vec2 at{screen.x * a / 255.0f, screen.y * b / 255.0f};
    switch (kind % 9) {
      case 0: {  // press a shown button, as its binding would be run by a tap on it
        auto buttons = w.scene()->find_all<engine::Button>();
        if (!buttons.empty()) buttons[a % buttons.size()]->press();
        frame();
        break;
      }
      case 1:  // tap
        in.press(1, at);
        frame();
        in.release(1);
        frame();
        break;
      case 2: {  // drag towards the screen's centre over five frames
        in.press(1, at);
        frame();
        for (int i = 1; i <= 5; ++i) {
          in.move(1, at + (screen * 0.5f - at) * (static_cast<float>(i) / 5.0f));
          frame();
        }
        in.release(1);
        frame();
        break;
      }
      case 3: {  // pinch about the centre, from a to b pixels apart (0: both on one point)
        const engine::Vec2 c = screen * 0.5f;
        auto place = [&](float half, bool down) {
          const engine::Vec2 p0 = c - engine::Vec2(half, 0.0f);
          const engine::Vec2 p1 = c + engine::Vec2(half, 0.0f);
          if (down) {
            in.press(2, p0);
            in.press(3, p1);
          } else {
            in.move(2, p0);
            in.move(3, p1);
          }
        };
        place(a * 2.0f, true);
        frame();
        for (int i = 1; i <= 5; ++i) {
          place((a + (b - a) * (static_cast<float>(i) / 5.0f)) * 2.0f, false);
          frame();
        }
        in.release(2);
        in.release(3);
        frame();
        break;
      }
      case 4:
      case 5:
        if (auto* service = xr::LocationTrackingService::find(*w.scene())) {
          auto locations = service->locations();
          if (!locations.empty())
            service->set_visible(*locations[a % locations.size()], kind % 9 == 4);
        }
        frame();
        break;
      case 6: {
        static constexpr double scales[] = {0.0, 0.5, 1.0, 2.0};
        w.clock().set_time_scale(scales[a % 4], w.log());
        frame();
        break;
      }
      case 7:
        w.load_scene(a % w.build_list().size());
        frame();
        break;
      default:
        frame(1 + a % 120);
        break;
    }
  }

 private:
  std::unique_ptr<engine::World> world_;
  int frames_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  host::register_everything();
  const engine::Errors errors = host::check_content(host::default_content_folder(), demo);
  if (!errors.empty()) {
    for (const engine::Error& e : errors) std::fprintf(stderr, "%s\n", e.text().c_str());
    broken("the demo content does not load");
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Visit visit;
  if (!visit.start()) broken("the home scene does not load");
  visit.frame();
  for (std::size_t i = 0; i < size && !visit.out_of_frames(); i += 3) {
    visit.run(data[i], i + 1 < size ? data[i + 1] : 0, i + 2 < size ? data[i + 2] : 0);
  }
  return 0;
}
