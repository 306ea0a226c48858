// Backdrops: what the camera sees behind the 3D content. On a phone that is the camera's
// picture; in the simulator and in tests it is a picture of the site (or of the gallery's
// wall), drawn to cover the whole screen behind everything else. A renderer draws the first
// enabled backdrop of an active object, in scene order; without one it clears to a plain colour.
#pragma once

#include "engine/core/math.hpp"
#include "engine/core/registry_fwd.hpp"
#include "engine/visual/color.hpp"
#include "engine/visual/texture.hpp"
#include "engine/visual/visual.hpp"

namespace engine {

/// The part of a camera's picture (of `picture` pixels, its optical centre at `centre`) that a
/// screen of `screen` pixels shows held to it: the screen's shape, as large as fits with the
/// optical centre in its middle, so the view's own centre is the camera's. In pixels.
struct PictureCrop {
  Vec2 low{0.0f};   // top-left
  Vec2 size{0.0f};  // width, height
};
PictureCrop held_picture_crop(Vec2 picture, Vec2 centre, Vec2 screen);

class Backdrop : public Visual {
 public:
  static void describe(TypeBuilder<Backdrop>& t);
  VisualKind visual_kind() const override { return VisualKind::backdrop; }

  /// Multiplies the texture, or fills the screen alone without one.
  const Color& color() const { return color_; }
  void set_color(const Color& color) { color_ = color; }
  const TexturePtr& texture() const { return texture_; }
  void set_texture(TexturePtr texture) { texture_ = std::move(texture); }

  /// The camera's own picture, as on a phone: drawn flat on the screen, cropped about its optical
  /// centre (in the texture's pixels), not hung around the camera as a site's panorama is.
  bool held_to_screen() const { return held_to_screen_; }
  Vec2 optical_centre() const { return optical_centre_; }
  void hold_to_screen(Vec2 optical_centre) {
    held_to_screen_ = true;
    optical_centre_ = optical_centre;
  }

 private:
  Color color_;
  TexturePtr texture_;
  bool held_to_screen_ = false;
  Vec2 optical_centre_{0.0f};
};

}  // namespace engine
