// Backdrops: what the camera sees behind the 3D content. On a phone that is the camera's
// picture; in the simulator and in tests it is a picture of the site (or of the gallery's
// wall), drawn to cover the whole screen behind everything else. A renderer draws the first
// enabled backdrop of an active object, in scene order; without one it clears to a plain colour.
#pragma once

#include "engine/core/registry_fwd.hpp"
#include "engine/visual/color.hpp"
#include "engine/visual/texture.hpp"
#include "engine/visual/visual.hpp"

namespace engine {

class Backdrop : public Visual {
 public:
  static void describe(TypeBuilder<Backdrop>& t);
  VisualKind visual_kind() const override { return VisualKind::backdrop; }

  /// Multiplies the texture, or fills the screen alone without one.
  const Color& color() const { return color_; }
  void set_color(const Color& color) { color_ = color; }
  const TexturePtr& texture() const { return texture_; }
  void set_texture(TexturePtr texture) { texture_ = std::move(texture); }

 private:
  Color color_;
  TexturePtr texture_;
};

}  // namespace engine
