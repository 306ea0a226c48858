// Decoded asset files shared by every scene of the process: a file is decoded once and handed
// out again while its size and modification time stay the same, so reloading a scene, or
// another scene naming the same picture, costs a lookup.
#pragma once

#include <sys/stat.h>

#include <cstdint>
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
    // One look at the file for its kind, size and time: a scene names the same picture many
    // times, and each look is a call out to JavaScript on the web.
    struct stat seen {};
    if (::stat(file.c_str(), &seen) != 0 || !S_ISREG(seen.st_mode))
      return engine::fail("cannot read the file");
    const auto size = static_cast<std::uintmax_t>(seen.st_size);
    const Time time{static_cast<std::int64_t>(seen.st_mtim.tv_sec),
                    static_cast<std::int64_t>(seen.st_mtim.tv_nsec)};
    const std::string key = file.lexically_normal().generic_string();
    if (auto it = kept_.find(key);
        it != kept_.end() && it->second.size == size && it->second.time == time)
      return it->second.asset;
    engine::Result<Ptr> made = decode(file);
    if (made) kept_[key] = Kept{size, time, *made};
    return made;
  }

 private:
  struct Time {
    std::int64_t seconds;
    std::int64_t nanoseconds;
    bool operator==(const Time&) const = default;
  };
  struct Kept {
    std::uintmax_t size;
    Time time;
    Ptr asset;
  };
  std::map<std::string, Kept> kept_;
};

}  // namespace loader
