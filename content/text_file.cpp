/*
 * Reads a whole file through C stdio; the unique_ptr closes the handle on every return after
 * opening.
 */
#include "content/text_file.hpp"

#include <cstdio>
#include <memory>

namespace content {

bool read_text_file(const std::filesystem::path& path, std::string& out) {
  out.clear();
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
  if (!file) return false;
  char block[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) out.append(block, got);
  // fread gives 0 both at the end and on an error; ferror tells which.
  if (std::ferror(file.get())) {
    out.clear();
    return false;
  }
  return true;
}

}  // namespace content
