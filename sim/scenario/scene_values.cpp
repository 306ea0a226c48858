/*
 * Resolves the objects and components a scenario names in a running scene, reads their values as
 * text and writes transforms. Reading goes from read_value to read_whole_value, which takes a
 * transform property or a component's setting, and then to part_of when a single part is asked
 * for. Failures travel back in the Result with a sentence that says what was not found, so callers
 * test it before they use the value. LiveContext offers the same lookups to the loader's parsers.
 */
#include "sim/scenario/scene_values.hpp"

#include <fmt/format.h>

#include "engine/camera/camera.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "loader/format/component_ref.hpp"

namespace sim {

namespace {

std::string vector_text(engine::Vec3 v) {
  return engine::detail::describe_value(v);
}

}  // namespace

engine::Result<engine::SceneObject*> object_at(const engine::Scene& scene, std::string_view path) {
  // The word is taken before the scene is searched, so an object whose path is exactly "camera"
  // cannot be reached by that path.
  if (path == "camera") {
    engine::Camera* camera = engine::Camera::main(scene);
    if (!camera) return engine::fail("the scene has no main camera that is shown");
    return &camera->object();
  }
  engine::SceneObject* o = scene.find(path);
  if (!o) return engine::fail(fmt::format("no object at \"{}\"", path));
  return o;
}

engine::Result<engine::Component*> component_at(const engine::Scene& scene, std::string_view ref) {
  // Handing object_at to the loader's lookup is what lets "camera#Type" work like any other path.
  return loader::find_component(ref,
                                [&scene](std::string_view path) { return object_at(scene, path); });
}

bool is_transform_member(std::string_view m) {
  return m == "position" || m == "localPosition" || m == "rotation" || m == "localRotation" ||
         m == "scale";
}

namespace {

// Part `part` of a vector's readable form "(1, 2.5, 0)", as a number's: "2.5" for part 1.
engine::Result<std::string> part_of(const std::string& value, int part) {
  if (value.size() < 2 || value.front() != '(' || value.back() != ')')
    return engine::fail(fmt::format("{} is not a vector", value));
  std::size_t start = 1;
  // For "(1, 2.5, 0)" and part 2, start moves from 1 to 3 and then to 8, each time just past a
  // comma. No comma is left after that, so the end is the closing parenthesis and " 0" is trimmed
  // to "0".
  for (int i = 0; i < part; ++i) {
    start = value.find(',', start);
    if (start == std::string::npos)
      return engine::fail(fmt::format("{} has no part {}", value, "xyzw"[part]));
    ++start;
  }
  std::size_t end = value.find(',', start);
  if (end == std::string::npos) end = value.size() - 1;
  std::string text = value.substr(start, end - start);
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

engine::Result<std::string> read_whole_value(const engine::Scene& scene, const ValueRef& ref) {
  if (ref.component.empty()) {
    auto o = object_at(scene, ref.path);
    if (!o) return o.failure();
    const engine::Transform& t = (*o)->transform();
    if (ref.member == "position") return vector_text(t.position());
    if (ref.member == "localPosition") return vector_text(t.local_position());
    // Euler angles are not unique: a turn written as (0, 120, 0) reads back with about 60 in the
    // middle and 180, of either sign, around it. Whole rotations are therefore compared as
    // ValueKind::rotation, not part by part.
    if (ref.member == "rotation") return vector_text(glm::degrees(glm::eulerAngles(t.rotation())));
    if (ref.member == "localRotation")
      return vector_text(glm::degrees(glm::eulerAngles(t.local_rotation())));
    if (ref.member == "scale") return vector_text(t.local_scale());
    return engine::fail(fmt::format("\"{}\" is not a transform property", ref.member));
  }
  auto found = component_at(scene, ref.path + "#" + ref.component);
  if (!found) return found.failure();
  engine::Component* c = *found;
  const engine::TypeInfo* info = engine::Registry::shared().find(*c);
  const engine::SettingInfo* s = info ? info->setting(ref.member) : nullptr;
  // A setting the type declares under this name wins; the component's own flag answers only when
  // there is none, even for a type the registry does not know.
  if (!s && ref.member == "enabled") return std::string(c->enabled() ? "true" : "false");
  if (!s || !s->describe)
    return engine::fail(
        fmt::format("{} has no setting or field \"{}\"", c->type_name(), ref.member));
  return s->describe(*c);
}

}  // namespace

engine::Result<std::string> read_value(const engine::Scene& scene, const ValueRef& ref) {
  auto whole = read_whole_value(scene, ref);
  if (!whole || ref.part < 0) return whole;
  return part_of(*whole, ref.part);
}

engine::Result<void> write_transform(engine::SceneObject& object, std::string_view member,
                                     engine::Vec3 value) {
  engine::Transform& t = object.transform();
  // Stays false for a member not listed below, so an unknown name is refused in the same way as a
  // value the transform turns down.
  bool ok = false;
  if (member == "position")
    ok = t.set_position(value);
  else if (member == "localPosition")
    ok = t.set_local_position(value);
  else if (member == "rotation")
    ok = t.set_rotation(engine::Quat(glm::radians(value)));
  else if (member == "localRotation")
    ok = t.set_local_rotation(engine::Quat(glm::radians(value)));
  else if (member == "scale")
    ok = t.set_local_scale(value);
  if (!ok) return engine::fail(fmt::format("the {} {} was refused", member, vector_text(value)));
  return {};
}

engine::Result<engine::SceneObject*> LiveContext::object(std::string_view path) {
  return object_at(scene_, path);
}

engine::Result<engine::Component*> LiveContext::component(std::string_view ref) {
  return component_at(scene_, ref);
}

engine::Log& LiveContext::log() {
  return scene_.world().log();
}

}  // namespace sim
