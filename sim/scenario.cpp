/*
 * Turns the text of a scenario into a list of commands, or into a list of errors, one for each
 * line that could not be read. parse_scenario() cuts the text into lines, tokenize() cuts a line
 * into words and quoted texts, and LineParser reads these by position, the first word choosing the
 * command. The reading methods return false with the reason in why, so a command is a chain of
 * checks joined by && that stops at the first problem. Only the written form is checked here;
 * whether an object, scene or operation exists is not looked at.
 */
#include "sim/scenario.hpp"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <cmath>

namespace sim {

namespace {

// The text is held without its quotes; the flag keeps "5" apart from 5 and lets commands such as
// note insist on a quoted text.
struct Token {
  std::string text;
  bool quoted = false;
};

// Splits a line into words and quoted texts; '#' outside quotes ends the line.
// `end` is where the command ends: the comment's start or the end of the line.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& why, std::size_t& end) {
  std::size_t i = 0;
  end = line.size();
  while (i < line.size()) {
    const char c = line[i];
    // A carriage return counts as a blank, so files with Windows line ends read the same.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      // Reached only where a new token would start. parse_scenario() uses this position to leave
      // the comment out of the command's source.
      end = i;
      break;
    } else if (c == '"') {
      Token t{"", true};
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          t.text += line[i + 1];
          i += 2;
        } else if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          t.text += line[i++];
        }
      }
      if (!closed) {
        why = "a text is missing its closing quote";
        return false;
      }
      out.push_back(std::move(t));
    } else {
      Token t;
      // A word runs to the next blank and takes in any '#' or quote on its way, which keeps
      // Map/Image#Type.setting in one piece. After a word, a comment therefore needs a blank
      // before its '#'.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        t.text += line[i++];
      out.push_back(std::move(t));
    }
  }
  return true;
}

bool to_double(const std::string& s, double& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  // The whole text must be used up, so 1.5x is refused, and so is an empty text. isfinite() turns
  // away inf and nan, which from_chars reads as numbers.
  return ec == std::errc() && p == end && std::isfinite(out);
}

bool to_int(const std::string& s, int& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  // Refuses 1.5, where reading stops at the point, and numbers too large for an int.
  return ec == std::errc() && p == end;
}

class LineParser {
 public:
  LineParser(std::vector<Token> tokens, int line) : t_(std::move(tokens)), line_(line) {}

  // Fills the command as it goes, so after false it may be half filled and must be dropped, as
  // parse_scenario() does.
  bool parse(Command& c, std::string& why) {
    c.line = line_;
    const std::string verb = word(0);
    if (verb == "wait") {
      c.kind = Command::Kind::wait;
      // "wait 3 frames" has three tokens and "wait 2s" two. duration_at() must run first, since
      // the number of tokens to expect depends on the form it found.
      return duration_at(1, c.duration, why) && end_at(c.duration.frames >= 0 ? 3 : 2, why);
    }
    if (verb == "tap") {
      c.kind = Command::Kind::tap;
      return path_at(1, c.path, why) && end_at(2, why);
    }
    if (verb == "drag") {
      c.kind = Command::Kind::drag;
      // The length when no "over" follows. A length given in frames leaves these seconds in place,
      // which does no harm because the runner looks at the frames first.
      c.duration.seconds = 0.25;
      return path_at(1, c.path, why) && vec_at(2, c.vector, why) && over_at(4, c.duration, why);
    }
    if (verb == "pinch") {
      c.kind = Command::Kind::pinch;
      c.duration.seconds = 0.5;
      double f = 0;
      if (!path_at(1, c.path, why)) return false;
      // A missing factor reads as an empty word, which to_double() refuses, so it gets the same
      // message. Zero is refused as well: it would bring both fingers to one point.
      if (!to_double(word(2), f) || f <= 0.0)
        return fail("pinch needs a positive factor, e.g. pinch Map/Image 1.5", why);
      c.number = static_cast<float>(f);
      return over_at(3, c.duration, why);
    }
    if (verb == "touch") return touch(c, why);
    if (verb == "track") return track(c, why);
    if (verb == "timescale") {
      c.kind = Command::Kind::time_scale;
      double s = 0;
      // Zero is allowed here, unlike in pinch; whether the clock accepts the value is found out
      // when the command runs.
      if (!to_double(word(1), s) || s < 0.0)
        return fail("timescale needs a number of 0 or more", why);
      c.number = static_cast<float>(s);
      return end_at(2, why);
    }
    if (verb == "load") {
      c.kind = Command::Kind::load;
      return path_at(1, c.path, why) && end_at(2, why);
    }
    if (verb == "call") {
      c.kind = Command::Kind::call;
      if (!path_at(1, c.path, why)) return false;
      // The dot is searched for from the '#' on, so a dot in an object's name is not taken for the
      // one before the operation.
      if (c.path.find('#') == std::string::npos ||
          c.path.find('.', c.path.find('#')) == std::string::npos)
        return fail("call needs PATH#Type.Operation", why);
      // The runner reads this text as JSON, so a quoted argument gets its quotes back: "on" is a
      // string, while 5 stays a number. With no argument the text stays empty, which the runner
      // turns into null.
      if (t_.size() > 2) c.text = t_[2].quoted ? "\"" + t_[2].text + "\"" : t_[2].text;
      return end_at(3, why);
    }
    if (verb == "note") {
      c.kind = Command::Kind::note;
      // The size is checked first, since t_[1] exists only if a second token was read.
      if (t_.size() < 2 || !t_[1].quoted) return fail("note needs a text in quotes", why);
      c.text = t_[1].text;
      return end_at(2, why);
    }
    if (verb == "expect") return expect(c, why);
    if (verb == "shot") return shot(c, why);
    return fail(fmt::format("unknown command \"{}\"", verb), why);
  }

