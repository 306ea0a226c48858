// The contact link: "mailto:{0}?subject={1}&body={2}".
//
// Subject and body are form-style escaped (engine/platform/url.hpp), each by itself. The recipient
// is the authored address as it stands: it is the app's own setting, not a visitor's input, and
// scenes rely on it reaching the mail app unchanged.
#pragma once

#include <string>
#include <string_view>

namespace app {

/// The complete mailto: URL; an empty subject or body gives an empty field ("body=").
std::string mailto_url(std::string_view recipient, std::string_view subject, std::string_view body);

}  // namespace app
