// asset_generator: writes the demo content's models, pictures and sounds from the scene files.
//   asset_generator --scenes content/scenes --out content/assets
//   asset_generator --scenes content/scenes --check content/assets   (exit 1 when they differ)
//   asset_generator --scenes content/scenes --previews /tmp/previews  (debug pictures of models)
#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "content/tools/asset_generator/asset_set.hpp"

// Returns 0 on success, 1 when --check finds differences, and 2 when no task is given or when
// reading or writing fails.
int main(int argc, char** argv) {
  CLI::App app{"Generates the demo content's models, pictures and sounds from the scene files."};
  std::string scenes = "content/scenes";
  std::string out;
  std::string check;
  std::string previews;
  app.add_option("--scenes", scenes, "folder of the *.scene.json files")->capture_default_str();
  app.add_option("--out", out, "folder to write the assets to (content/assets)");
  app.add_option("--check", check, "folder to compare with instead; exit 1 when it differs");
  app.add_option("--previews", previews, "folder to write a debug picture of each model to");
  // The macro itself returns from main on --help or a bad option, so the code below runs only with
  // options that parsed.
  CLI11_PARSE(app, argc, argv);
  if (out.empty() && check.empty() && previews.empty()) {
    fmt::print(stderr, "asset_generator: give --out, --check or --previews (see --help)\n");
    return 2;
  }

  std::string error;
  const auto content = assetgen::read_authored_content(scenes, error);
  if (!content) {
    fmt::print(stderr, "asset_generator: {}\n", error);
    return 2;
  }
  // Previews are independent of the other two tasks and come first, so one run can write them and
  // then also write or compare the assets.
  if (!previews.empty()) {
    if (!assetgen::write_assets(assetgen::model_previews(*content), previews, error)) {
      fmt::print(stderr, "asset_generator: {}\n", error);
      return 2;
    }
  }
  // With previews alone the run ends here, before the assets are generated.
  if (out.empty() && check.empty()) return 0;

  const auto files = assetgen::generate_assets(*content);
  // Comparing wins over writing: when both --check and --out are given, nothing is written to the
  // --out folder.
  if (!check.empty()) {
    const auto differences = assetgen::compare_assets(files, check);
    for (const auto& line : differences) fmt::print("{}\n", line);
    return differences.empty() ? 0 : 1;
  }
  if (!assetgen::write_assets(files, out, error)) {
    fmt::print(stderr, "asset_generator: {}\n", error);
    return 2;
  }
  // Added up only for the closing message.
  std::size_t total = 0;
  for (const auto& f : files) total += f.bytes.size();
  fmt::print("asset_generator: wrote {} files, {} bytes, to {}\n", files.size(), total, out);
  return 0;
}
