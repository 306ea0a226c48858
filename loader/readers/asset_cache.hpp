// Decoded asset files shared by every scene of the process: a file is decoded once and handed
// out again while its size and modification time stay the same, so reloading a scene, or
// another scene naming the same picture, costs a lookup.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/result.hpp"

namespace loader {

template <class T>
class AssetCache {
 public:
  using Ptr = std::shared_ptr<const T>;
  /// Decodes a file: the asset, or why it cannot be used.
  using Decode = std::function<engine::Result<Ptr>(const std::filesystem::path&)>;

  /// The asset of `file`, decoded now unless a decoded copy of the same file is kept.
  engine::Result<Ptr> get(const std::filesystem::path& file, const Decode& decode) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return engine::fail("cannot read the file");
    const auto time = std::filesystem::last_write_time(file, ec);
    const std::string key = file.lexically_normal().generic_string();
    if (auto it = kept_.find(key);
        it != kept_.end() && !ec && it->second.size == size && it->second.time == time)
      return it->second.asset;
    engine::Result<Ptr> made = decode(file);
    if (made) kept_[key] = Kept{size, time, *made};
    return made;
  }

 private:
  struct Kept {
    std::uintmax_t size;
    std::filesystem::file_time_type time;
    Ptr asset;
  };
  std::map<std::string, Kept> kept_;
};

}  // namespace loader
