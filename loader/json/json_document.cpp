#include "loader/json/json_document.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "loader/json/json_text.hpp"

namespace loader {

namespace {

// Thrown by a parse that counts the depth itself, where values go deeper than max_json_depth.
struct TooDeep {};

// Runs `parse` on `text`, turning what the library throws into one error for `file`. Text too
// deep is refused before parsing by a scan that says where, unless `counts_depth`: then the
// parse refuses it as it goes and the scan runs only when the parse fails, so that a text
// both too deep and not JSON is refused for its depth either way.
template <class Parse>
engine::Result<void> parse_with(std::string_view text, const std::string& file, bool counts_depth,
                                Parse&& parse) {
  engine::Errors errors;
  const auto too_deep = [&] {
    const auto deep = first_too_deep(text, max_json_depth);
    if (deep)
      errors.push_back(engine::Error{
          file, "", fmt::format("values are nested more than {} levels deep", max_json_depth),
          deep->line, deep->column});
    return deep.has_value();
  };
  if (!counts_depth && too_deep()) return engine::fail(std::move(errors));
  try {
    parse();
  } catch (const TooDeep&) {
    if (!too_deep())
      errors.push_back(engine::Error{
          file, "", fmt::format("values are nested more than {} levels deep", max_json_depth)});
    return engine::fail(std::move(errors));
  } catch (const Json::parse_error& e) {
    if (counts_depth && too_deep()) return engine::fail(std::move(errors));
    // The library's text reads "[json.exception...] parse error at line L, column C: why".
    std::string why = e.what();
    if (const std::size_t colon = why.find(": "); colon != std::string::npos)
      why = why.substr(colon + 2);
    const TextPosition at = position_at(text, e.byte > 0 ? e.byte - 1 : 0);
    return engine::fail(engine::Error{file, "", "not valid JSON: " + why, at.line, at.column});
  } catch (const Json::exception& e) {
    if (counts_depth && too_deep()) return engine::fail(std::move(errors));
    // A number too large for a double: "[json.exception.out_of_range.406] number overflow...".
    std::string why = e.what();
    if (const std::size_t bracket = why.find("] "); bracket != std::string::npos)
      why = why.substr(bracket + 2);
    return engine::fail(engine::Error{file, "", "not valid JSON: " + why});
  }
  return {};
}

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
        std::destroy_at(&key);
        free_long_texts(item);
      }
      return;
    default:
      return;
  }
}

// Builds a document from the parser's events, as the library's own builder would, with two
// differences. An object's members wait on a stack until the object is complete and then go
// into it at once, so that no member is copied as the object grows (a member is a pair with
// a constant key, which the library's object copies, value and all, on each growth). And the
// texts too long to sit inside their string are listed as each list or object is complete:
// from then on values are only moved, never copied, so freeing the document needs no walk of
// it. A key given twice keeps its first place and its last value, as in the library; the
// value it replaces goes with its texts, so a document with one is not listed.
class ListingBuilder {
 public:
  explicit ListingBuilder(std::vector<const Json::string_t*>& long_texts)
      : long_texts_(long_texts) {}

  Json& result() { return root_; }
  bool listed() const { return listed_; }

