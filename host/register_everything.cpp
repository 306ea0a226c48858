/*
 * Runs four registration functions in a fixed order and keeps no state of its own between calls.
 */
#include "host/register_everything.hpp"

#include "app/app_types.hpp"
#include "engine/engine_types.hpp"
#include "loader/format/engine_setting_parsers.hpp"
#include "xr/xr_types.hpp"

namespace host {

void register_everything() {
  engine::register_engine_types();
  xr::register_xr_types();
  app::register_app_types();
  loader::register_engine_setting_parsers();
}

}  // namespace host
