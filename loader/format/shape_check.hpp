// The loader's side of a file format: checks a JSON document against its shape before anything
// is built from it, so that the builder reads only values it knows the form of.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/result.hpp"
#include "loader/format/value_shape.hpp"

namespace loader {

/// Told of each item of the lists of one shape as soon as the item is checked, with the key the
/// list sits under ("objects"), so that a loader can build from the item while it is still in
/// the cache.
struct CheckedItems {
  const Shape* list = nullptr;
  std::function<void(std::string_view key, std::size_t index, const Json& item)> checked;
};

/// Checks `value` against `shape`, adding one error for each fault: the file, the place in the
/// document ("objects[0].components[1].settings.value") and the reason. True when none was found.
bool check_value(const Shape& shape, const Json& value, const std::string& file,
                 engine::Errors& errors, const CheckedItems* items = nullptr);

/// The reason a value of `shape` is refused: "expected " + what it wants.
std::string refusal(const Shape& shape);

}  // namespace loader
