// Form-style URL escaping and its inverse, and the desktop hand-off of URLs.
#include "engine/platform/url.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/platform/desktop_url_opener.hpp"
#include "tests/support/test_world.hpp"

namespace {

using engine::escape_url_form;
using engine::unescape_url_form;

// A text and its escaped form, checked in both directions. Both are std::string, so they can hold
// zero bytes.
struct EscapeCase {
  std::string text;
  std::string escaped;
};

class UrlEscape : public testing::TestWithParam<EscapeCase> {};

TEST_P(UrlEscape, GivesTheFormStyleTextAndComesBack) {
  const EscapeCase& c = GetParam();
  EXPECT_EQ(escape_url_form(c.text), c.escaped);
  // Unescaping has to restore the exact input, so each case also proves that its escaped form is
  // unambiguous.
  EXPECT_EQ(unescape_url_form(c.escaped), c.text);
}

// A space becomes '+', so a literal plus must become %2b: "a+b c" gives "a%2bb+c". The case with
// control bytes passes its length of 6, since a plain literal would end at its leading zero byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlEscape,
    testing::Values(EscapeCase{"", ""}, EscapeCase{" ", "+"},
                    EscapeCase{"Contact from App", "Contact+from+App"},
                    EscapeCase{"Hello, I need help with...", "Hello%2c+I+need+help+with..."},
                    EscapeCase{"\xc3\xa9t\xc3\xa9", "%c3%a9t%c3%a9"},  // "été"
                    EscapeCase{"()*-._~", "()*-._~"}, EscapeCase{"azAZ09", "azAZ09"},
                    EscapeCase{std::string("\0\x01\n\r\x1f\x7f", 6), "%00%01%0a%0d%1f%7f"},
                    EscapeCase{"\xff\x80", "%ff%80"}, EscapeCase{"a+b c", "a%2bb+c"},
                    EscapeCase{"100%", "100%25"}));

TEST(UrlEscape, EachOfTheTwentyFiveReservedBytesBecomesLowerCaseHex) {
  const std::string reserved = "!\"#$%&'+,/:;<=>?@[\\]^`{|}";
  // Guards the list itself: a character lost or added while editing stops the test here.
  ASSERT_EQ(reserved.size(), 25u);
  for (char c : reserved) {
    // The cast makes fmt print the byte's number in hex, padded to two digits, so '!' gives %21
    // and '+' gives %2b.
    const std::string expected = fmt::format("%{:02x}", static_cast<unsigned char>(c));
    EXPECT_EQ(escape_url_form(std::string(1, c)), expected) << "byte " << c;
  }
}

TEST(UrlEscape, EveryByteGoesOneOfThreeWaysAndEveryByteStringComesBack) {
  std::string all;
  // The counter is an int because an 8-bit one could not reach 256, and the loop would not end.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string escaped = escape_url_form(all);
  // Only kept characters, '+' and %xx with lower-case hex digits appear in the result.
  const auto is_lower_hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    const char c = escaped[i];
    if (c == '%') {
      // Must stop the test on failure, since the next line reads two characters past the percent
      // sign.
      ASSERT_LT(i + 2, escaped.size());
      EXPECT_TRUE(is_lower_hex(escaped[i + 1]) && is_lower_hex(escaped[i + 2])) << i;
      // Skips the two digits just checked; the loop's own increment then moves past the last of
      // them.
      i += 2;
    } else {
      // std::isalnum is undefined for negative values, which a plain char can hold, hence the
      // cast.
      EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) ||
                  std::string_view("()*-._~+").find(c) != std::string_view::npos)
          << "unexpected character " << c;
    }
  }
  // 62 letters and digits, 7 kept marks, one space: all other 186 bytes take three characters.
  EXPECT_EQ(escaped.size(), 62u + 7u + 1u + 186u * 3u);
  // Covers all 256 byte values in one string, including zero, so neither direction may treat a
  // zero byte as the end.
  EXPECT_EQ(unescape_url_form(escaped), all);
}

