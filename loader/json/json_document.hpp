// Authored JSON texts (scene files, build lists) as the loaders read them: parsed whole, no
// deeper than a fixed limit, with every error given the line and column an editor jumps to.
#pragma once

#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.hpp"
#include "loader/json/json_values.hpp"

namespace loader {

/// Deeper nesting of JSON values is refused, so that no walk can exhaust the stack: before
/// parsing, checked on the characters in linear time, or by the parse into an ArenaDocument as
/// it goes (the same error, at the same place).
inline constexpr int max_json_depth = 200;

/// Parses `text`. Refuses (too deep, not JSON, a number too large for a double) with one error
/// for `file`, with its line and column where known.
engine::Result<Json> parse_json_text(std::string_view text, const std::string& file);

/// A parsed document whose values come from an arena (loader/json/json_arena.hpp), freed in one
/// go: its containers go back with the arena's blocks, unwalked; what it frees one by one are
/// the texts too long to sit inside their string, which its parse lists (else a walk finds
/// them). Without an arena that gives values it is freed as any value. The arena must outlive
/// it.
class ArenaDocument {
 public:
  explicit ArenaDocument(const JsonArena& arena) : arena_(arena) { new (&value_) Json(); }
  ~ArenaDocument();
  ArenaDocument(const ArenaDocument&) = delete;
  ArenaDocument& operator=(const ArenaDocument&) = delete;

  /// Changing the value after a parse into the document is not allowed: the list would be
  /// stale.
  const Json& value() const { return value_; }

 private:
  friend engine::Result<void> parse_json_text(std::string_view, const std::string&, ArenaDocument&);

  const JsonArena& arena_;
  union {
    Json value_;
  };
  std::vector<const Json::string_t*> long_texts_;
  bool listed_ = false;  // long_texts_ holds every one
};

/// As parse_json_text above, into `out`, which lists the long texts of what it parsed.
engine::Result<void> parse_json_text(std::string_view text, const std::string& file,
                                     ArenaDocument& out);

/// Gives every error of `errors` that names a place and has no line yet the line and column
/// of that place in `text` (the JSON text the errors are about).
void locate_errors(std::string_view text, engine::Errors& errors);

/// What a value is, for messages that say what they found: "the text \"fast\"", "the number
/// 4294967298", "true", "null", "a list", "an object".
std::string found_value(const Json& value);

}  // namespace loader
