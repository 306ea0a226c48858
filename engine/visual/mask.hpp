// Masks: what lies under an object with a mask is drawn only inside that object's UI rect (and
// inside every mask above it), so that a map larger than its frame shows through the frame
// alone. The object's own images and texts are clipped with it, and touches with what is drawn:
// outside the rect, nothing under the object takes them.
#pragma once

#include "engine/core/registry_fwd.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/visual/visual.hpp"

namespace engine {

class Mask : public Visual, public TouchClip {
 public:
  static void describe(TypeBuilder<Mask>& t);
  VisualKind visual_kind() const override { return VisualKind::mask; }
};

}  // namespace engine
