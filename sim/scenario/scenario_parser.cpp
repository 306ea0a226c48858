// The scenario parser: one LineParser per line, refusing each bad line with its reason.
#include <fmt/format.h>

#include <limits>

#include "sim/scenario/limits.hpp"
#include "sim/scenario/scenario.hpp"
#include "sim/scenario/scenario_numbers.hpp"
#include "sim/scenario/scenario_tokens.hpp"
#include "sim/scenario/scene_values.hpp"

namespace sim {

namespace {

using Kind = Command::Kind;

// A file of nothing but bad lines is said to be so after the first hundred of them.
constexpr std::size_t max_errors_shown = 100;
using What = Expectation::What;
using Quantity = Expectation::Quantity;

// Parses the tokens of one line. parse_scenario() tries setting() first, while no command has been
// accepted, and then parse() on the same tokens. The helpers named *_at read the token at an
// index, and on a fault they put the reason in `why`, keep its column and return false, so calls
// can be chained with && and stop at the first fault. Helpers that take the index by reference
// move it past what they read.
class LineParser {
 public:
  LineParser(std::vector<Token> tokens, int line) : t_(std::move(tokens)), line_(line) {}

  /// The column of the word the last refusal is about; 0 when it is about the whole line.
  int column() const { return column_; }

  /// A scenario setting (seed, fps, screen, content): true when the line is one, whether good
  /// or not (`why` says).
  bool setting(ScenarioSettings& s, std::string& why) {
    const std::string verb = word(0);
    if (verb == "seed") {
      // A missing value reads as an empty word, so "seed" alone gets the same refusal as a bad
      // number.
      if (auto n = read_whole(word(1), 0, UINT32_MAX))
        s.seed = static_cast<std::uint32_t>(*n);
      else
        fail_at(1,
                fmt::format("seed: \"{}\" is not a whole number from 0 to {}", word(1), UINT32_MAX),
                why);
    } else if (verb == "fps") {
      const auto n = read_number(word(1));
      if (n && *n >= limits::min_fps && *n <= limits::max_fps)
        s.fps = *n;
      else
        fail_at(1,
                fmt::format("fps: \"{}\" is not a number of frames per second from {} to {}",
                            word(1), limits::min_fps, limits::max_fps),
                why);
    } else if (verb == "screen") {
      std::uint32_t w = 0;
      std::uint32_t h = 0;
      if (parse_screen(word(1), w, h)) {
        s.screen_width = w;
        s.screen_height = h;
      } else {
        fail_at(
            1,
            fmt::format("screen: \"{}\" is not WIDTHxHEIGHT in pixels from 1 to {}, e.g. 1080x1920",
                        word(1), limits::max_screen_side),
            why);
      }
    } else if (verb == "content") {
      // The text is tested as well as the count, because a quoted token can be empty.
      if (t_.size() < 2 || t_[1].text.empty()) {
        fail_at(1, "content needs a folder, e.g. content ../content", why);
      } else {
        s.content = t_[1].text;
        // parse_scenario() compares this with its current line to know where to store the column
        // of the folder.
        s.content_line = line_;
      }
    } else {
      // `why` is left untouched here, and the same tokens then go to parse().
      return false;
    }
    // An extra word is reported only when the value was good, so the first fault of the line is
    // the one shown.
    if (why.empty() && t_.size() > 2) end_at(2, why);
    return true;
  }

