// The build list: the scenes the app can load, by build index and by name.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;

/// Fills a staging scene. Returns false (after logging why) to refuse the scene whole.
using SceneRecipe = std::function<bool(Scene&)>;

class BuildList {
 public:
  struct Entry {
    int index;
    std::string name;
    SceneRecipe recipe;
  };

  /// Appends a scene; returns its build index.
  int add(std::string name, SceneRecipe recipe);

  [[nodiscard]] const Entry* find(int index) const;
  [[nodiscard]] const Entry* find(std::string_view name) const;
  int size() const { return static_cast<int>(entries_.size()); }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

}  // namespace engine
