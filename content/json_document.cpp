/*
 * Parses JSON text into a document and words what went wrong for the reader of the file. Nesting
 * depth is checked on the raw text before the parser runs, which also bounds the recursion used
 * when an arena document is freed. Syntax errors get their line and column at once; errors found
 * later carry only a place in the document, and locate_errors turns that into a position from the
 * same text.
 */
#include "content/json_document.hpp"

#include <fmt/format.h>

#include <memory>
#include <set>

#include "content/json_text.hpp"

namespace content {

bool parse_json_text(std::string_view text, const std::string& file, Json& out,
                     LoadErrors& errors) {
  if (auto deep = first_too_deep(text, max_json_depth)) {
    errors.push_back(LoadError{
        file, "", fmt::format("values are nested more than {} levels deep", max_json_depth),
        deep->line, deep->column});
    return false;
  }
  try {
    out = Json::parse(text);
  } catch (const Json::parse_error& e) {
    // The library's text reads "[json.exception...] parse error at line L, column C: why".
    std::string why = e.what();
    if (const std::size_t colon = why.find(": "); colon != std::string::npos)
      why = why.substr(colon + 2);
    // The library counts bytes from 1 and position_at takes an offset from 0, so byte 1 becomes
    // offset 0; a byte of 0 stays 0 instead of wrapping round.
    const TextPosition at = position_at(text, e.byte > 0 ? e.byte - 1 : 0);
    errors.push_back(LoadError{file, "", "not valid JSON: " + why, at.line, at.column});
    return false;
  } catch (const Json::exception& e) {
    // A number too large for a double: "[json.exception.out_of_range.406] number overflow...".
    std::string why = e.what();
    if (const std::size_t bracket = why.find("] "); bracket != std::string::npos)
      why = why.substr(bracket + 2);
    // This kind of exception carries no byte offset, so the error names the file alone.
    errors.push_back(LoadError{file, "", "not valid JSON: " + why});
    return false;
  }
  return true;
}

namespace {

// Frees the heap buffers of the texts of a value whose containers all sit in an arena; the
// containers themselves are left as they are. Documents are no deeper than max_json_depth,
// so the recursion is bounded.
void free_long_texts(Json& v) {
  switch (v.type()) {
    case Json::value_t::string:
      std::destroy_at(&v.get_ref<Json::string_t&>());
      return;
    case Json::value_t::array:
      for (Json& item : v.get_ref<Json::array_t&>()) free_long_texts(item);
      return;
    case Json::value_t::object:
      for (auto& [key, item] : v.get_ref<Json::object_t&>()) {
        // Keys are strings with buffers of their own. Once they are destroyed the object can no
        // longer be searched, so this may run only when the document is finished with.
        std::destroy_at(&key);
        free_long_texts(item);
      }
      return;
    default:
      return;
  }
}

}  // namespace

ArenaDocument::~ArenaDocument() {
  // With values in the arena the containers' memory is not freed one by one, so only the texts
  // need care; otherwise the ordinary destructor frees everything.
  if (arena_.gives_values())
    free_long_texts(value_);
  else
    value_.~Json();
}

void locate_errors(std::string_view text, LoadErrors& errors) {
  std::set<std::string> places;
  for (const LoadError& e : errors)
    if (e.line == 0 && !e.place.empty()) places.insert(e.place);
  if (places.empty()) return;
  const auto found = positions_of(text, places);
  for (LoadError& e : errors) {
    if (e.line != 0 || e.place.empty()) continue;
    if (auto it = found.find(e.place); it != found.end()) {
      e.line = it->second.line;
      e.column = it->second.column;
    }
  }
}

std::string found_value(const Json& value) {
  constexpr std::size_t shown = 40;
  switch (value.type()) {
    case Json::value_t::string: {
      // The limit counts the text's own bytes, before quotes and escapes: 40 bytes are shown, 41
      // become "a text of 41 bytes". Invalid UTF-8 is replaced because dump() would otherwise
      // throw.
      const std::string& s = value.get_ref<const std::string&>();
      return s.size() <= shown
                 ? fmt::format("the text {}",
                               value.dump(-1, ' ', false, Json::error_handler_t::replace))
                 : fmt::format("a text of {} bytes", s.size());
    }
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "the number " + value.dump(-1, ' ', false, Json::error_handler_t::replace);
    case Json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case Json::value_t::null:
      return "null";
    case Json::value_t::array: {
      if (value.empty()) return "an empty list";
      const std::string written = value.dump(-1, ' ', false, Json::error_handler_t::replace);
      // Here the limit applies to the written form, brackets and commas included, so [0,0,0]
      // counts as 7.
      return written.size() <= shown ? written : fmt::format("a list of {}", value.size());
    }
    case Json::value_t::object:
      return "an object";
    default:
      return "a value";
  }
}

}  // namespace content
