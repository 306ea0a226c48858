#include "app/common/authored_objects.hpp"

#include <fmt/format.h>

namespace app::authored {

void set_active(AuthoringFaults& faults, const ObjectRef& object, std::string_view setting,
                bool active) {
  if (engine::SceneObject* target = faults.require(object, setting)) target->set_active(active);
}

void deactivate_all(AuthoringFaults& faults, const ObjectList& list, std::string_view setting) {
  // A copy: deactivating runs observers, which must not be able to pull the list from under us.
  const ObjectList entries = list;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    engine::SceneObject* target = entries[i].get();
    if (!target) {
      faults.report(
          fmt::format("{}: `{}` entry {} is not set.", faults.owner().type_name(), setting, i));
      continue;
    }
    target->set_active(false);
  }
}

}  // namespace app::authored
