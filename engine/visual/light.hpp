// Lights: a directional light along its object's forward axis, and the light of the
// surroundings that fills its shadows: an environment picture (equirectangular, the zenith at
// its top) scaled by its intensity, or without one the uniform ambient colour. A renderer
// lights every mesh with the first enabled light of an active object, in scene order, and with
// a soft light from above and in front when there is none. The light casts the sculptures'
// shadows, as dark as its shadow strength; a shadow catcher is the invisible ground under them
// that shows only their shadows, for a backdrop that is the ground itself (a site's picture). A
// light that matches the backdrop takes the surroundings' colour and brightness from the
// backdrop's picture, so that a sculpture is lit as the site it stands in.
//
// Guarantees: the intensities are finite and not negative and the shadow strength lies in
// 0..1; an authored value outside is replaced by its default with a logged error.
#pragma once

#include <utility>

#include "engine/core/registry_fwd.hpp"
#include "engine/visual/color.hpp"
#include "engine/visual/texture.hpp"
#include "engine/visual/visual.hpp"

namespace engine {

class Light : public Visual {
 public:
  static void describe(TypeBuilder<Light>& t);
  VisualKind visual_kind() const override { return VisualKind::light; }

  const Color& color() const { return color_; }
  float intensity() const { return intensity_; }
  const Color& ambient() const { return ambient_; }
  const TexturePtr& environment() const { return environment_; }
  float environment_intensity() const { return environment_intensity_; }
  float shadow_strength() const { return shadow_strength_; }
  bool shadow_catcher() const { return shadow_catcher_; }
  bool match_backdrop() const { return match_backdrop_; }
  void set_color(const Color& color) { color_ = color; }
  void set_intensity(float intensity) { intensity_ = intensity; }
  void set_environment(TexturePtr picture) { environment_ = std::move(picture); }
  void set_shadow_catcher(bool on) { shadow_catcher_ = on; }
  void set_match_backdrop(bool on) { match_backdrop_ = on; }

 protected:
  void on_create() override;

 private:
  Color color_;
  float intensity_ = 1.0f;
  Color ambient_{0.35f, 0.35f, 0.38f, 1.0f};
  TexturePtr environment_;
  float environment_intensity_ = 1.0f;
  float shadow_strength_ = 0.6f;
  bool shadow_catcher_ = false;
  bool match_backdrop_ = false;
};

}  // namespace engine
