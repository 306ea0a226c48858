#include "content/component_ref.hpp"

#include <fmt/format.h>

#include <charconv>

#include "engine/core/registry.hpp"

namespace content {

namespace {

bool starts_type(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool in_type(char c) {
  return starts_type(c) || (c >= '0' && c <= '9');
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The parts of `text` as component_ref_pattern reads it, matched by hand: a regular expression
// costs more than all the rest of a lookup, and a scenario waiting on a value looks one up every
// frame (in the web build, several times more again).
bool split(std::string_view text, ComponentRef& out) {
  const std::size_t hash = text.find('#');
  if (hash == std::string_view::npos) return false;
  std::size_t i = hash + 1;
  if (i == text.size() || !starts_type(text[i])) return false;
  while (i < text.size() && in_type(text[i])) ++i;
  const std::size_t type_end = i;
  std::size_t index = 0;
  if (i < text.size()) {
    if (text[i] != '[') return false;
    const std::size_t first = ++i;
    while (i < text.size() && is_digit(text[i])) ++i;
    const std::size_t digits = i - first;
    if (digits < 1 || digits > 6 || i + 1 != text.size() || text[i] != ']') return false;
    std::from_chars(text.data() + first, text.data() + i, index);
  }
  out.path = std::string(text.substr(0, hash));
  out.type = std::string(text.substr(hash + 1, type_end - hash - 1));
  out.index = index;
  return true;
}

}  // namespace

bool parse_component_ref(std::string_view text, ComponentRef& out, std::string& why) {
  if (split(text, out)) return true;
  why = fmt::format(
      "\"{}\" is not a component reference (write \"path#Type\" or "
      "\"path#Type[n]\")",
      text);
  return false;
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
