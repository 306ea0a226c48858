#include "content/tools/asset_generator/readme.hpp"

#include <fmt/format.h>

namespace assetgen {

GeneratedFile readme(const std::vector<GeneratedFile>& files) {
  std::size_t total = 0;
  for (const GeneratedFile& f : files) total += f.bytes.size();
  std::string text =
      "# Demo assets\n"
      "\n"
      "Generated, do not edit: every file here is written by the asset generator\n"
      "(`content/tools/asset_generator/`) from the scene files, byte for byte the same on every\n"
      "run, and a test checks that these files are what it writes now. To change an asset,\n"
      "change the generator (or the scene that authors it) and regenerate:\n"
      "\n"
      "```sh\n"
      "scripts/generate-assets\n"
      "```\n"
      "\n"
      "Models are binary glTF 2.0: one node per body part under a root at identity, standing on\n"
      "y = 0 and facing -z (the scenes' cameras stand on the -z side of the sculptures), in\n"
      "metres; one animation per authored clip, in the authored order, named and lasting as the\n"
      "scene authors it (its time keys run from 0 to exactly the clip's length). Every clip keys,\n"
      "with LINEAR interpolation, each translation, rotation and scale that any clip of the model\n"
      "moves, so playing a clip from its start sets the whole pose; the clip of the controller's\n"
      "rest state holds the rest pose, and a gallery sculpture's only clip starts and ends in it.\n"
      "Pictures are PNG, sounds Ogg Vorbis (mono, 22050 Hz) lasting exactly their authored\n"
      "length. The 9-slice sprites give their borders in the table.\n"
      "\n"
      "| file | what it is | details | bytes |\n"
      "|---|---|---|---|\n";
  for (const GeneratedFile& f : files) {
    text += fmt::format("| `{}` | {} | {} | {} |\n", f.path, f.what, f.details, f.bytes.size());
  }
  text += fmt::format("\nTotal, this README aside: {} bytes.\n", total);
  return {
      "README.md",
      {text.begin(), text.end()},
      "this table",
      "",
  };
}

}  // namespace assetgen
