/*
 * Resolves a written component reference in two steps: a regular expression splits the text into
 * path, type and index, then the object found for the path is searched for the matching component.
 * The caller supplies the path look-up as a function. Whichever step fails sets `why` and ends in
 * null.
 */
#include "content/component_ref.hpp"

#include <fmt/format.h>

#include <charconv>
#include <regex>

#include "engine/core/registry.hpp"

namespace content {

bool parse_component_ref(std::string_view text, ComponentRef& out, std::string& why) {
  static const std::regex form(component_ref_pattern, std::regex::ECMAScript);
  std::match_results<std::string_view::const_iterator> parts;
  if (!std::regex_match(text.begin(), text.end(), parts, form)) {
    why = fmt::format(
        "\"{}\" is not a component reference (write \"path#Type\" or "
        "\"path#Type[n]\")",
        text);
    return false;
  }
  out.path = parts[1].str();
  out.type = parts[2].str();
  out.index = 0;
  // Without "[n]" the third group is unmatched and has no character to point at, so the index
  // stays 0.
  if (parts[3].matched)
    std::from_chars(&*parts[3].first, &*parts[3].first + parts[3].length(), out.index);
  return true;
}

engine::Component* component_on(const engine::SceneObject& object, const ComponentRef& ref,
                                std::string& why) {
  const engine::TypeInfo* info = engine::Registry::shared().find(ref.type);
  if (!info) {
    why = fmt::format("unknown component type \"{}\"", ref.type);
    return nullptr;
  }
  std::size_t nth = ref.index;
  for (std::size_t i = 0; i < object.component_count(); ++i) {
    engine::Component& c = object.component(i);
    // The count drops only on a live component of the type. For "[1]" the first match sees 1 and
    // lowers it to 0, and the second sees 0 and is returned.
    if (!c.is_destroyed() && info->is_instance(c) && nth-- == 0) return &c;
  }
  why = fmt::format("\"{}\" has no such {} component", object.path(), ref.type);
  return nullptr;
}

engine::Component* find_component(std::string_view text, const ObjectFinder& find,
                                  std::string& why) {
  ComponentRef ref;
  if (!parse_component_ref(text, ref, why)) return nullptr;
  engine::SceneObject* object = find(ref.path, why);
  return object ? component_on(*object, ref, why) : nullptr;
}

}  // namespace content
