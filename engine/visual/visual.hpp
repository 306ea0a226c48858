// The visual components: what a renderer draws of a scene. Each says what it is by its kind, so
// that a renderer's walk over the scene tells them apart with one cast per component.
//
// Visual components only hold what to draw; none of them changes the scene while it is drawn,
// and a renderer never changes them.
#pragma once

#include <cstdint>

#include "engine/core/component.hpp"

namespace engine {

enum class VisualKind : std::uint8_t { mesh, model, image, text, backdrop, light, mask };

class Visual : public Component {
 public:
  virtual VisualKind visual_kind() const = 0;
};

}  // namespace engine
