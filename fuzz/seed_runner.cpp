// Runs a fuzz target's entry over files without libFuzzer: each file given, or each regular file
// of a folder given, in name order, is handed to LLVMFuzzerTestOneInput as the fuzzer would
// hand it, and its verdict printed ("name: accepted", "name: refused" on the standard output,
// the reason on the standard error). Natively and in the web build (under node) the same seeds
// must have the same verdicts, and a fault aborts or traps either. Exit 0 once every file ran,
// 2 when a file cannot be read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/fuzz_verdict.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

// Seeds are small; a larger file is no seed.
constexpr std::uintmax_t max_seed_bytes = 16u << 20;

std::vector<fs::path> files_of(const std::vector<std::string>& arguments) {
  std::vector<fs::path> files;
  for (const std::string& a : arguments) {
    std::error_code error;
    if (fs::is_directory(a, error)) {
      std::vector<fs::path> inside;
      for (const fs::directory_entry& e : fs::directory_iterator(a, error))
        if (e.is_regular_file(error)) inside.push_back(e.path());
      std::sort(inside.begin(), inside.end());
      files.insert(files.end(), inside.begin(), inside.end());
    } else {
      files.emplace_back(a);
    }
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  const std::vector<fs::path> files = files_of(std::vector<std::string>(argv + 1, argv + argc));
  int unread = 0;
  for (const fs::path& file : files) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    std::ifstream in(file, std::ios::binary);
    if (error || size > max_seed_bytes || !in) {
      std::fprintf(stderr, "%s: cannot be read as a seed\n", file.string().c_str());
      ++unread;
      continue;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    fuzz::refuse("no verdict");
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    const std::string name = file.filename().string();
    std::printf("%s: %s\n", name.c_str(), fuzz::accepted ? "accepted" : "refused");
    if (!fuzz::accepted) std::fprintf(stderr, "%s: %s\n", name.c_str(), fuzz::refusal.c_str());
  }
  std::fflush(stdout);
  return unread == 0 ? 0 : 2;
}
