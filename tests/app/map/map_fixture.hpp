// What the map and home tests share: a world with the engine's and the map's types registered,
// the consent flag put back to a fresh start around every test, and small scene helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/map/map_types.hpp"
#include "engine/core/binding.hpp"
#include "engine/core/scene.hpp"
#include "engine/engine_types.hpp"
#include "engine/ui/button.hpp"
#include "tests/support/test_world.hpp"

namespace maptest {

using engine::Binding;
using engine::Button;
using engine::SceneObject;
using ObjectRef = engine::Ref<engine::SceneObject>;

class MapTest : public ::testing::Test {
 protected:
  MapTest() {
    engine::register_engine_types();
    app::register_map_types();
  }

  test::TestWorld w;
};

/// A button on its own object whose press runs `bindings`.
inline Button& add_button(engine::Scene& s, std::string name, std::vector<Binding> bindings,
                          SceneObject* parent = nullptr) {
  auto& button = s.create_object(std::move(name), parent).add<Button>();
  button.on_press() = std::move(bindings);
  return button;
}

/// The names of the objects at `paths` whose own active flag is on, in the order given.
inline std::vector<std::string> shown(engine::Scene& s, const std::vector<std::string>& paths) {
  std::vector<std::string> out;
  for (const std::string& p : paths) {
    SceneObject* o = s.find(p);
    if (o && o->active_self()) out.push_back(o->name());
  }
  return out;
}

using Names = std::vector<std::string>;

}  // namespace maptest