 private:
  // Gives an empty text past the last token, so callers may ask for any position and treat a
  // missing token like a wrong one.
  std::string word(std::size_t i) const { return i < t_.size() ? t_[i].text : std::string(); }

  static bool fail(std::string message, std::string& why) {
    why = std::move(message);
    return false;
  }

  // n is how many tokens the command uses, the verb included, so t_[n] is the first one too many
  // and the one named in the message.
  bool end_at(std::size_t n, std::string& why) const {
    if (t_.size() > n) return fail(fmt::format("unexpected \"{}\"", t_[n].text), why);
    return true;
  }

  bool path_at(std::size_t i, std::string& out, std::string& why) const {
    // An empty text in quotes is refused like a missing path, so commands read through here do not
    // carry an empty one.
    if (i >= t_.size() || t_[i].text.empty())
      return fail(fmt::format("\"{}\" needs a path", word(0)), why);
    out = t_[i].text;
    return true;
  }

  bool vec_at(std::size_t i, engine::Vec2& out, std::string& why) const {
    double x = 0;
    double y = 0;
    if (!to_double(word(i), x) || !to_double(word(i + 1), y))
      return fail(fmt::format("\"{}\" needs two numbers of pixels", word(0)), why);
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
  }

  // "2s", "250ms", "3 frames", "1 frame"; the frame form takes two tokens.
  bool duration_at(std::size_t i, Duration& out, std::string& why) const {
    const std::string w = word(i);
    int frames = 0;
    // The number counts as frames only with the unit behind it; a bare 3 falls through to the
    // error below. So does "1.5 frames", because to_int() takes whole numbers only.
    if (to_int(w, frames) && (word(i + 1) == "frames" || word(i + 1) == "frame")) {
      if (frames < 0) return fail("a number of frames cannot be negative", why);
      out.frames = frames;
      return true;
    }
    double v = 0;
    // Two letters are cut off here and one below: 250ms leaves 250 and becomes 0.25 seconds.
    // Seconds leave the frames untouched, which is how callers tell the two forms apart.
    if (w.ends_with("ms") && to_double(w.substr(0, w.size() - 2), v) && v >= 0) {
      out.seconds = v / 1000.0;
      return true;
    }
    if (w.ends_with("s") && to_double(w.substr(0, w.size() - 1), v) && v >= 0) {
      out.seconds = v;
      return true;
    }
    return fail(fmt::format("\"{}\" is not a duration (write 2s, 250ms or 3 frames)", w), why);
  }

  bool over_at(std::size_t i, Duration& out, std::string& why) const {
    // Leaving out "over" is fine and keeps the default that the caller set before.
    if (t_.size() <= i) return true;
    if (word(i) != "over") return fail(fmt::format("unexpected \"{}\"", word(i)), why);
    if (!duration_at(i + 1, out, why)) return false;
    // Counts "over" itself as well: for a drag i is 4, so "over 3 frames" ends at token 7 and
    // "over 2s" at 6.
    return end_at(i + (out.frames >= 0 ? 3 : 2), why);
  }

