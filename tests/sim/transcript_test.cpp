// The transcript: exact frame times, the app's words quoted, and nothing from content that can
// forge a line or drive a terminal.
#include "sim/output/transcript.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "sim/output/text_escape.hpp"

namespace {

std::string line(const sim::Entry& e, sim::Format format = sim::Format::text,
                 double step = 1.0 / 60.0) {
  std::ostringstream out;
  sim::Transcript t(out, format, false, step);
  t.write(e);
  return out.str();
}

TEST(Transcript, EscapesEveryControlCharacterFromContent) {
  struct Case {
    std::string text;
    std::string written;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"two\nlines", "two\\nlines"},
           {"\x1b[2Jclear", "\\x1b[2Jclear"},
           {std::string("nul\0byte", 8), "nul\\x00byte"},
           {"tab\there\r", "tab\\there\\r"},
           {"back\\slash", "back\\\\slash"},
           {"\xc2\x9b"
            "31m",
            "\\u{009b}31m"},                         // the one-byte form of the escape sequence
           {"\xe2\x80\xa8", "\\u{2028}"},            // a line separator
           {"ok\xe2\x80\xaelaf", "ok\\u{202e}laf"},  // a right-to-left override
           {"\xe2\x81\xa6x\xe2\x81\xa9", "\\u{2066}x\\u{2069}"},  // an isolate and its end
           {"\xe2\x80\x8f", "\xe2\x80\x8f"},       // a right-to-left mark reorders nothing
           {"caf\xc3\xa9", "caf\xc3\xa9"},         // UTF-8 stays as it is
           {"bad \xff\xc3", "bad \\xff\\xc3"}}) {  // and bytes that are not UTF-8 do not
    EXPECT_EQ(sim::escape_text(c.text), c.written) << c.written;
  }
  EXPECT_EQ(sim::escape_text("say \"hi\"", true), "say \\\"hi\\\"");
}

TEST(Transcript, AScenesTextCannotForgeALine) {
  const std::string forged =
      line(sim::Entry{5, "info", "", "x\n    0.100       6 >failed    y", true});
  EXPECT_EQ(forged, "    0.083       5  info      \"x\\n    0.100       6 >failed    y\"\n");
}

TEST(Transcript, MarksTheScenariosOwnStepsAndQuotesTheAppsWords) {
  EXPECT_EQ(line(sim::Entry{0, "tap", "Canvas/Play", "", false, true}),
            "    0.000       0 >tap       Canvas/Play\n");
  EXPECT_EQ(line(sim::Entry{60, "warning", "", "Already playing.", true}),
            "    1.000      60  warning   \"Already playing.\"\n");
}

TEST(Transcript, TimesAreTheFramesExactTimeRoundedToTheStepsPrecision) {
  // 10591 frames of 1/60 s: 176.51666..., never the sum of 10591 steps (176.51666666669928).
  EXPECT_EQ(line(sim::Entry{10591, "scene", "Home", ""}, sim::Format::json),
            "{\"time\":176.517,\"frame\":10591,\"kind\":\"scene\",\"subject\":\"Home\"}\n");
  // A step of a thousandth needs four decimals to tell frames apart.
  EXPECT_EQ(line(sim::Entry{1234567, "note", "", "x", false, true}, sim::Format::json, 0.001),
            "{\"time\":1234.567,\"frame\":1234567,\"kind\":\"note\",\"by\":\"scenario\",\"text\":"
            "\"x\"}\n");
  EXPECT_EQ(line(sim::Entry{3, "note", "", "x"}, sim::Format::text, 0.001),
            "    0.0030       3  note      x\n");
}

}  // namespace
