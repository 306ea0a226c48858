/*
 * Joins the link piece by piece; subject and body are escaped separately so that an "&" inside
 * either cannot start another field.
 */
#include "app/map/mailto_url.hpp"

#include "engine/platform/url.hpp"

namespace app {

std::string mailto_url(std::string_view recipient, std::string_view subject,
                       std::string_view body) {
  std::string url = "mailto:";
  url += recipient;
  url += "?subject=";
  url += engine::escape_url_form(subject);
  url += "&body=";
  url += engine::escape_url_form(body);
  return url;
}

}  // namespace app
