// A small world for tests: a build list filled from lambdas, a log that keeps every line, and
// frame stepping by count or by seconds.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"

namespace test {

class TestWorld {
 public:
  explicit TestWorld(std::uint32_t seed = 1) : world(seed), log(world.log()) {}

  /// Adds a scene to the build list; returns its build index.
  int add_scene(std::string name, std::function<void(engine::Scene&)> build) {
    return world.build_list().add(std::move(name), [build = std::move(build)](engine::Scene& s) {
      build(s);
      return true;
    });
  }

  /// Adds a scene and starts the world in it.
  engine::Scene& start_with(std::function<void(engine::Scene&)> build) {
    const int index =
        add_scene("Scene" + std::to_string(world.build_list().size()), std::move(build));
    EXPECT_TRUE(world.start(index));
    return *world.scene();
  }

  engine::Scene& scene() { return *world.scene(); }
  engine::SceneObject& object(std::string_view path) { return *world.scene()->find(path); }
  template <class T>
  T& get(std::string_view path) {
    return *object(path).get<T>();
  }

  void step(int frames = 1) { world.step_frames(frames); }
  void step_seconds(double seconds) { world.step_seconds(seconds); }
  double time() const { return world.clock().time(); }

  engine::World world;
  engine::MemoryLog log;
};

}  // namespace test