TEST(UrlUnescape, TakesEitherCaseAndKeepsAPercentThatEscapesNothing) {
  // Upper-case digits are accepted on the way in, although escaping writes only lower-case ones.
  EXPECT_EQ(unescape_url_form("%C3%A9"), "\xc3\xa9");
  EXPECT_EQ(unescape_url_form("%"), "%");
  EXPECT_EQ(unescape_url_form("%4"), "%4");
  // Both characters after the percent must be hex digits. In "%4g" the 4 qualifies but the g does
  // not, so all three characters stay as they are.
  EXPECT_EQ(unescape_url_form("%zz%4g"), "%zz%4g");
  // A sequence cut off by the end of the text is also kept as written.
  EXPECT_EQ(unescape_url_form("a%2"), "a%2");
}

// The desktop opener, seen through a launcher that records what it would run.
struct OpenerFixture {
  // Declared first because members are built in order, and both the recorder and the opener are
  // given this log.
  engine::Log log;
  engine::MemoryLog lines{log};
  std::vector<std::vector<std::string>> launched;
  // The error code the fake launcher reports. It is read at each launch, so a test can set it
  // after building the fixture; zero counts as a successful start.
  int error = 0;
  // The launcher captures this fixture's address, so the fixture must not be copied or moved while
  // the opener is in use.
  engine::DesktopUrlOpener opener{log, "xdg-open", [this](const std::vector<std::string>& argv) {
                                    launched.push_back(argv);
                                    return engine::DesktopUrlOpener::Launch{error, -1};
                                  }};
};

TEST(DesktopUrlOpener, RunsTheOpenerWithTheUrlAsOnePlainArgument) {
  OpenerFixture f;
  // Quotes, semicolons and substitutions mean nothing to a program started without a shell.
  const std::string url = "mailto:a@b.c?subject=x&body=\"$(rm -rf ~)\"; `id` 'q' | > <";
  EXPECT_TRUE(f.opener.open(url));
  ASSERT_EQ(f.launched.size(), 1u);
  // The whole URL, spaces and quotes included, must arrive as a single argument after the program
  // name.
  EXPECT_EQ(f.launched[0], (std::vector<std::string>{"xdg-open", url}));
  EXPECT_EQ(f.opener.command_for(url), f.launched[0]);
  EXPECT_TRUE(f.lines.lines().empty());
}

TEST(DesktopUrlOpener, RefusesUrlsTheOpenerWouldMisreadAndLaunchesNothing) {
  OpenerFixture f;
  // An empty URL names nothing, a leading dash would be read as an option, and a program argument
  // ends at its first zero byte, so the third would arrive as "mailto:a". Its explicit length of
  // 10 keeps the zero and the b in the string.
  for (const std::string& url :
       {std::string(), std::string("--help"), std::string("mailto:a\0b", 10)}) {
    EXPECT_FALSE(f.opener.open(url));
  }
  EXPECT_TRUE(f.launched.empty());
  ASSERT_EQ(f.lines.lines().size(), 3u);
  for (const engine::LogLine& line : f.lines.lines()) {
    EXPECT_EQ(line.level, engine::LogLevel::error);
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(line.text.rfind("Refused to open the URL", 0), 0u) << line.text;
  }
}

TEST(DesktopUrlOpener, AProgramThatCannotStartIsLogged) {
  OpenerFixture f;
  // The launcher then reports a failed start, and the log must carry the system's text for this
  // code.
  f.error = ENOENT;
  EXPECT_FALSE(f.opener.open("mailto:x@y.z"));
  EXPECT_TRUE(f.lines.contains(engine::LogLevel::error,
                               "Cannot open the URL \"mailto:x@y.z\": xdg-open could not be "
                               "started (No such file or directory)."));
}

TEST(DesktopUrlOpener, TheRealLauncherReportsAMissingProgramWithoutAShell) {
  engine::Log log;
  engine::MemoryLog lines(log);
  // With no launcher passed, the opener uses its real one. The missing program must be known by
  // the time open returns, not only after a child process has exited.
  engine::DesktopUrlOpener opener(log, "plinth-test-no-such-program");
  EXPECT_FALSE(opener.open("mailto:x@y.z"));
  ASSERT_EQ(lines.lines().size(), 1u);
  EXPECT_NE(lines.lines()[0].text.find("plinth-test-no-such-program could not be started"),
            std::string::npos);
}