  bool touch(Command& c, std::string& why) {
    const std::string what = word(1);
    // Read ahead of the action's own check, as all the actions need it. A line with an unknown
    // action and no finger id therefore gets this message first.
    if (!to_int(word(2), c.finger))
      return fail("touch needs a finger id, e.g. touch down 1 540 960", why);
    if (what == "down" || what == "move") {
      c.kind = what == "down" ? Command::Kind::touch_down : Command::Kind::touch_move;
      return vec_at(3, c.vector, why) && end_at(5, why);
    }
    if (what == "drag") {
      c.kind = Command::Kind::touch_drag;
      // The same default as for drag. The finger must already be down by then, which the runner
      // checks.
      c.duration.seconds = 0.25;
      return vec_at(3, c.vector, why) && over_at(5, c.duration, why);
    }
    if (what == "up" || what == "cancel") {
      c.kind = what == "up" ? Command::Kind::touch_up : Command::Kind::touch_cancel;
      return end_at(3, why);
    }
    return fail("touch is followed by down, move, drag, up or cancel", why);
  }

  bool track(Command& c, std::string& why) {
    const std::string what = word(1);
    if (!path_at(2, c.path, why)) return false;
    if (what == "found" || what == "lost") {
      c.kind = what == "found" ? Command::Kind::track_found : Command::Kind::track_lost;
      return end_at(3, why);
    }
    if (what == "rate") {
      c.kind = Command::Kind::track_rate;
      double r = 0;
      // Zero passes; only negative or unreadable rates are refused.
      if (!to_double(word(3), r) || r < 0.0)
        return fail("track rate needs reports per second (0 or more)", why);
      c.number = static_cast<float>(r);
      return end_at(4, why);
    }
    return fail("track is followed by found, lost or rate", why);
  }

  bool expect(Command& c, std::string& why) {
    c.kind = Command::Kind::expect;
    Expectation& e = c.expect;
    std::size_t next = 0;
    const std::string what = word(1);
    if (what == "log") {
      e.kind = ExpectKind::log;
      const std::string level = word(2);
      if (level == "info")
        e.level = engine::LogLevel::info;
      else if (level == "warning")
        e.level = engine::LogLevel::warning;
      else if (level == "error")
        e.level = engine::LogLevel::error;
      else
        return fail("expect log needs a level: info, warning or error", why);
      // Four tokens are needed before t_[3] may be read. The quotes are required, so a line of
      // several words cannot be cut at its first blank.
      if (t_.size() < 4 || !t_[3].quoted) return fail("expect log needs the line in quotes", why);
      e.text = t_[3].text;
      next = 4;
    } else if (what == "shown" || what == "hidden" || what == "enabled" || what == "disabled") {
      e.kind = what == "shown"     ? ExpectKind::shown
               : what == "hidden"  ? ExpectKind::hidden
               : what == "enabled" ? ExpectKind::enabled
                                   : ExpectKind::disabled;
      if (!path_at(2, e.path, why)) return false;
      next = 3;
    } else if (what == "scene") {
      e.kind = ExpectKind::scene;
      if (!path_at(2, e.text, why)) return false;
      next = 3;
    } else if (what == "url") {
      e.kind = ExpectKind::url;
      if (t_.size() < 3 || !t_[2].quoted) return fail("expect url needs the URL in quotes", why);
      e.text = t_[2].text;
      next = 3;
    } else if (what.find('#') != std::string::npos) {
      e.kind = ExpectKind::value;
      // The last dot separates the setting, so earlier dots may belong to the object's path. If
      // the last one stands before the '#', no setting was given and the line is refused.
      const std::size_t dot = what.rfind('.');
      if (dot == std::string::npos || dot < what.find('#'))
        return fail("expect needs PATH#Type.setting = VALUE", why);
      // For Map/Image#Type.setting the path becomes Map/Image#Type and the setting what follows
      // the dot.
      e.path = what.substr(0, dot);
      e.setting = what.substr(dot + 1);
      if (word(2) != "=" || t_.size() < 4)
        return fail("expect needs PATH#Type.setting = VALUE", why);
      // The value is kept without its quotes, unlike the argument of call, so "5" and 5 give the
      // same text here.
      e.text = t_[3].text;
      next = 4;
    } else {
      return fail(
          "expect is followed by log, shown, hidden, enabled, disabled, scene, url or "
          "PATH#Type.setting",
          why);
    }
    if (t_.size() > next) {
      // next is the first token after the expectation itself, which differs by kind: 4 for a log
      // line or a value, 3 for the others.
      if (word(next) != "within") return fail(fmt::format("unexpected \"{}\"", word(next)), why);
      Duration d;
      if (!duration_at(next + 1, d, why)) return false;
      // Set only when "within" was written, so an expectation without a time limit stays
      // distinguishable from one with a limit of zero.
      e.within = d;
      return end_at(next + (d.frames >= 0 ? 3 : 2), why);
    }
    return true;
  }

