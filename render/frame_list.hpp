// What one frame draws, collected by a walk over the scene in hierarchy order: the main camera,
// the light, the backdrop, the meshes with their world matrices and the UI images and texts
// with their tints and masks. An inactive object hides its whole subtree; a disabled component
// draws nothing; a button whose input is off dims itself and everything under it, and a held
// button darkens itself and everything under it.
#pragma once

#include <glm/mat4x4.hpp>
#include <vector>

#include "engine/camera/camera.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/visual/backdrop.hpp"
#include "engine/visual/color.hpp"
#include "engine/visual/light.hpp"
#include "engine/visual/model.hpp"
#include "engine/visual/visual.hpp"

namespace render {

/// How a button whose input is off looks: greyed and half transparent.
inline constexpr engine::Color disabled_tint{0.55f, 0.55f, 0.55f, 0.6f};

/// How a button looks while a finger holds it: darker, as opaque as it was.
inline constexpr engine::Color pressed_tint{0.72f, 0.72f, 0.72f, 1.0f};

struct MeshDraw {
  glm::mat4 world{1.0f};
  const engine::MeshPart* part = nullptr;
  engine::Color tint;  // the colour of the model it belongs to, and any dimming
};

struct UiDraw {
  const engine::Visual* visual = nullptr;  // an Image or a Text
  const engine::UiRect* rect = nullptr;
  engine::Color tint;
  bool clipped = false;  // drawn only inside `clip`, the masks above it put together
  engine::ScreenRect clip;
};

struct FrameList {
  const engine::Camera* camera = nullptr;
  const engine::Light* light = nullptr;
  const engine::Backdrop* backdrop = nullptr;
  std::vector<MeshDraw> meshes;
  std::vector<UiDraw> ui;

  void clear();
};

/// Fills `out` (cleared first) from the scene as it stands; changes nothing in it.
void collect_frame(const engine::Scene& scene, FrameList& out);

}  // namespace render
