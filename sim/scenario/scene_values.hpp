// The running scene as a scenario reaches it: objects by path ("camera" is the main camera's
// object), components by "path#Type", values read as text, and settings and transforms
// written while it runs.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "loader/format/setting_parsers.hpp"
#include "sim/scenario/scenario.hpp"

namespace sim {

/// The object at `path`, or the main camera's object for "camera".
engine::Result<engine::SceneObject*> object_at(const engine::Scene& scene, std::string_view path);

/// The component "path#Type" (or "path#Type[n]").
engine::Result<engine::Component*> component_at(const engine::Scene& scene, std::string_view ref);

/// True for the transform properties a scenario reads and writes.
bool is_transform_member(std::string_view member);

/// The value `ref` names, in its readable form ("1.5", "(0, 1, 0)", "Canvas/Play"); refused
/// when there is no such object, component or member. Every component has the member
/// "enabled", its own enabled flag, unless it declares one of that name.
engine::Result<std::string> read_value(const engine::Scene& scene, const ValueRef& ref);

/// Sets a transform property ("position", "rotation" in degrees...) of an object.
engine::Result<void> write_transform(engine::SceneObject& object, std::string_view member,
                                     engine::Vec3 value);

/// Reads values for the scene file parsers from the running scene, so that a scenario's call
/// arguments and settings are read exactly as a scene file's are.
class LiveContext final : public loader::ParseContext {
 public:
  explicit LiveContext(engine::Scene& scene) : scene_(scene) {}
  engine::Result<engine::SceneObject*> object(std::string_view path) override;
  engine::Result<engine::Component*> component(std::string_view ref) override;
  const loader::Json* asset(std::string_view, std::string_view) override { return nullptr; }
  std::filesystem::path asset_file(std::string_view path) override { return path; }
  std::optional<engine::SettingValue>& made_from(const loader::Json& asset) override {
    return made_[&asset];
  }
  engine::Log& log() override;

 private:
  engine::Scene& scene_;
  std::map<const loader::Json*, std::optional<engine::SettingValue>> made_;
};

}  // namespace sim
