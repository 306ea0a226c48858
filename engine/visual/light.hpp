// Lights: a directional light along its object's forward axis, with the ambient light that
// fills the shadows. A renderer lights every mesh with the first enabled light of an active
// object, in scene order, and with a soft light from above and in front when there is none.
//
// Guarantees: the intensity is finite and not negative; an authored value outside is replaced
// by 1 with a logged error.
#pragma once

#include "engine/core/registry_fwd.hpp"
#include "engine/visual/color.hpp"
#include "engine/visual/visual.hpp"

namespace engine {

class Light : public Visual {
 public:
  static void describe(TypeBuilder<Light>& t);
  VisualKind visual_kind() const override { return VisualKind::light; }

  const Color& color() const { return color_; }
  float intensity() const { return intensity_; }
  const Color& ambient() const { return ambient_; }

 protected:
  void on_create() override;

 private:
  Color color_;
  float intensity_ = 1.0f;
  Color ambient_{0.35f, 0.35f, 0.38f, 1.0f};
};

}  // namespace engine
