// The contact link: "mailto:{0}?subject={1}&body={2}".
//
// Subject and body are form-style escaped (engine/url.hpp). The recipient is escaped too, so
// that an address holding '?', '&', '#' or '%' can never open a query of its own or add fields
// to it: every byte but letters, digits, '@' and ( ) * - . _ ~ becomes %xx (lower-case hex), a
// space included (%20, since a '+' there would be read as a plus sign, not a space).
#pragma once

#include <string>
#include <string_view>

namespace app {

/// The recipient part of a mailto: URL, safe to place before its '?'.
std::string escape_mail_recipient(std::string_view address);

/// The complete mailto: URL; an empty subject or body gives an empty field ("body=").
std::string mailto_url(std::string_view recipient, std::string_view subject, std::string_view body);

}  // namespace app
