#include "content/component_ref.hpp"

#include <fmt/format.h>

#include <charconv>

#include "engine/core/registry.hpp"

namespace content {

engine::Component* component_on(const engine::SceneObject& object, std::string_view type_ref,
                                std::string& why) {
  std::string_view type = type_ref;
  std::size_t nth = 0;
  if (const std::size_t bracket = type.find('['); bracket != std::string_view::npos) {
    const std::string_view digits = type.substr(bracket + 1, type.size() - bracket - 2);
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, nth);
    if (!type.ends_with(']') || digits.empty() || digits.size() > 6 || error != std::errc() ||
        stop != end) {
      why = fmt::format("\"{}\" has a malformed index", type_ref);
      return nullptr;
    }
    type = type.substr(0, bracket);
  }
  const engine::TypeInfo* info = engine::Registry::shared().find(type);
  if (!info) {
    why = fmt::format("unknown component type \"{}\"", type);
    return nullptr;
  }
  for (std::size_t i = 0; i < object.component_count(); ++i) {
    engine::Component& c = object.component(i);
    if (!c.is_destroyed() && info->is_instance(c) && nth-- == 0) return &c;
  }
  why = fmt::format("\"{}\" has no such {} component", object.path(), type);
  return nullptr;
}

}  // namespace content
