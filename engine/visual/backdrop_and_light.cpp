/*
 * Ties the authored settings of backdrops and lights to their fields, and works out which part of
 * a camera picture fits a screen. The crop is plain arithmetic on its arguments and touches no
 * component. For lights, describe names the range of each number, and on_create puts the field's
 * default in place of a number outside it.
 */
#include <fmt/format.h>

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/visual/backdrop.hpp"
#include "engine/visual/light.hpp"

namespace engine {

void Backdrop::describe(TypeBuilder<Backdrop>& t) {
  t.setting("color", &Backdrop::color_).setting("texture", &Backdrop::texture_);
}

PictureCrop held_picture_crop(Vec2 picture, Vec2 centre, Vec2 screen) {
  // Written as a negation so that a NaN fails it too; leaving here also keeps the division by
  // screen.y below from meeting zero.
  if (!(picture.x > 0.0f && picture.y > 0.0f && screen.x > 0.0f && screen.y > 0.0f))
    return PictureCrop{Vec2(0.0f), picture};
  // A centre off the picture (or not a number) is taken as the middle.
  if (!(centre.x > 0.0f && centre.x < picture.x && centre.y > 0.0f && centre.y < picture.y))
    centre = 0.5f * picture;
  // The distance to the nearer edge, so a crop reaching equally far both ways from the centre
  // stays on the picture.
  const float half_width = std::min(centre.x, picture.x - centre.x);
  const float half_height = std::min(centre.y, picture.y - centre.y);
  const float aspect = screen.x / screen.y;
  // A 1920x1080 picture centred at (900, 540) on a 1000x2000 screen: the halves are 900 and 540,
  // the aspect 0.5, so half_h is min(540, 1800) = 540 and the crop starts at (630, 0), 540x1080 in
  // size.
  const float half_h = std::min(half_height, half_width / aspect);
  const Vec2 half(half_h * aspect, half_h);
  return PictureCrop{centre - half, 2.0f * half};
}

void Light::describe(TypeBuilder<Light>& t) {
  t.setting("color", &Light::color_)
      .setting("intensity", &Light::intensity_, Range::at_least(0))
      .setting("ambient", &Light::ambient_)
      .setting("environment", &Light::environment_)
      .setting("environmentIntensity", &Light::environment_intensity_, Range::at_least(0))
      .setting("shadowStrength", &Light::shadow_strength_, Range::closed(0, 1))
      .setting("shadowCatcher", &Light::shadow_catcher_)
      .setting("matchBackdrop", &Light::match_backdrop_);
}

void Light::on_create() {
  // NaN compares false with everything, so it needs its own test.
  if (!is_finite(intensity_) || intensity_ < 0.0f) {
    log().error(fmt::format("The light on \"{}\" has the intensity {}; it uses 1.", object().path(),
                            intensity_));
    intensity_ = 1.0f;
  }
  if (!is_finite(environment_intensity_) || environment_intensity_ < 0.0f) {
    log().error(fmt::format("The light on \"{}\" has the environment intensity {}; it uses 1.",
                            object().path(), environment_intensity_));
    environment_intensity_ = 1.0f;
  }
  if (!is_finite(shadow_strength_) || shadow_strength_ < 0.0f || shadow_strength_ > 1.0f) {
    log().error(fmt::format("The light on \"{}\" has the shadow strength {}; it uses 0.6.",
                            object().path(), shadow_strength_));
    shadow_strength_ = 0.6f;
  }
}

}  // namespace engine