  bool parse(Command& c, std::string& why) {
    c.line = line_;
    const std::string verb = word(0);
    if (verb == "wait") {
      c.kind = Kind::wait;
      // A duration takes one token or two: after "wait 2s" the next index is 2, after "wait 3
      // frames" it is 3. end_at() then refuses whatever is left.
      std::size_t next = 1;
      return duration_at(next, c.duration, "the wait", why) && end_at(next, why);
    }
    // Errors that the checker finds later point at the second word unless a branch below moves the
    // column to a better one.
    if (t_.size() > 1) c.column = t_[1].column;
    if (verb == "tap") {
      c.kind = Kind::tap;
      return path_at(1, c.path, why) && end_at(2, why);
    }
    if (verb == "drag") {
      c.kind = Kind::drag;
      // The length used when no "over" follows. The offset takes tokens 2 and 3, which is why
      // "over" is looked for at 4.
      c.duration.seconds = 0.25;
      return path_at(1, c.path, why) && offset_at(2, c.vector, "the drag's offset", why) &&
             over_at(4, c.duration, why);
    }
    if (verb == "pinch") {
      c.kind = Kind::pinch;
      c.duration.seconds = 0.5;
      if (!path_at(1, c.path, why)) return false;
      const auto f = read_number(word(2));
      // The missing number is tested first, since the comparisons read through the optional.
      if (!f || *f < limits::min_pinch || *f > limits::max_pinch)
        return fail_at(2,
                       fmt::format("the pinch factor \"{}\" is not a number from {} to {}, e.g. "
                                   "pinch Map/Image 1.5",
                                   word(2), limits::min_pinch, limits::max_pinch),
                       why);
      c.number = *f;
      return over_at(3, c.duration, why);
    }
    if (verb == "touch") return touch(c, why);
    if (verb == "track") return track(c, why);
    if (verb == "timescale") {
      c.kind = Kind::time_scale;
      const auto s = read_number(word(1));
      // Zero is accepted; a negative scale is not.
      if (!s || *s < 0 || *s > limits::max_time_scale)
        return fail_at(1,
                       fmt::format("the time scale \"{}\" is not a number from 0 to {}", word(1),
                                   limits::max_time_scale),
                       why);
      c.number = *s;
      return end_at(2, why);
    }
    if (verb == "load") {
      c.kind = Kind::load;
      return scene_at(1, c.path, "load", why) && end_at(2, why);
    }
    if (verb == "call") return call(c, why);
    if (verb == "set") return set(c, why);
    if (verb == "enable" || verb == "disable") {
      c.kind = verb == "enable" ? Kind::enable : Kind::disable;
      if (!path_at(1, c.path, why)) return false;
      const std::size_t hash = c.path.find('#');
      // The type must not be empty, and no '.' may follow the '#', so Overlay#AROverlay.enabled is
      // refused. A dot in the path before the '#' does no harm.
      if (hash == std::string::npos || hash + 1 == c.path.size() ||
          c.path.find('.', hash) != std::string::npos)
        return fail_at(1, fmt::format("{} needs PATH#Type, e.g. {} Overlay#AROverlay", verb, verb),
                       why);
      return end_at(2, why);
    }
    if (verb == "activate" || verb == "deactivate") {
      c.kind = verb == "activate" ? Kind::activate : Kind::deactivate;
      if (!path_at(1, c.path, why)) return false;
      // The opposite rule to enable and disable: here a component reference is refused.
      if (c.path.find('#') != std::string::npos)
        return fail_at(1,
                       fmt::format("{} takes an object's PATH; a component's flag is set with "
                                   "enable|disable PATH#Type",
                                   verb),
                       why);
      return end_at(2, why);
    }
    if (verb == "remember") {
      c.kind = Kind::remember;
      if (t_.size() < 2 || t_[1].kind != Token::Kind::word || !is_name(t_[1].text))
        return fail_at(1,
                       "remember needs a name of letters, digits, '_' or '-', e.g. remember "
                       "height = camera.position.y",
                       why);
      c.text = t_[1].text;
      // The sign is a token of its own, so the name is token 1, "=" is 2 and the value is 3.
      if (!is(2, "="))
        return fail_at(2,
                       "remember needs NAME = PATH#Type.field, e.g. remember height = "
                       "camera.position.y",
                       why);
      if (!value_ref_at(3, c.value, "remember needs NAME = PATH#Type.field or PATH.position", why))
        return false;
      // Moved to the value, so that an unknown type found later is shown there and not at the
      // name. The token exists, as value_ref_at() has just accepted it.
      c.column = t_[3].column;
      return end_at(4, why);
    }
    if (verb == "aim") {
      c.kind = Kind::aim;
      if (!path_at(1, c.path, why)) return false;
      // The count is tested along with "at", because token 3 is read directly below.
      if (!is(2, "at") || t_.size() < 4)
        return fail_at(2, "aim needs PATH at TARGET, e.g. aim camera at ARSession/Quay/Sailor",
                       why);
      c.text = t_[3].text;
      return end_at(4, why);
    }
    if (verb == "mark") {
      c.kind = Kind::mark;
      if (t_.size() < 2 || t_[1].kind != Token::Kind::word || !is_name(t_[1].text))
        return fail_at(1, "mark needs a name of letters, digits, '_' or '-', e.g. mark pressed",
                       why);
      c.text = t_[1].text;
      return end_at(2, why);
    }
    if (verb == "note") {
      c.kind = Kind::note;
      if (t_.size() < 2 || t_[1].kind != Token::Kind::quoted)
        return fail_at(1, "note needs a text in quotes", why);
      c.text = t_[1].text;
      return end_at(2, why);
    }
    if (verb == "expect") return expect(c, why);
    if (verb == "shot") {
      // The name becomes a file name: letters, digits, '-' and '_' only.
      c.kind = Kind::shot;
      // Several bare words are most likely a name with spaces, so the message offers them joined:
      // "shot main menu" suggests main_menu.
      if (t_.size() > 2 && t_[1].kind == Token::Kind::word && t_[2].kind == Token::Kind::word) {
        std::string joined = t_[1].text;
        for (std::size_t i = 2; i < t_.size(); ++i) joined += "_" + t_[i].text;
        return fail(fmt::format("shot takes one name without spaces (it names the picture's "
                                "file), e.g. shot {}",
                                joined),
                    why);
      }
      // Tested before is_name(), which refuses long names too but would lead to a message about
      // letters.
      if (t_.size() >= 2 && t_[1].kind == Token::Kind::word && t_[1].text.size() > max_name)
        return fail(fmt::format("shot: a name has at most {} characters, this one has {}", max_name,
                                t_[1].text.size()),
                    why);
      if (t_.size() < 2 || t_[1].kind != Token::Kind::word || !is_name(t_[1].text))
        return fail_at(
            1, "shot needs a name of letters, digits, - and _ (it names the picture's file)", why);
      c.text = t_[1].text;
      return end_at(2, why);
    }
    if (verb == "camera") {
      // A photo file as a word or in quotes (for spaces); "none" covers the camera.
      c.kind = Kind::camera;
      if (t_.size() < 2 || (t_[1].kind != Token::Kind::word && !quoted(1)) || t_[1].text.empty())
        return fail("camera needs a photo file, e.g. camera photos/fountain.jpg, or none", why);
      // An empty text stands for no photo. Only the bare word does this: "none" in quotes is a
      // file of that name.
      c.text = t_[1].kind == Token::Kind::word && t_[1].text == "none" ? "" : t_[1].text;
      return end_at(2, why);
    }
    // setting() takes these verbs as long as no command has been accepted, so reaching this line
    // means that one came earlier.
    if (verb == "seed" || verb == "fps" || verb == "screen" || verb == "content")
      return fail_at(0, fmt::format("{} must come before the first command that runs", verb), why);
    return fail_at(0, fmt::format("unknown command \"{}\"", verb), why);
  }

 private:
  // Past the last token this gives an empty text, so callers can test a word without checking the
  // count first.
  std::string word(std::size_t i) const { return i < t_.size() ? t_[i].text : std::string(); }
  bool is(std::size_t i, std::string_view w) const { return i < t_.size() && t_[i].is(w); }
  bool quoted(std::size_t i) const { return i < t_.size() && t_[i].kind == Token::Kind::quoted; }

