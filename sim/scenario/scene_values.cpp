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

bool read_value(const engine::Scene& scene, const ValueRef& ref, std::string& out,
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
