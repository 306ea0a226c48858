/*
 * Generates the models, pictures, sounds and readme in memory, then writes them to a directory or
 * compares them with one. generate_assets builds the list that write_assets and compare_assets
 * take. Both treat it as the full content of the generated folders: a file there that is not in
 * the list is deleted by the one and reported by the other. model_previews is a separate path
 * whose pictures do not join that list.
 */
#include "content/tools/asset_generator/asset_set.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "content/tools/asset_generator/glb_writer.hpp"
#include "content/tools/asset_generator/pictures.hpp"
#include "content/tools/asset_generator/preview.hpp"
#include "content/tools/asset_generator/readme.hpp"
#include "content/tools/asset_generator/sculptures.hpp"
#include "content/tools/asset_generator/sound_recipes.hpp"

namespace assetgen {
namespace {

// Adding a folder here makes write_assets delete everything in it that was not generated.
// Generated files outside these folders are still written and compared, but leftovers there go
// unnoticed.
const char* const generated_folders[] = {"models", "images", "sounds"};

// Two clips give text such as "idle 2 s, wave 1.5 s"; no clips give an empty string.
std::string clip_list(const AuthoredSculpture& s) {
  std::string out;
  for (const AuthoredClip& c : s.clips) {
    out += fmt::format("{}{} {} s", out.empty() ? "" : ", ", c.name, c.length);
  }
  return out;
}

// `ok` tells a file that cannot be opened from an empty one, since both give no bytes.
std::vector<std::uint8_t> read_file(const std::filesystem::path& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::vector<GeneratedFile> generate_assets(const AuthoredContent& content) {
  std::vector<GeneratedFile> files;
  std::vector<AuthoredSculpture> all = content.sculptures;
  all.insert(all.end(), content.still.begin(), content.still.end());
  for (const AuthoredSculpture& s : all) {
    const SculptureModel model = build_sculpture(s);
    const auto [low, high] = model.figure.rest_extent();
    files.push_back({"models/" + s.name + ".glb", write_glb(model.figure), model.what,
                     s.clips.empty() ? fmt::format("{:.2f} m tall, still ({})", high - low, s.scene)
                                     : fmt::format("{:.2f} m tall; clips {} ({})", high - low,
                                                   clip_list(s), s.scene)});
  }
  for (GeneratedFile& f : draw_pictures(content)) files.push_back(std::move(f));
  for (const AuthoredSound& s : content.sounds) files.push_back(synthesise_sound(s));
  // This has to stay last: the readme is made from the files listed so far.
  files.push_back(readme(files));
  return files;
}

bool write_assets(const std::vector<GeneratedFile>& files, const std::filesystem::path& out_dir,
                  std::string& error) {
  std::set<std::filesystem::path> written;
  for (const GeneratedFile& f : files) {
    const std::filesystem::path path = out_dir / f.path;
    std::error_code ec;
    // An error here is not examined, because the stream then fails to open and the check below
    // reports it.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(f.bytes.data()),
              static_cast<std::streamsize>(f.bytes.size()));
    // Stopping here skips the removal of stale files, but those already written stay.
    if (!out) {
      error = path.string() + ": cannot be written";
      return false;
    }
    // Normalised on both sides, so that "out/./models/a.glb" and "out/models/a.glb" count as the
    // same file.
    written.insert(path.lexically_normal());
  }
  for (const char* folder : generated_folders) {
    std::error_code ec;
    // Collected first and removed after the walk, so that the directory does not change under the
    // iterator.
    std::vector<std::filesystem::path> stale;
    // With an error code, a missing folder yields an empty walk instead of an exception.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out_dir / folder, ec)) {
      if (entry.is_regular_file() && !written.contains(entry.path().lexically_normal())) {
        stale.push_back(entry.path());
      }
    }
    for (const auto& path : stale) std::filesystem::remove(path, ec);
  }
  return true;
}

std::vector<std::string> compare_assets(const std::vector<GeneratedFile>& files,
                                        const std::filesystem::path& dir) {
  std::vector<std::string> differences;
  std::set<std::string> generated;
  for (const GeneratedFile& f : files) {
    generated.insert(f.path);
    bool ok = false;
    const std::vector<std::uint8_t> on_disk = read_file(dir / f.path, ok);
    if (!ok) {
      differences.push_back(f.path + ": missing");
    } else if (on_disk != f.bytes) {
      differences.push_back(fmt::format("{}: differs ({} bytes on disk, {} generated)", f.path,
                                        on_disk.size(), f.bytes.size()));
    }
  }
  for (const char* folder : generated_folders) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir / folder, ec)) {
      if (!entry.is_regular_file()) continue;
      // Generated paths use forward slashes, and generic_string gives the same form on every
      // platform.
      const std::string relative = entry.path().lexically_relative(dir).generic_string();
      if (!generated.contains(relative)) differences.push_back(relative + ": not generated");
    }
  }
  // Directory order is unspecified; sorting makes the report repeatable.
  std::sort(differences.begin(), differences.end());
  return differences;
}

std::vector<GeneratedFile> model_previews(const AuthoredContent& content) {
  std::vector<GeneratedFile> files;
  std::vector<AuthoredSculpture> all = content.sculptures;
  all.insert(all.end(), content.still.begin(), content.still.end());
  for (const AuthoredSculpture& s : all) {
    const SculptureModel model = build_sculpture(s);
    files.push_back({s.name + ".png", preview_sheet(model.figure), model.what, clip_list(s)});
  }
  return files;
}

}  // namespace assetgen
