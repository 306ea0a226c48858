#include "xr/ar_location.hpp"

#include "engine/core/registry.hpp"

namespace xr {

void ARLocation::describe(engine::TypeBuilder<ARLocation>& t) {
  t.group("Walking camera")
      .setting("sightDistance", &ARLocation::sightDistance)
      .setting("sightAngle", &ARLocation::sightAngle);
}

}  // namespace xr
