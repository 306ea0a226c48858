// content/assets/README.md: a table of every generated file and the command that makes them.
#pragma once

#include <vector>

#include "content/tools/asset_generator/generated_file.hpp"

namespace assetgen {

GeneratedFile readme(const std::vector<GeneratedFile>& files);

}  // namespace assetgen
