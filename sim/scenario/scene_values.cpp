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

engine::SceneObject* object_at(const engine::Scene& scene, std::string_view path,
                               std::string& why) {
  if (path == "camera") {
    engine::Camera* camera = engine::Camera::main(scene);
    if (!camera) why = "the scene has no main camera that is shown";
    return camera ? &camera->object() : nullptr;
  }
  engine::SceneObject* o = scene.find(path);
  if (!o) why = fmt::format("no object at \"{}\"", path);
  return o;
}

engine::Component* component_at(const engine::Scene& scene, std::string_view ref,
                                std::string& why) {
  return loader::find_component(
      ref,
      [&scene](std::string_view path, std::string& reason) {
        return object_at(scene, path, reason);
      },
      why);
}

bool is_transform_member(std::string_view m) {
  return m == "position" || m == "localPosition" || m == "rotation" || m == "localRotation" ||
         m == "scale";
}

namespace {

// Part `part` of a vector's readable form "(1, 2.5, 0)", as a number's: "2.5" for part 1.
bool part_of(std::string& value, int part, std::string& why) {
  if (value.size() < 2 || value.front() != '(' || value.back() != ')') {
    why = fmt::format("{} is not a vector", value);
    return false;
  }
  std::size_t start = 1;
  for (int i = 0; i < part; ++i) {
    start = value.find(',', start);
    if (start == std::string::npos) {
      why = fmt::format("{} has no part {}", value, "xyzw"[part]);
      return false;
    }
    ++start;
  }
  std::size_t end = value.find(',', start);
  if (end == std::string::npos) end = value.size() - 1;
  std::string text = value.substr(start, end - start);
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  value = text;
  return true;
}

bool read_whole_value(const engine::Scene& scene, const ValueRef& ref, std::string& out,
                      std::string& why) {
  if (ref.component.empty()) {
    engine::SceneObject* o = object_at(scene, ref.path, why);
    if (!o) return false;
    const engine::Transform& t = o->transform();
    if (ref.member == "position")
      out = vector_text(t.position());
    else if (ref.member == "localPosition")
      out = vector_text(t.local_position());
    else if (ref.member == "rotation")
      out = vector_text(glm::degrees(glm::eulerAngles(t.rotation())));
    else if (ref.member == "localRotation")
      out = vector_text(glm::degrees(glm::eulerAngles(t.local_rotation())));
    else if (ref.member == "scale")
      out = vector_text(t.local_scale());
    else
      return why = fmt::format("\"{}\" is not a transform property", ref.member), false;
    return true;
  }
  engine::Component* c = component_at(scene, ref.path + "#" + ref.component, why);
  if (!c) return false;
  const engine::TypeInfo* info = engine::Registry::shared().find(*c);
  const engine::SettingInfo* s = info ? info->setting(ref.member) : nullptr;
  if (!s && ref.member == "enabled") {
    out = c->enabled() ? "true" : "false";
    return true;
  }
  if (!s || !s->describe) {
    why = fmt::format("{} has no setting or field \"{}\"", c->type_name(), ref.member);
    return false;
  }
  out = s->describe(*c);
  return true;
}

}  // namespace

bool read_value(const engine::Scene& scene, const ValueRef& ref, std::string& out,
                std::string& why) {
  if (!read_whole_value(scene, ref, out, why)) return false;
  return ref.part < 0 || part_of(out, ref.part, why);
}

bool write_transform(engine::SceneObject& object, std::string_view member, engine::Vec3 value,
                     std::string& why) {
  engine::Transform& t = object.transform();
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
  if (!ok) why = fmt::format("the {} {} was refused", member, vector_text(value));
  return ok;
}

engine::SceneObject* LiveContext::object(std::string_view path, std::string& why) {
  return object_at(scene_, path, why);
}

engine::Component* LiveContext::component(std::string_view ref, std::string& why) {
  return component_at(scene_, ref, why);
}

engine::Log& LiveContext::log() {
  return scene_.world().log();
}

}  // namespace sim
