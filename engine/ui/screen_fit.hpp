// Fitting the UI to the screen: the app's rects are authored for a portrait reference screen;
// on another screen every UI length (sizes and offsets) is scaled by one factor, the smaller of
// the width and height ratios, so the whole reference layout fits. Anchors still place each root
// rect in the real screen, so a rect anchored at the centre stays centred and one anchored at a
// corner stays in that corner. At the reference size the factor is exactly 1.
//
// A world fits its UI once it has this service (the app's worlds do); without it, UI lengths are
// screen pixels.
#pragma once

#include "engine/core/math.hpp"
#include "engine/core/world.hpp"

namespace engine {

class ScreenFit : public WorldService {
 public:
  /// The screen the app's UI is authored for: 1080 x 1920 pixels, portrait.
  static constexpr Vec2 default_reference{1080.0f, 1920.0f};

  explicit ScreenFit(World&) {}

  Vec2 reference() const { return reference_; }
  /// Refuses a reference that is not finite or smaller than one pixel on either axis.
  bool set_reference(Vec2 reference);

  /// The factor UI lengths are multiplied by on a screen of this size: 1 for a screen that is
  /// not finite or has no area.
  float scale_for(Vec2 screen) const;

 private:
  Vec2 reference_ = default_reference;
};

/// The factor the world's UI lengths are multiplied by: 1 without a ScreenFit.
float ui_scale(const World& world);

}  // namespace engine
