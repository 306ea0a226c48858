// Form-style URL escaping of text, as used for the fields of a URL handed to the operating
// system (a mailto: link's subject and body, say).
//
// Escaping works on the text's UTF-8 bytes one by one: a space becomes '+'; letters, digits
// and the seven characters ( ) * - . _ ~ are kept; every other byte (control bytes, bytes of
// multi-byte sequences and the 25 reserved ASCII bytes) becomes '%' and two lower-case hex
// digits. Unescaping undoes it, so unescape_url_form(escape_url_form(s)) == s for any bytes.
#pragma once

#include <string>
#include <string_view>

namespace engine {

/// The form-style escape of `utf8`, byte by byte; an empty text gives an empty result.
std::string escape_url_form(std::string_view utf8);

/// The bytes that `escaped` stands for: '+' is a space, "%xx" (either case) the byte xx. A '%'
/// not followed by two hex digits stands for itself.
std::string unescape_url_form(std::string_view escaped);

}  // namespace engine
