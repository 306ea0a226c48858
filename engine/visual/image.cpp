/*
 * Registers the image's settings and keeps its fill and slice border usable as numbers. Values
 * authored into the fields are repaired in on_create, while later calls go through setters that
 * log an unusable number and keep the old one. Readers get the fill through fill_amount, which
 * prefers a linked progress bar to the stored value.
 */
#include "engine/visual/image.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene_object.hpp"

namespace engine {

void Image::describe(TypeBuilder<Image>& t) {
  t.setting("color", &Image::color_)
      .setting("texture", &Image::texture_)
      .setting("mode", &Image::mode_)
      .setting("slice", &Image::slice_, Range::at_least(0))
      .setting("fill", &Image::fill_, Range::closed(0, 1))
      .setting("fillFrom", &Image::fill_from_)
      .readout("fillAmount", [](const Image& i) { return i.fill_amount(); })
      .op("SetFill", &Image::set_fill);
}

void Image::set_slice(float pixels) {
  if (!is_finite(pixels) || pixels < 0.0f) {
    log().error(fmt::format("Refused the slice border {} of the image on \"{}\"; it stays at {}.",
                            pixels, object().path(), slice_));
    return;
  }
  slice_ = pixels;
}

float Image::fill_amount() const {
  // A live bar hides fill_ without overwriting it, so what set_fill stored meanwhile shows once
  // the link is gone.
  if (const ProgressBar* bar = fill_from_.get()) return bar->value();
  return fill_;
}

void Image::set_fill(float fill) {
  // std::clamp would let NaN through, so it is refused first; finite values are clamped without a
  // log line, 1.3 to 1.
  if (!is_finite(fill)) {
    log().error(fmt::format("Refused the fill {} of the image on \"{}\"; it stays at {}.", fill,
                            object().path(), fill_));
    return;
  }
  fill_ = std::clamp(fill, 0.0f, 1.0f);
}

void Image::on_create() {
  if (!is_finite(fill_) || fill_ < 0.0f || fill_ > 1.0f) {
    // A finite fill goes to the nearer bound, -0.2 to 0; NaN or an infinity becomes 1, the whole
    // image.
    const float fixed = is_finite(fill_) ? std::clamp(fill_, 0.0f, 1.0f) : 1.0f;
    log().error(fmt::format("The image on \"{}\" has the fill {}, outside 0..1; it uses {}.",
                            object().path(), fill_, fixed));
    fill_ = fixed;
  }
  if (!is_finite(slice_) || slice_ < 0.0f) {
    log().error(fmt::format("The image on \"{}\" has the slice border {}; it uses 0.",
                            object().path(), slice_));
    slice_ = 0.0f;
  }
}

}  // namespace engine
