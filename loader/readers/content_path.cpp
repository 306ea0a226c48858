#include "loader/readers/content_path.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <map>

namespace loader {

namespace {

namespace fs = std::filesystem;

// The folder with links resolved and no trailing separator, so that its parts compare with a
// file's.
fs::path resolved_folder(const fs::path& folder, std::error_code& ec) {
  fs::path out = fs::weakly_canonical(folder, ec).lexically_normal();
  if (!out.has_filename() && out.has_parent_path() && out != out.root_path())
    out = out.parent_path();
  return out;
}

// resolved_folder, worked out once per folder: every asset of every scene is checked against
// the same content folder, and resolving it costs a look at each part of its path.
const fs::path& resolved_folder_once(const fs::path& folder, std::error_code& ec) {
  static std::map<fs::path, fs::path> resolved;
  if (auto it = resolved.find(folder); it != resolved.end()) return it->second;
  fs::path out = resolved_folder(folder, ec);
  static const fs::path none;
  if (ec) return none;
  return resolved.emplace(folder, std::move(out)).first->second;
}

// The file under an already resolved folder when no part of the relative path is a link (the
// usual case: one look at each part), so that weakly_canonical need not resolve the folder's
// parts again; nothing when a part is a link, or cannot be looked at, or the path is not plain.
std::optional<fs::path> plain_file_under(const fs::path& real_base, const fs::path& relative) {
  for (const fs::path& part : relative)
    if (part.empty() || part == "." || part == "..") return std::nullopt;
  fs::path at = real_base;
  for (const fs::path& part : relative) {
    at /= part;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(at, ec);
    // Nothing past a part that is not there can be a link: weakly_canonical keeps the rest as
    // written.
    if (status.type() == fs::file_type::not_found) return (real_base / relative).lexically_normal();
    if (ec || status.type() == fs::file_type::symlink) return std::nullopt;
  }
  return at;
}

bool within(const fs::path& file, const fs::path& folder) {
  const auto [f, _] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
  return f == folder.end();
}

}  // namespace

std::optional<std::string> unusable_path(std::string_view path, const PathRule& rule) {
  if (path.empty()) return "the file path is empty";
  if (path.find('\0') != std::string_view::npos) return "the file path holds a NUL byte";
  const fs::path p(path);
  if (p.is_absolute() || p.has_root_path() || path.front() == '/')
    return fmt::format("\"{}\" is an absolute path; {} are named relative to {}", path, rule.kind,
                       rule.folder);
  for (const auto& part : p)
    if (part == "..") return fmt::format("\"{}\" leaves {} (\"..\")", path, rule.folder);
  return std::nullopt;
}

engine::Result<fs::path> file_inside(const fs::path& folder, std::string_view path,
                                     const PathRule& rule) {
  if (auto why = unusable_path(path, rule)) return engine::fail(*why);
  const fs::path base = folder.empty() ? fs::path(".") : folder;
  std::error_code ec;
  const fs::path& real_base = resolved_folder_once(base, ec);
  if (ec) return engine::fail(fmt::format("\"{}\": {} cannot be read", path, rule.folder));
  if (auto plain = plain_file_under(real_base, fs::path(path))) return *plain;
  const fs::path real = fs::weakly_canonical(base / fs::path(path), ec).lexically_normal();
  // A loop of links, or a folder on the way that cannot be searched: nothing more is said.
  if (ec) return engine::fail(fmt::format("\"{}\" cannot be followed to a file", path));
  if (!within(real, real_base))
    return engine::fail(fmt::format("\"{}\" leads out of {} through a link", path, rule.folder));
  return real;
}

}  // namespace loader
