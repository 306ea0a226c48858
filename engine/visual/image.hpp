// Images: a colour or a texture drawn in the UI rect of their object, stretched or nine-sliced,
// and filled from the left by a share that a progress bar can drive.
//
// Guarantees: fill_amount() is always within 0..1 and the slice border is finite and not
// negative; authored values outside are clamped with a logged error.
#pragma once

#include "engine/core/ref.hpp"
#include "engine/core/registry_fwd.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/visual/color.hpp"
#include "engine/visual/draw_settings.hpp"
#include "engine/visual/texture.hpp"
#include "engine/visual/visual.hpp"

namespace engine {

class Image : public Visual {
 public:
  static void describe(TypeBuilder<Image>& t);
  VisualKind visual_kind() const override { return VisualKind::image; }

  const Color& color() const { return color_; }
  void set_color(const Color& color) { color_ = color; }
  const TexturePtr& texture() const { return texture_; }
  void set_texture(TexturePtr texture) { texture_ = std::move(texture); }
  ImageMode mode() const { return mode_; }
  void set_mode(ImageMode mode) { mode_ = mode; }
  /// Width of the nine-slice border, in texture pixels and in screen pixels alike.
  float slice() const { return slice_; }
  void set_slice(float pixels);

  /// The share of the image drawn, from its left edge: the linked progress bar's value while
  /// it is live, else the authored fill.
  float fill_amount() const;
  void set_fill(float fill);
  const Ref<ProgressBar>& fill_from() const { return fill_from_; }
  void set_fill_from(ProgressBar* bar) { fill_from_ = Ref<ProgressBar>(bar); }

 protected:
  /// Authored numbers came in unchecked: clamp them, with a logged error.
  void on_create() override;

 private:
  Color color_;
  TexturePtr texture_;
  ImageMode mode_;
  float slice_ = 0.0f;
  float fill_ = 1.0f;
  Ref<ProgressBar> fill_from_;
};

}  // namespace engine
