#include "app/map/mailto_url.hpp"

#include "engine/url.hpp"

namespace app {

std::string escape_mail_recipient(std::string_view address) {
  // The form escape already turns every byte outside ( ) * - . _ ~ and alphanumerics into
  // %xx, except the space, which it makes '+'. Its only '+' signs therefore stand for spaces
  // (a real '+' comes out as %2b); '@' is put back so the address reads as one.
  const std::string form = engine::escape_url_form(address);
  std::string out;
  out.reserve(form.size());
  for (std::size_t i = 0; i < form.size(); ++i) {
    const char c = form[i];
    if (c == '+') {
      out += "%20";
    } else if (c == '%' && form.compare(i, 3, "%40") == 0) {
      out += '@';
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string mailto_url(std::string_view recipient, std::string_view subject,
                       std::string_view body) {
  std::string url = "mailto:";
  url += escape_mail_recipient(recipient);
  url += "?subject=";
  url += engine::escape_url_form(subject);
  url += "&body=";
  url += engine::escape_url_form(body);
  return url;
}

}  // namespace app