  // Shot and mark names; a shot name is also a file name, which file systems limit.
  static constexpr std::size_t max_name = 64;

  // The cast matters because isalnum is undefined for a negative char.
  static bool is_name(const std::string& s) {
    if (s.empty() || s.size() > max_name) return false;
    for (const char c : s)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
  }

  // Returns false so that a caller can write the message and leave in one statement.
  static bool fail(std::string message, std::string& why) {
    why = std::move(message);
    return false;
  }

  // A fault of the word at `i` (of the whole line past the last word): its column is kept.
  bool fail_at(std::size_t i, std::string message, std::string& why) const {
    column_ = i < t_.size() ? t_[i].column : 0;
    return fail(std::move(message), why);
  }

  // `n` is the number of tokens the command uses; a token at that index is one too many.
  bool end_at(std::size_t n, std::string& why) const {
    if (t_.size() > n) return fail_at(n, fmt::format("unexpected \"{}\"", t_[n].text), why);
    return true;
  }

  // A quoted path is accepted, as a bare word is; a vector and an empty text are not.
  bool path_at(std::size_t i, std::string& out, std::string& why) const {
    if (i >= t_.size() || t_[i].text.empty() || t_[i].kind == Token::Kind::vector)
      return fail_at(i, fmt::format("\"{}\" needs a path", word(0)), why);
    out = t_[i].text;
    return true;
  }

  // A scene by name or by build index: an index is a whole number of 0 or more.
  bool scene_at(std::size_t i, std::string& out, const char* what, std::string& why) const {
    if (!path_at(i, out, why)) return false;
    // Digits alone mean an index, held to the range of an int. That also keeps the later stoll in
    // the checker within its range.
    if (out.find_first_not_of("0123456789") == std::string::npos) {
      if (!read_whole(out, 0, std::numeric_limits<int>::max()))
        return fail_at(i, fmt::format("{}: the build index \"{}\" is too large", what, out), why);
      return true;
    }
    // Anything else that looks like a number is refused rather than taken for a name, such as
    // "1.5", "2e3" or "-1". The words nan and inf are listed because read_number() does not accept
    // them.
    if (read_number(out) || out == "nan" || out == "inf" || out == "-inf" || out.front() == '-' ||
        out.front() == '+')
      return fail_at(
          i,
          fmt::format("{}: \"{}\" is not a build index (a whole number of 0 or more) nor "
                      "a scene name",
                      what, out),
          why);
    return true;
  }

  bool offset_at(std::size_t i, engine::Vec2& out, const char* what, std::string& why) const {
    const auto x = read_number(word(i));
    const auto y = read_number(word(i + 1));
    // The column goes to the first of the two words that is not a number.
    if (!x || !y)
      return fail_at(x ? i + 1 : i,
                     fmt::format("\"{}\" needs two numbers of pixels for {}", word(0), what), why);
    // Limited while still double, before the conversion to float below.
    if (std::abs(*x) > limits::max_pixels || std::abs(*y) > limits::max_pixels)
      return fail_at(i,
                     fmt::format("{} ({}, {}) is beyond {} pixels", what, word(i), word(i + 1),
                                 limits::max_pixels),
                     why);
    out = {static_cast<float>(*x), static_cast<float>(*y)};
    return true;
  }

  // "2s", "250ms", "1.5min", "2h", "3frames", or "3 frames" over two tokens; moves `i` past it.
  bool duration_at(std::size_t& i, Duration& out, const char* what, std::string& why) const {
    const std::string w = word(i);
    // `i` has moved by the time the size is checked, so the start is kept for the column of that
    // error.
    const std::size_t start = i;
    std::optional<Duration> d;
    // "3 frames" is tried first as a pair. "1.5 frames" is not a whole number and falls through to
    // the single word, where "1.5" has no unit and is refused.
    if ((is(i + 1, "frames") || is(i + 1, "frame")) && read_whole(w, 0, INT64_MAX)) {
      d = Duration{0.0, *read_whole(w, 0, INT64_MAX)};
      i += 2;
    } else {
      d = read_duration(w);
      if (d) ++i;
    }
    // `i` has not moved in this case, so the column is that of the bad word.
    if (!d)
      return fail_at(i,
                     fmt::format("{}: \"{}\" is not a duration (write 2s, 250ms, 1.5min, 2h or 3 "
                                 "frames)",
                                 what, w),
                     why);
    if (auto too_long = duration_too_long(*d))
      return fail_at(start, fmt::format("{}: {}", what, *too_long), why);
    out = *d;
    return true;
  }

  bool over_at(std::size_t i, Duration& out, std::string& why) const {
    // Without "over" the caller's default length stays.
    if (t_.size() <= i) return true;
    // There is a word at this index, so end_at() always refuses it as unexpected.
    if (!is(i, "over")) return end_at(i, why);
    ++i;
    return duration_at(i, out, "the gesture's length", why) && end_at(i, why);
  }

  bool finger_at(std::size_t i, int& out, std::string& why) const {
    const auto f = read_whole(word(i), 0, limits::max_finger);
    if (!f)
      return fail_at(i,
                     fmt::format("the finger \"{}\" is not a whole number from 0 to {} (the "
                                 "simulator's own gestures use 1000 and above), e.g. touch down 1 "
                                 "540 960",
                                 word(i), limits::max_finger),
                     why);
    out = static_cast<int>(*f);
    return true;
  }

