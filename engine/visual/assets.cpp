/*
 * Gives each asset pointer type its text as a setting: the asset's source, or "none" for a null
 * pointer.
 */
#include "engine/visual/font.hpp"
#include "engine/visual/model_asset.hpp"
#include "engine/visual/texture.hpp"

namespace engine {

std::string setting_text(const TexturePtr& texture) {
  return texture ? texture->source : "none";
}

std::string setting_text(const FontPtr& font) {
  return font ? font->source : "none";
}

std::string setting_text(const ModelAssetPtr& model) {
  return model ? model->source : "none";
}

}  // namespace engine