TEST(DesktopUrlOpener, TheRealLauncherStartsAProgramAndDoesNotWaitForIt) {
#ifdef __EMSCRIPTEN__
  // GTEST_SKIP returns from the test, so nothing below it runs in a web build.
  GTEST_SKIP() << "a web build cannot start programs; a browser hands URLs to the page instead";
#endif
  engine::Log log;
  engine::MemoryLog lines(log);
  {
    // `true` stands in for the opener: it takes the URL and exits at once.
    engine::DesktopUrlOpener opener(log, "true");
    EXPECT_TRUE(opener.open("mailto:x@y.z"));
    // A second launch must succeed whether or not the first program has already ended.
    EXPECT_TRUE(opener.open("mailto:x@y.z?subject=again"));
  }
  // Checked after the block has destroyed the opener, so a message logged while it is torn down
  // would be caught too.
  EXPECT_TRUE(lines.lines().empty());
}

TEST(DesktopUrlOpener, OnceInstalledTheWorldHandsItEveryUrl) {
  test::TestWorld w;
  std::vector<std::vector<std::string>> launched;
  w.world.open_url("mailto:before@x.y");  // no opener yet: only recorded
  engine::use_desktop_url_opener(w.world, [&](const std::vector<std::string>& argv) {
    launched.push_back(argv);
    // A default Launch counts as a successful start, which is why the second URL appears among the
    // opened ones.
    return engine::DesktopUrlOpener::Launch{};
  });
  w.world.open_url("mailto:after@x.y");
  EXPECT_EQ(w.world.opened_urls(),
            (std::vector<std::string>{"mailto:before@x.y", "mailto:after@x.y"}));
  // Installing the opener does not replay earlier URLs: the first one is recorded but not
  // launched.
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "mailto:after@x.y"}));
}

}  // namespace

namespace {

TEST(OpenUrl, AControlCharacterIsRefusedBeforeAnythingSeesIt) {
  // A newline, an escape character, a zero byte and the delete character. The third passes its
  // length of 9 so that the zero byte and the letter after it are part of the URL.
  for (const std::string& url :
       {std::string("mailto:a@b.c\nX-Forged: 1"), std::string("mailto:a@b.c\x1b[2J"),
        std::string("mailto:\0a", 9), std::string("mailto:a\x7f")}) {
    // A fresh world for each URL lets the log and the list of opened URLs be checked from empty.
    test::TestWorld w;
    int handed = 0;
    // Counts the call and reports success, so a false from open_url can only come from a check
    // made before the handler is reached.
    w.world.set_url_handler([&](const std::string&) { return ++handed, true; });
    EXPECT_FALSE(w.world.open_url(url));
    EXPECT_EQ(handed, 0);
    EXPECT_TRUE(w.world.opened_urls().empty());
    ASSERT_EQ(w.log.lines().size(), 1u);
    EXPECT_EQ(w.log.lines()[0].level, engine::LogLevel::error);
    // The message names the place, never the character itself.
    EXPECT_NE(w.log.lines()[0].text.find("control character"), std::string::npos);
    // Covers the raw newline, escape and zero byte, which would all fall below 0x20 if copied into
    // the message.
    for (char c : w.log.lines()[0].text) EXPECT_GE(static_cast<unsigned char>(c), 0x20);
  }
}

TEST(OpenUrl, AnOpenerThatCannotStartLeavesNoUrlHandedOver) {
  test::TestWorld w;
  engine::use_desktop_url_opener(w.world, [](const std::vector<std::string>&) {
    return engine::DesktopUrlOpener::Launch{ENOENT, -1};
  });
  EXPECT_FALSE(w.world.open_url("mailto:a@b.c"));
  // With an opener installed, a URL is recorded only if it was really handed over, so a failed
  // start leaves the list empty.
  EXPECT_TRUE(w.world.opened_urls().empty());
  ASSERT_EQ(w.log.lines().size(), 1u);
  EXPECT_NE(w.log.lines()[0].text.find("could not be started"), std::string::npos);
}

}  // namespace
