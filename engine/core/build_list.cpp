/*
 * Keeps scenes in a vector where the build index is the position; names are searched linearly,
 * first match winning.
 */
#include "engine/core/build_list.hpp"

namespace engine {

int BuildList::add(std::string name, SceneRecipe recipe) {
  const int index = static_cast<int>(entries_.size());
  entries_.push_back(Entry{index, std::move(name), std::move(recipe)});
  return index;
}

// The result points into the vector, so a later add() can leave it dangling.
const BuildList::Entry* BuildList::find(int index) const {
  if (index < 0 || index >= size()) return nullptr;
  return &entries_[static_cast<std::size_t>(index)];
}

const BuildList::Entry* BuildList::find(std::string_view name) const {
  for (const Entry& e : entries_)
    if (e.name == name) return &e;
  return nullptr;
}

}  // namespace engine