  // The name becomes a file name: letters, digits, '-' and '_' only.
  bool shot(Command& c, std::string& why) {
    c.kind = Command::Kind::shot;
    const std::string name = word(1);
    // The test for an empty name comes first because it also proves that t_[1] exists. A quoted
    // name is refused even if its letters would do.
    bool usable = !name.empty() && name.size() <= 64 && !t_[1].quoted;
    // The cast is needed because isalnum() is undefined for negative values, which a plain char
    // can hold for bytes outside ASCII.
    for (char ch : name)
      usable = usable && (std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_');
    if (!usable)
      return fail("shot needs a name of letters, digits, - and _ (it names the picture's file)",
                  why);
    c.text = name;
    return end_at(2, why);
  }

  std::vector<Token> t_;
  int line_;
};

}  // namespace

std::variant<Scenario, content::LoadErrors> parse_scenario(std::string_view text,
                                                           const std::string& file) {
  Scenario s;
  s.file = file;
  content::LoadErrors errors;
  int line_no = 0;
  std::size_t start = 0;
  // The last line needs no line end: its end is then the end of the text, and the break below
  // leaves the loop. An empty text passes through once as one blank line and gives a scenario
  // without commands.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    // Blank and comment lines are counted too, so the numbers match what an editor shows.
    ++line_no;
    std::vector<Token> tokens;
    std::string why;
    std::size_t command_end = 0;
    if (!tokenize(line, tokens, why, command_end)) {
      // Reading goes on after a bad line, so the author of a scenario sees all its mistakes at
      // once and not one per attempt.
      errors.push_back({file, "", why, static_cast<int>(line_no)});
    } else if (!tokens.empty()) {
      Command c;
      // The source is the line without its comment and outer blanks, as transcripts and failure
      // messages quote it: "  wait 2s  # rest" becomes "wait 2s".
      std::string_view source = line.substr(0, command_end);
      while (!source.empty() &&
             (source.back() == ' ' || source.back() == '\t' || source.back() == '\r'))
        source.remove_suffix(1);
      while (!source.empty() && (source.front() == ' ' || source.front() == '\t'))
        source.remove_prefix(1);
      c.source = std::string(source);
      if (LineParser(std::move(tokens), line_no).parse(c, why)) {
        s.commands.push_back(std::move(c));
      } else {
        errors.push_back({file, "", why, static_cast<int>(line_no)});
      }
    }
    if (end == text.size()) break;
    start = end + 1;
  }
  // One bad line is enough to withhold the whole scenario, so a caller does not get a partial list
  // of commands.
  if (!errors.empty()) return errors;
  return s;
}

// Nothing ties this text to LineParser, so a command or default changed there must be changed here
// by hand.
std::string_view scenario_syntax() {
  return R"(  wait 2s | wait 250ms | wait 3 frames
  tap PATH                                 press and release at the object's centre
  drag PATH DX DY [over 0.25s]             one finger from the object's centre
  pinch PATH FACTOR [over 0.5s]            two fingers about the object's centre
  touch down|move FINGER X Y               raw touches, in screen pixels (y up)
  touch drag FINGER DX DY [over 0.25s]
  touch up|cancel FINGER
  track found|lost LOCATION                the tracking service finds or loses a location
  track rate LOCATION REPORTS_PER_SECOND   repeated state reports while it is tracked
  timescale SCALE
  load SCENE                               by build index or name, up to its first frame
  call PATH#Type.Operation [ARGUMENT]      an authored call, as a binding makes it
  note "TEXT"                              a line in the transcript
  expect log info|warning|error "TEXT"     [within DURATION] on any expectation
  expect shown|hidden PATH
  expect enabled|disabled PATH             a button's input-enabled flag
  expect scene NAME
  expect url "URL"
  expect PATH#Type.setting = VALUE
  shot NAME                                a picture of this moment (NAME.png with --shots))";
}

}  // namespace sim
