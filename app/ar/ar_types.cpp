/*
 * Ties each AR component type to the name it has in the shared registry; the names are separate
 * strings, so renaming a class leaves its registered name unchanged until the string here is
 * edited too.
 */
#include "app/ar/ar_types.hpp"

#include "app/ar/animated_arrow.hpp"
#include "app/ar/ar_location_tracking_handler.hpp"
#include "app/ar/ar_overlay.hpp"
#include "app/ar/ar_session_manager.hpp"
#include "app/ar/sculpt_animator.hpp"
#include "engine/core/registry.hpp"

namespace app {

void register_ar_types() {
  engine::Registry& registry = engine::Registry::shared();
  registry.add<Com::quarnik::Sculpts::SculptAnimator>("SculptAnimator");
  registry.add<Com::quarnik::UI::AnimatedArrow>("AnimatedArrow");
  registry.add<Com::quarnik::UI::AROverlay>("AROverlay");
  registry.add<ARLocationTrackingHandler>("ARLocationTrackingHandler");
  registry.add<ARSessionManager>("ARSessionManager");
}

}  // namespace app