  bool touch(Command& c, std::string& why) {
    const std::string what = word(1);
    if (what != "down" && what != "move" && what != "drag" && what != "up" && what != "cancel")
      return fail_at(1, "touch is followed by down, move, drag, up or cancel", why);
    if (!finger_at(2, c.finger, why)) return false;
    // The finger is what the checker complains about for touches, so later errors point at it.
    c.column = t_[2].column;
    if (what == "down" || what == "move") {
      c.kind = what == "down" ? Kind::touch_down : Kind::touch_move;
      return offset_at(3, c.vector, "the touch's position", why) && end_at(5, why);
    }
    if (what == "drag") {
      c.kind = Kind::touch_drag;
      c.duration.seconds = 0.25;
      // The offset is tokens 3 and 4, so "over" can stand at 5.
      return offset_at(3, c.vector, "the drag's offset", why) && over_at(5, c.duration, why);
    }
    c.kind = what == "up" ? Kind::touch_up : Kind::touch_cancel;
    return end_at(3, why);
  }

  bool track(Command& c, std::string& why) {
    const std::string what = word(1);
    if (what != "found" && what != "lost" && what != "rate")
      return fail_at(1, "track is followed by found, lost or rate", why);
    // The path is read before the kinds part ways, as all three need it in the same place.
    if (!path_at(2, c.path, why)) return false;
    if (what == "found" || what == "lost") {
      c.kind = what == "found" ? Kind::track_found : Kind::track_lost;
      return end_at(3, why);
    }
    c.kind = Kind::track_rate;
    const auto r = read_number(word(3));
    if (!r || *r < 0 || *r > limits::max_report_rate)
      return fail_at(
          3,
          fmt::format("the report rate \"{}\" is not a number of reports a second from 0 "
                      "to {}",
                      word(3), limits::max_report_rate),
          why);
    c.number = *r;
    return end_at(4, why);
  }

  // A value as JSON, for call arguments and settings: a number, true, false, null, none, a
  // quoted text, a vector, or a bare word (a path, as a text).
  bool json_value_at(std::size_t i, std::string& out, const char* what, std::string& why) const {
    // The index must be valid: call() and set() test the token count before coming here.
    const Token& t = t_[i];
    if (t.kind == Token::Kind::quoted) {
      // Quotes always give a text, so "5" and "true" in quotes stay strings and do not become a
      // number or a flag.
      out = "\"" + escape_json(t.text) + "\"";
      return true;
    }
    if (t.kind == Token::Kind::vector) {
      const auto v = read_numbers(t.text);
      if (!v)
        return fail_at(i, fmt::format("{}: ({}) is not a vector of numbers", what, t.text), why);
      // The numbers are read and written afresh, without blanks between them: (1, 2.5, 0) becomes
      // [1,2.5,0].
      out = "[";
      for (std::size_t k = 0; k < v->size(); ++k)
        out += (k ? "," : "") + fmt::format("{}", (*v)[k]);
      out += "]";
      return true;
    }
    if (t.text == "true" || t.text == "false" || t.text == "null") {
      out = t.text;
      return true;
    }
    if (t.text == "none") {
      out = "null";
      return true;
    }
    const char first = t.text.front();
    // A bare word that starts like a number has to be one. "-inf" is caught by its sign and
    // refused, and a path that begins with a digit must be put in quotes.
    if ((first >= '0' && first <= '9') || first == '-' || first == '+' || first == '.' ||
        t.text == "nan" || t.text == "inf" || t.text == "infinity") {
      const auto n = read_number(t.text);
      if (!n)
        return fail_at(i, fmt::format("{}: \"{}\" is not a finite number", what, t.text), why);
      // A whole number is copied as it stands, which keeps all its digits: 9007199254740993 has no
      // exact double. Others are written from the value read.
      out = read_whole(t.text, INT64_MIN, INT64_MAX) ? t.text : fmt::format("{}", *n);
      return true;
    }
    out = "\"" + escape_json(t.text) + "\"";
    return true;
  }

