#include "app/common/authored_objects.hpp"

#include <fmt/format.h>

#include "engine/core/log.hpp"

namespace app::authored {

void set_active(const engine::Component& owner, const ObjectRef& object, std::string_view setting,
                bool active) {
  engine::SceneObject* target = object.get();
  if (!target) {
    owner.log().error(fmt::format("{}: `{}` is not set.", owner.type_name(), setting));
    return;
  }
  target->set_active(active);
}

void deactivate_all(const engine::Component& owner, const ObjectList& list,
                    std::string_view setting) {
  // A copy: deactivating runs observers, which must not be able to pull the list from under us.
  const ObjectList entries = list;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    engine::SceneObject* target = entries[i].get();
    if (!target) {
      owner.log().error(
          fmt::format("{}: `{}` entry {} is not set.", owner.type_name(), setting, i));
      continue;
    }
    target->set_active(false);
  }
}

}  // namespace app::authored