  bool null() { return add(Json(nullptr)); }
  bool boolean(bool v) { return add(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return add(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return add(Json(v)); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return add(Json(v)); }
  // The parser lets its texts be moved away.
  bool string(Json::string_t& v) { return add(Json(std::move(v))); }
  bool binary(Json::binary_t& v) { return add(Json::binary(std::move(v))); }

  bool start_object(std::size_t) {
    if (open_.size() >= static_cast<std::size_t>(max_json_depth)) throw TooDeep{};
    open_.push_back(Open{Json(Json::value_t::object), members_.size()});
    return true;
  }
  bool key(Json::string_t& k) {
    members_.emplace_back(std::move(k), Json());
    return true;
  }
  bool end_object() {
    Json done = std::move(open_.back().value);
    const std::size_t first = open_.back().first_member;
    open_.pop_back();
    Json::object_t& members = done.get_ref<Json::object_t&>();
    members.reserve(members_.size() - first);
    for (std::size_t i = first; i < members_.size(); ++i) {
      auto& member = members_[i];
      const auto same = std::find_if(members.begin(), members.end(),
                                     [&](const auto& m) { return m.first == member.first; });
      if (same != members.end()) {
        same->second = std::move(member.second);
        listed_ = false;
      } else {
        members.emplace_back(std::move(member.first), std::move(member.second));
      }
    }
    members_.resize(first);
    for (const auto& [k, v] : members) {
      list(k);
      if (v.is_string()) list(v.get_ref<const Json::string_t&>());
    }
    return add(std::move(done));
  }
  bool start_array(std::size_t) {
    if (open_.size() >= static_cast<std::size_t>(max_json_depth)) throw TooDeep{};
    open_.push_back(Open{Json(Json::value_t::array), 0});
    return true;
  }
  bool end_array() {
    Json done = std::move(open_.back().value);
    open_.pop_back();
    for (const Json& v : done.get_ref<const Json::array_t&>())
      if (v.is_string()) list(v.get_ref<const Json::string_t&>());
    return add(std::move(done));
  }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    throw e;
  }

  // After the last event: a document that is a text alone.
  void finish() {
    if (root_.is_string()) list(root_.get_ref<const Json::string_t&>());
  }

 private:
  struct Open {
    Json value;
    std::size_t first_member;  // an object's, in members_
  };

  bool add(Json&& v) {
    if (open_.empty()) {
      root_ = std::move(v);
    } else if (Json& parent = open_.back().value; parent.is_array()) {
      parent.get_ref<Json::array_t&>().push_back(std::move(v));
    } else {
      members_.back().second = std::move(v);
    }
    return true;
  }

  void list(const Json::string_t& s) {
    static const std::size_t inside = Json::string_t().capacity();
    if (s.capacity() > inside) long_texts_.push_back(&s);
  }

  Json root_;
  std::vector<const Json::string_t*>& long_texts_;
  std::vector<Open> open_;  // the lists and objects being read, innermost last
  std::vector<std::pair<Json::string_t, Json>> members_;  // of the open objects, in order
  bool listed_ = true;
};

}  // namespace

engine::Result<Json> parse_json_text(std::string_view text, const std::string& file) {
  Json out;
  if (auto parsed = parse_with(text, file, false, [&] { out = Json::parse(text); }); !parsed)
    return parsed.failure();
  return out;
}

ArenaDocument::~ArenaDocument() {
  if (!arena_.gives_values()) {
    value_.~Json();
  } else if (listed_) {
    for (const Json::string_t* s : long_texts_) std::destroy_at(s);
  } else {
    free_long_texts(value_);
  }
}

engine::Result<void> parse_json_text(std::string_view text, const std::string& file,
                                     ArenaDocument& out) {
  return parse_with(text, file, true, [&] {
    std::vector<const Json::string_t*> long_texts;
    ListingBuilder builder(long_texts);
    Json::sax_parse(text, &builder);
    builder.finish();
    out.value_ = std::move(builder.result());
    out.long_texts_ = std::move(long_texts);
    out.listed_ = builder.listed();
  });
}

void locate_errors(std::string_view text, engine::Errors& errors) {
  std::set<std::string> places;
  for (const engine::Error& e : errors)
    if (e.line == 0 && !e.place.empty()) places.insert(e.place);
  if (places.empty()) return;
  const auto found = positions_of(text, places);
  for (engine::Error& e : errors) {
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
      return written.size() <= shown ? written : fmt::format("a list of {}", value.size());
    }
    case Json::value_t::object:
      return "an object";
    default:
      return "a value";
  }
}

}  // namespace loader