  static std::string escape_json(const std::string& s) {
    std::string out;
    for (const char c : s) {
      // A bare quote would end the JSON string and a backslash would start an escape, so each gets
      // a backslash in front.
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    return out;
  }

  bool call(Command& c, std::string& why) {
    c.kind = Kind::call;
    if (!path_at(1, c.path, why)) return false;
    const std::size_t hash = c.path.find('#');
    const std::size_t dot = c.path.rfind('.');
    // The '#' is the first one and the '.' the last, and both the type between them and the name
    // after the dot must have letters.
    if (hash == std::string::npos || dot == std::string::npos || dot < hash || dot == hash + 1 ||
        dot + 1 == c.path.size())
      return fail_at(1, "call needs PATH#Type.Operation", why);
    // Overlay/Bar#ARBar.Show gives the member Show, then the path Overlay/Bar#ARBar. The path
    // keeps its type, which the checker splits off later. The member has to be taken first, as the
    // next line cuts the text.
    c.member = c.path.substr(dot + 1);
    c.path = c.path.substr(0, dot);
    // The argument is optional. When it is absent c.text stays empty, which is how the checker
    // sees that none was given.
    if (t_.size() > 2 && !json_value_at(2, c.text, "the call's argument", why)) return false;
    return end_at(3, why);
  }

  bool set(Command& c, std::string& why) {
    if (!path_at(1, c.path, why)) return false;
    if (t_.size() < 3)
      return fail_at(1, "set needs PATH#Type.setting VALUE or PATH.position VALUE", why);
    const std::size_t hash = c.path.find('#');
    const std::size_t dot = c.path.rfind('.');
    // A path may contain dots, so the last one separates the member. With a '#' the dot must come
    // after it and leave a type in between.
    if (dot == std::string::npos || dot + 1 == c.path.size() || dot == 0 ||
        (hash != std::string::npos && (dot < hash || dot == hash + 1)))
      return fail_at(1, "set needs PATH#Type.setting VALUE or PATH.position VALUE", why);
    c.member = c.path.substr(dot + 1);
    c.path = c.path.substr(0, dot);
    // `hash` was found before the path was cut, and cutting at the last dot does not move it. No
    // '#' means a property of the object's transform.
    if (hash == std::string::npos) {
      c.kind = Kind::set_transform;
      if (!is_transform_member(c.member))
        return fail_at(1,
                       fmt::format("set: \"{}\" is not a transform property (position, "
                                   "localPosition, rotation, localRotation or scale)",
                                   c.member),
                       why);
      if (t_[2].kind != Token::Kind::vector)
        return fail_at(2, fmt::format("set: {} needs a vector, e.g. (0, 1.5, 0)", c.member), why);
      const auto v = read_numbers(t_[2].text);
      // All the transform properties take three numbers here, the rotations included.
      if (!v || v->size() != 3)
        return fail_at(2, fmt::format("set: ({}) is not a vector of three numbers", t_[2].text),
                       why);
      // A double can be finite and still exceed the largest float, about 3.4e38.
      for (double x : *v)
        if (std::abs(x) > std::numeric_limits<float>::max())
          return fail_at(2, fmt::format("set: ({}) does not fit in floats", t_[2].text), why);
    } else {
      c.kind = Kind::set_setting;
    }
    // Both kinds hand on their value as JSON text; for a transform the checks above have already
    // established that it is a vector of three.
    return json_value_at(2, c.text, "the value", why) && end_at(3, why);
  }

  // False means that the word is not a level, which is no error in itself. "any" returns true and
  // leaves `out` empty.
  bool level_at(std::size_t i, std::optional<engine::LogLevel>& out) const {
    const std::string w = word(i);
    if (w == "info")
      out = engine::LogLevel::info;
    else if (w == "warning")
      out = engine::LogLevel::warning;
    else if (w == "error")
      out = engine::LogLevel::error;
    else if (w != "any")
      return false;
    return true;
  }

  // ["TEXT" | containing "TEXT" | matching "PATTERN"]; moves `i` past it.
  bool match_at(std::size_t& i, TextMatch& m, const char* what, std::string& why) const {
    if (quoted(i)) {
      m = {TextMatch::How::whole, t_[i].text};
      ++i;
      return true;
    }
    if (is(i, "containing") || is(i, "matching")) {
      const bool containing = is(i, "containing");
      // The quoted text is required here, since the keyword alone matches nothing in particular.
      if (!quoted(i + 1))
        return fail_at(i, fmt::format("{}: {} needs a text in quotes", what, word(i)), why);
      m = {containing ? TextMatch::How::containing : TextMatch::How::matching, t_[i + 1].text};
      i += 2;
      return true;
    }
    // No match written is accepted: `i` stays put and `how` says any. expect() decides whether
    // that is enough.
    m = {TextMatch::How::any, ""};
    return true;
  }

  // The index must be valid; comparison() tests the count before both calls.
  bool operand(std::size_t i, Operand& out, std::string& why) const {
    const Token& t = t_[i];
    // Kept for numbers and vectors too, because the checker quotes it in its messages.
    out.text = t.text;
    if (t.kind == Token::Kind::vector) {
      const auto v = read_numbers(t.text);
      if (!v)
        return fail_at(i, fmt::format("expect: ({}) is not a vector of numbers", t.text), why);
      out.kind = Operand::Kind::vector;
      out.vector = *v;
      return true;
    }
    if (t.kind == Token::Kind::word) {
      // Just bare words are tried as numbers; a quoted "5" stays a text.
      if (const auto n = read_number(t.text)) {
        out.kind = Operand::Kind::number;
        out.number = *n;
        return true;
      }
      if (t.text == "nan" || t.text == "inf" || t.text == "-inf" || t.text == "infinity")
        return fail_at(i, fmt::format("expect: \"{}\" is not a finite number", t.text), why);
      if (t.text.starts_with('$')) {
        if (!is_name(t.text.substr(1)))
          return fail_at(i,
                         fmt::format("expect: \"{}\" is not a remembered value's name, e.g. "
                                     "$height (remember height = PATH#Type.field first)",
                                     t.text),
                         why);
        out.kind = Operand::Kind::remembered;
        // The '$' is dropped, so that $height is looked up under the name given to remember.
        out.text = t.text.substr(1);
        return true;
      }
    }
    // Quoted texts and the remaining bare words end here, true and false among them. Whether they
    // suit the field is the checker's question, as types are not known yet.
    out.kind = Operand::Kind::text;
    return true;
  }

  // PATH#Type.member or PATH.position, with .x, .y, .z or .w for one part of a vector.
  bool value_ref_at(std::size_t i, ValueRef& out, const char* form, std::string& why) const {
    std::string ref = word(i);
    static constexpr std::string_view parts = "xyzw";
    if (ref.size() > 2 && ref[ref.size() - 2] == '.' &&
        parts.find(ref.back()) != std::string_view::npos) {
      const std::string whole = ref.substr(0, ref.size() - 2);
      const std::size_t hash = whole.find('#');
      const std::size_t dot = whole.rfind('.');
      // The ending is a part only if a member remains without it. Ship.position.y leaves
      // Ship.position and becomes part 1. Ship#Mover.x would leave no member, so x is taken as the
      // name of a field.
      const bool member_left =
          dot != std::string::npos && dot + 1 < whole.size() && dot > 0 &&
          (hash == std::string::npos ? is_transform_member(whole.substr(dot + 1)) : dot > hash + 1);
      if (member_left) {
        out.part = static_cast<int>(parts.find(ref.back()));
        ref = whole;
      }
    }
    // Searched again because `ref` may have lost its last two characters.
    const std::size_t hash = ref.find('#');
    const std::size_t dot = ref.rfind('.');
    if (i >= t_.size() || t_[i].kind != Token::Kind::word || dot == std::string::npos || dot == 0 ||
        dot + 1 == ref.size() || (hash != std::string::npos && (dot < hash || dot == hash + 1)))
      return fail_at(i, form, why);
    out.member = ref.substr(dot + 1);
    if (hash == std::string::npos) {
      out.path = ref.substr(0, dot);
      if (!is_transform_member(out.member))
        return fail_at(
            i,
            fmt::format("expect: \"{}\" is not a transform property (position, "
                        "localPosition, rotation, localRotation or scale); a component's "
                        "field is written PATH#Type.field",
                        out.member),
            why);
    } else {
      out.path = ref.substr(0, hash);
      // In Ship#Mover.speed the '#' is at 4 and the dot at 10, so the type is the 10 - 4 - 1 = 5
      // characters from 5 on.
      out.component = ref.substr(hash + 1, dot - hash - 1);
    }
    return true;
  }

  // PATH#Type.member OP VALUE [+- TOLERANCE], = A | B | C, or PATH#Type.member in LOW..HIGH.
  bool comparison(std::size_t& i, Expectation& e, std::string& why) const {
    // This message lists the keywords too, because expect() sends every bare word it does not know
    // here, a misspelled keyword included.
    const char* form =
        "expect needs PATH#Type.field = VALUE, PATH.position = VALUE, or one of "
        "log, url, scene, shown, hidden, active, inactive, enabled, disabled";
    e.what = What::value;
    if (!value_ref_at(i, e.value, form, why)) return false;
    ++i;
    using Op = Comparison::Op;
    const std::string op = word(i);
    Comparison& c = e.compare;
    if (op == "in") {
      const std::string range = word(i + 1);
      // Split at the first "..": 0..1.5 gives "0" and "1.5".
      const std::size_t dots = range.find("..");
      const auto lo = dots == std::string::npos ? std::nullopt : read_number(range.substr(0, dots));
      const auto hi =
          dots == std::string::npos ? std::nullopt : read_number(range.substr(dots + 2));
      // Tested before the general refusal, so that two good numbers in the wrong order get a
      // message that shows them swapped. Equal ends are accepted.
      if (lo && hi && *lo > *hi)
        return fail_at(i + 1,
                       fmt::format("expect: the range {} is in the wrong order: the lower end "
                                   "comes first, in {}..{}",
                                   range, range.substr(dots + 2), range.substr(0, dots)),
                       why);
      if (!lo || !hi)
        return fail_at(i + 1,
                       fmt::format("expect: \"{}\" is not a range LOW..HIGH of finite numbers, "
                                   "e.g. in 0..1.5",
                                   range),
                       why);
      // A range is complete in itself: this branch returns before alternatives and tolerance are
      // looked for.
      c.op = Op::in_range;
      c.value = {Operand::Kind::number, *lo, range.substr(0, dots), {}};
      c.upper = {Operand::Kind::number, *hi, range.substr(dots + 2), {}};
      i += 2;
      return true;
    }
    if (op == "=")
      c.op = Op::equal;
    else if (op == "==")
      return fail_at(i, "expect: \"==\" is not a comparison: equal is a single =, e.g. = 1", why);
    else if (op == "!=")
      c.op = Op::not_equal;
    else if (op == "<")
      c.op = Op::less;
    else if (op == "<=")
      c.op = Op::less_or_equal;
    else if (op == ">")
      c.op = Op::greater;
    else if (op == ">=")
      c.op = Op::greater_or_equal;
    else
      return fail_at(
          i, fmt::format("expect: \"{}\" is not a comparison (=, !=, <, <=, >, >= or in)", op),
          why);
    // operand() reads its token without a check, so a missing value is caught here.
    if (i + 1 >= t_.size()) return fail_at(i, fmt::format("expect: {} needs a value", op), why);
    if (!operand(i + 1, c.value, why)) return false;
    const bool ordering = c.op != Op::equal && c.op != Op::not_equal;
    // A remembered value passes both ordering tests, since its kind is not known from the text.
    if (ordering && c.value.kind == Operand::Kind::vector)
      return fail_at(i + 1,
                     fmt::format("expect: {} compares numbers, not vectors (which of their parts "
                                 "would have to be smaller?): compare one part, e.g. "
                                 "camera.position.y {} 1",
                                 op, op),
                     why);
    if (ordering && c.value.kind == Operand::Kind::text)
      return fail_at(
          i + 1, fmt::format("expect: {} compares numbers; \"{}\" is not one", op, c.value.text),
          why);
    i += 2;
    // = A | B | C: one of several values.
    while (is(i, "|")) {
      // c.value is the first choice and `alternatives` holds the ones after it: = 1 | 2 | 3 stores
      // 1 there and 2 and 3 in the list.
      if (c.op != Op::equal)
        return fail_at(i, "expect: one of several values (A | B) is for =", why);
      if (i + 1 >= t_.size())
        return fail_at(i, "expect: \"|\" needs a value after it, e.g. = 1 | 2", why);
      Operand other;
      if (!operand(i + 1, other, why)) return false;
      c.alternatives.push_back(std::move(other));
      i += 2;
    }
    // Comes after the alternatives, so in = 1 | 2 +- 0.1 there is a single tolerance for the
    // comparison.
    if (is(i, "+-") || is(i, "±")) {
      const auto tol = read_number(word(i + 1));
      if (!tol || *tol < 0)
        return fail_at(
            i + 1,
            fmt::format("expect: the tolerance \"{}\" is not a finite number of 0 or more",
                        word(i + 1)),
            why);
      if (c.value.kind == Operand::Kind::text)
        return fail_at(i, "expect: a tolerance applies to numbers and vectors", why);
      c.tolerance = *tol;
      i += 2;
    }
    return true;
  }

  // within D [after MARK] [not before D [after MARK]] | at D [after MARK] | for D | since MARK
  bool timing_at(std::size_t& i, Timing& t, std::string& why) const {
    // Timing is optional, and without it the defaults of `t` stay.
    if (i >= t_.size()) return true;
    const std::string w = word(i);
    if (w == "within" || w == "at" || w == "for") {
      t.kind = w == "within" ? Timing::Kind::within
               : w == "at"   ? Timing::Kind::at
                             : Timing::Kind::over;
      ++i;
      const std::string what = "the span of \"" + w + "\"";
      if (!duration_at(i, t.span, what.c_str(), why)) return false;
      // "for" takes no mark, so an "after" behind it is left over and refused by end_at().
      if (t.kind != Timing::Kind::over && is(i, "after")) {
        if (!mark_at(i + 1, t.mark, why)) return false;
        // The checker reports an unknown mark at this column, not at the command's main word.
        t.mark_column = t_[i + 1].column;
        i += 2;
      }
      // Both words are tested together, so a "not" with something else after it is left to
      // end_at().
      if (t.kind == Timing::Kind::within && is(i, "not") && is(i + 1, "before")) {
        i += 2;
        Duration nb;
        if (!duration_at(i, nb, "the span of \"not before\"", why)) return false;
        t.not_before = nb;
        if (is(i, "after")) {
          if (!mark_at(i + 1, t.not_before_mark, why)) return false;
          t.not_before_mark_column = t_[i + 1].column;
          i += 2;
        }
      }
      return true;
    }
    if (w == "since") {
      t.kind = Timing::Kind::since;
      if (!mark_at(i + 1, t.mark, why)) return false;
      t.mark_column = t_[i + 1].column;
      i += 2;
      return true;
    }
    if (w == "not" && is(i + 1, "before"))
      return fail_at(i, "expect: \"not before\" follows a \"within\" span", why);
    // There is a word at `i` and none of the forms above took it, so this refuses it.
    return end_at(i, why);
  }

  bool mark_at(std::size_t i, std::string& out, std::string& why) const {
    // Callers pass the index after a keyword, so there is always a word before it to name in the
    // message.
    if (i >= t_.size() || !is_name(t_[i].text))
      return fail_at(i, fmt::format("\"{}\" needs the name of a mark", word(i - 1)), why);
    out = t_[i].text;
    return true;
  }

  // Reads in a fixed order: no or never, the subject, a count, the timing, and then nothing more.
  // Whether the pieces suit each other is left to consistent(), once all of them are known.
  bool expect(Command& c, std::string& why) {
    c.kind = Kind::expect;
    auto e = std::make_shared<Expectation>();
    std::size_t i = 1;
    if (is(i, "no")) {
      e->quantity = Quantity::none;
      ++i;
    } else if (is(i, "never")) {
      e->quantity = Quantity::never;
      ++i;
    }
    const std::string what = word(i);
    if (what == "log") {
      e->what = What::log;
      ++i;
      // The index moves past a level only if there is one, so in expect log "started" the quoted
      // text is still there for match_at().
      const bool has_level = level_at(i, e->level);
      if (has_level) ++i;
      if (!match_at(i, e->match, "expect log", why)) return false;
      // A bare "expect log" would accept any line at all. Writing "any" as the level is enough to
      // get past this.
      if (!has_level && e->match.how == TextMatch::How::any)
        return fail_at(i,
                       "expect log needs a level (info, warning, error or any), a text in quotes, "
                       "or both",
                       why);
    } else if (what == "url") {
      e->what = What::url;
      ++i;
      if (!match_at(i, e->match, "expect url", why)) return false;
    } else if (what == "scene") {
      e->what = What::scene;
      if (!scene_at(i + 1, e->path, "expect scene", why)) return false;
      c.column = t_[i + 1].column;
      i += 2;
    } else if (what == "shown" || what == "hidden" || what == "active" || what == "inactive" ||
               what == "enabled" || what == "disabled") {
      e->what = what == "shown"      ? What::shown
                : what == "hidden"   ? What::hidden
                : what == "active"   ? What::active
                : what == "inactive" ? What::inactive
                : what == "enabled"  ? What::enabled
                                     : What::disabled;
      if (!path_at(i + 1, e->path, why)) return false;
      c.column = t_[i + 1].column;
      i += 2;
    } else if (!what.empty() && i < t_.size() && t_[i].kind == Token::Kind::word) {
      // The value reference itself, so that an unknown type or field is shown at that word.
      c.column = t_[i].column;
      if (!comparison(i, *e, why)) return false;
    } else {
      return fail_at(
          i,
          "expect is followed by log, url, scene, shown, hidden, active, inactive, enabled, "
          "disabled, PATH#Type.field or PATH.position",
          why);
    }
    // N times, for what happens.
    if (i + 1 < t_.size() && (is(i + 1, "times") || is(i + 1, "time")) &&
        t_[i].kind == Token::Kind::word) {
      // Zero is a valid count. The number is recognised by the "times" or "time" behind it, which
      // is why the index after it is tested first.
      const auto n = read_whole(word(i), 0, limits::max_count);
      if (!n)
        return fail_at(
            i,
            fmt::format("expect: \"{}\" is not a count from 0 to {}", word(i), limits::max_count),
            why);
      // `once` is what the quantity holds when neither "no" nor "never" was written.
      if (e->quantity != Quantity::once)
        return fail_at(1, fmt::format("expect: \"{}\" and a count do not go together", word(1)),
                       why);
      e->quantity = Quantity::count;
      e->count = *n;
      i += 2;
    } else if (is(i, "once")) {
      e->quantity = Quantity::count;
      e->count = 1;
      ++i;
    }
    if (!timing_at(i, e->timing, why)) return false;
    if (!end_at(i, why)) return false;
    if (!consistent(*e, why)) return false;
    // Set last, so a command gets its expectation only when the whole line was good.
    c.expect = std::move(e);
    return true;
  }

  // Which quantities and spans go with events and with states.
  static bool consistent(Expectation& e, std::string& why) {
    using T = Timing::Kind;
    // Events, which are log lines and URLs, happen at a moment and can be counted. States hold or
    // do not hold, and are judged over time. Each group has its own rules below.
    const T t = e.timing.kind;
    if (e.is_event()) {
      if (e.quantity == Quantity::never)
        return fail("expect: \"never\" is for states; a log line or a URL takes \"no\"", why);
      // "no" is handled as a count here: both need a stretch of the run to be taken over, so a
      // single moment with "at" is refused.
      const bool counted = e.quantity == Quantity::none || e.quantity == Quantity::count;
      if (counted && t == T::at)
        return fail(
            "expect: a count or \"no\" is taken over the whole run, since a mark "
            "(since NAME), over the next span (for 10s) or within a span (within 2s after NAME)",
            why);
      if (counted && e.timing.not_before)
        return fail("expect: \"not before\" is for one line or URL, not for a count", why);
      if (e.quantity == Quantity::once && t == T::over)
        return fail("expect: \"for\" with a log line or a URL needs \"no\" or a count", why);
      return true;
    }
    if (e.quantity == Quantity::none || e.quantity == Quantity::count)
      return fail(
          "expect: \"no\" and counts are for log lines and URLs; a state takes "
          "\"never ... for 10s\"",
          why);
    if (t == T::since) return fail("expect: \"since\" is for log lines and URLs", why);
    // "never" has to be watched over a stretch, so it needs "for".
    if (e.quantity == Quantity::never && t != T::over)
      return fail("expect: \"never\" needs a span, e.g. expect never shown Overlay/Bar for 5s",
                  why);
    // A state with "for" and no other quantity is turned into `always`: "expect shown Overlay/Bar
    // for 5s" asks for the whole 5 s, not for one moment in it. This is why the expectation is not
    // const.
    if (e.quantity == Quantity::once && t == T::over) e.quantity = Quantity::always;
    return true;
  }

  std::vector<Token> t_;
  int line_;
  // Mutable because the reading helpers are const and still record where they failed.
  mutable int column_ = 0;
};

// The command as written, without its comment and surrounding blanks.
std::string source_of(std::string_view line, std::size_t end) {
  // `end` is where tokenize() says the command stops, which leaves out a comment behind it.
  std::string_view source = line.substr(0, end);
  while (!source.empty() && (source.back() == ' ' || source.back() == '\t'))
    source.remove_suffix(1);
  while (!source.empty() && (source.front() == ' ' || source.front() == '\t'))
    source.remove_prefix(1);
  return std::string(source);
}

}  // namespace

bool parse_screen(std::string_view text, std::uint32_t& width, std::uint32_t& height) {
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  // A second x lands in the height, as in 1x2x3, and read_whole() refuses it. The results are
  // written only when both sides are good, so a failure leaves the caller's values alone.
  const auto w = read_whole(text.substr(0, x), 1, limits::max_screen_side);
  const auto h = read_whole(text.substr(x + 1), 1, limits::max_screen_side);
  if (!w || !h) return false;
  width = static_cast<std::uint32_t>(*w);
  height = static_cast<std::uint32_t>(*h);
  return true;
}

// Goes through all lines even after a bad one, so the errors of the whole text come back together.
// If there is any error the result is the errors alone, never a partial scenario.
engine::Result<Scenario> parse_scenario(std::string_view text, const std::string& file) {
  Scenario s;
  s.file = file;
  engine::Errors errors;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte-order mark
  int line_no = 0;
  std::size_t start = 0;
  // "<=" lets a text that ends in a line break have its empty last line, which yields no tokens.
  // The break at the end of the loop is what stops it.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Lines may end in CR LF; the CR would otherwise be part of the last word.
    if (line.ends_with('\r')) line.remove_suffix(1);
    ++line_no;
    std::vector<Token> tokens;
    std::string why;
    std::size_t command_end = 0;
    int column = 0;
    if (!tokenize(line, tokens, why, command_end, &column)) {
      errors.push_back({file, "", why, line_no, column});
    } else if (!tokens.empty()) {
      // Taken now because the tokens are moved into the parser on the next line.
      const int content_column = tokens.size() > 1 ? tokens[1].column : 0;
      LineParser parser(std::move(tokens), line_no);
      // Only accepted commands count, so a setting that follows nothing but refused commands is
      // still read as a setting.
      if (s.commands.empty() && parser.setting(s.settings, why)) {
        if (!why.empty()) errors.push_back({file, "", why, line_no, parser.column()});
        // The line matches only when this very line set the folder, so an earlier column is not
        // overwritten by a later setting such as fps.
        if (s.settings.content_line == line_no) s.settings.content_column = content_column;
      } else {
        Command c;
        c.source = source_of(line, command_end);
        if (parser.parse(c, why))
          s.commands.push_back(std::move(c));
        else
          errors.push_back({file, "", why, line_no, parser.column()});
      }
    }
    if (end == text.size()) break;
    start = end + 1;
  }
  // With 250 errors the first 100 are kept and one more says that 150 more lines are refused. That
  // last entry has no line number of its own.
  if (errors.size() > max_errors_shown) {
    const std::size_t more = errors.size() - max_errors_shown;
    errors.resize(max_errors_shown);
    errors.push_back(
        {file, "",
         fmt::format("{} more line{} refused as well", more, more == 1 ? " is" : "s are")});
  }
  if (!errors.empty()) return engine::fail(std::move(errors));
  return s;
}

}  // namespace sim
