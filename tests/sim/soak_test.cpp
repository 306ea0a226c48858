// A soak: a thousand scene loads through every demo scene, each cut short while its timed
// sequences, tracking subscriptions and one-shot sounds are still running. Whatever a scene
// leaves behind would pile up load after load; memory after the last load must stay within a
// few percent of memory after the first round.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>

#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "host/content_folder.hpp"
#include "host/register_everything.hpp"
#include "host/world_setup.hpp"
#include "loader/build_list_file.hpp"
#include "xr/location_tracking_service.hpp"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLINTH_SOAK_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PLINTH_SOAK_UNDER_ASAN 1
#endif
#ifdef PLINTH_SOAK_UNDER_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace {

std::size_t allocated_bytes() {
#ifdef PLINTH_SOAK_UNDER_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

void press(engine::World& world, std::string_view path) {
  engine::SceneObject* o = world.scene()->find(path);
  ASSERT_NE(o, nullptr) << path;
  engine::Button* b = o->get<engine::Button>();
  ASSERT_NE(b, nullptr) << path;
  b->press();
}

// One visit of a scene, left while things are still in flight.
void visit(engine::World& world, const std::string& scene) {
  const std::string name = world.scene()->name();
  if (name == "Home") {
    press(world, "Canvas/PanelPresentation/ContactButton");
  } else if (name == "Map") {
    press(world, "CanvasMap/MapFrame/MapImage/PinCathedral");
  } else if (name == "OldHarbour" || name == "Cathedral") {
    xr::LocationTrackingService* service = xr::LocationTrackingService::find(*world.scene());
    ASSERT_NE(service, nullptr);
    for (xr::ARLocation* l : service->locations()) service->set_visible(*l, true);
    world.step_seconds(1.2);  // found; the sculptures are ready
    press(world, "Overlay/FindButton");
    press(world, "Overlay/PlayButton");  // sequences and one-shots start
    world.step_seconds(0.5);
    for (xr::ARLocation* l : service->locations()) service->set_visible(*l, false);
    world.step_seconds(0.3);  // the restart of tracking is running
  } else if (name == "Gallery") {
    press(world, "GalleryCanvas/HorseButton");
    press(world, "GalleryCanvas/PlayButton");
    press(world, "GalleryCanvas/MusicButton");
    world.step_seconds(0.5);
  }
  world.load_scene(scene);
  world.step();
}

TEST(Soak, AThousandLoadsLeaveMemoryWhereTheFirstRoundLeftIt) {
  host::register_everything();
  loader::BuildListFile list;
  const auto content = host::find_content_folder();
  ASSERT_TRUE(content) << content.error().message;
  ASSERT_TRUE(host::check_content(content->folder, list).empty());
  host::Options options;
  options.fps = 20;
  auto world = host::make_world(options, list);
  ASSERT_TRUE(world->start(0));
  world->step();

  std::size_t after_first_round = 0;
  for (int i = 0; i < 1000; ++i) {
    const auto& entry = list.scenes[static_cast<std::size_t>(i) % list.scenes.size()];
    visit(*world, entry.name);
    ASSERT_EQ(world->scene()->name(), entry.name);
    if (i == static_cast<int>(2 * list.scenes.size()) - 1) after_first_round = allocated_bytes();
  }
  const std::size_t after_last = allocated_bytes();
  // URLs handed to the system are the one record a run keeps; a thousand short lines at most.
  const std::size_t kept_urls = world->opened_urls().size() * 200;
  EXPECT_LE(after_last, after_first_round + after_first_round / 20 + kept_urls)
      << "after the first rounds: " << after_first_round
      << " bytes, after the last load: " << after_last;
}

}  // namespace
