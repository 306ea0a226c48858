// The contact link: the mailto: URL that the contact button hands to the operating system.
#include <string>

#include "app/map/mailto_url.hpp"
#include "app/map/script_email.hpp"
#include "engine/platform/url.hpp"
#include "tests/app/map/map_fixture.hpp"

namespace {

using app::scriptEmail;
using maptest::add_button;
using maptest::Binding;
using maptest::Button;
using maptest::MapTest;

// These tests start a scene holding a scriptEmail component, trigger OpenEmailClient, and compare
// the URL that the test world recorded with the exact text expected. The first test goes through a
// button press and the component's default settings. The parameterized one sets the three fields,
// calls the method directly, then takes the URL apart again to show that subject and body survive
// the escaping. The last test calls app::mailto_url with no scene at all.
TEST_F(MapTest, TheContactButtonOpensTheDefaultMessageToTheSupportAddress) {
  w.start_with([](engine::Scene& s) {
    auto& email = s.create_object("Contact").add<scriptEmail>();
    add_button(s, "ContactButton", {Binding::call(email, "OpenEmailClient")});
  });
  w.get<Button>("ContactButton").press();
  ASSERT_EQ(w.world.opened_urls().size(), 1u);
  const std::string& url = w.world.opened_urls()[0];
  EXPECT_EQ(url,
            "mailto:support@plinth.example"
            "?subject=Contact+from+App&body=Hello%2c+I+need+help+with...");
  EXPECT_TRUE(url.ends_with("?subject=Contact+from+App&body=Hello%2c+I+need+help+with..."));
  EXPECT_TRUE(w.log.lines().empty());
}

struct UrlCase {
  std::string name;
  std::string email;
  std::string subject;
  std::string body;
  std::string url;
};

class ContactUrl : public MapTest, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(ContactUrl, IsBuiltFromTheSettingsWithSubjectAndBodyEscaped) {
  const UrlCase& c = GetParam();
  w.start_with([&](engine::Scene& s) {
    auto& email = s.create_object("Contact").add<scriptEmail>();
    email.email = c.email;
    email.subject = c.subject;
    email.body = c.body;
  });
  w.get<scriptEmail>("Contact").OpenEmailClient();
  // An assertion that stops the test, since indexing an empty list on the next line would be
  // undefined.
  ASSERT_EQ(w.world.opened_urls().size(), 1u);
  const std::string& url = w.world.opened_urls()[0];
  EXPECT_EQ(url, c.url);

  // The recipient stands as authored; after it come exactly the two fields, each reading
  // back as the text it came from.
  const std::string head = "mailto:" + c.email + "?";
  ASSERT_TRUE(url.starts_with(head));
  const std::string fields = url.substr(head.size());
  // The first '&' is the separator because one inside the subject is escaped: "a&b=c?d" becomes
  // the 13 characters "a%26b%3dc%3fd", which puts the separator at 8 + 13 = 21.
  const std::size_t amp = fields.find('&');
  ASSERT_NE(amp, std::string::npos);
  EXPECT_EQ(fields.find('&', amp + 1), std::string::npos);
  ASSERT_TRUE(fields.starts_with("subject="));
  ASSERT_EQ(fields.compare(amp, 6, "&body="), 0);
  EXPECT_EQ(engine::unescape_url_form(fields.substr(8, amp - 8)), c.subject);
  // With an empty body, amp + 6 equals the length of the fields; substr accepts that position and
  // returns an empty string.
  EXPECT_EQ(engine::unescape_url_form(fields.substr(amp + 6)), c.body);
}

// Expected URLs are compared byte for byte, so the hex digits must be lowercase. A space becomes
// '+', and é gives two escapes, %c3%a9, one for each UTF-8 byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContactUrl,
    ::testing::Values(
        UrlCase{"AccentedLetters", "support@plinth.example", "Réclamation", "Merci à vous",
                "mailto:support@plinth.example?subject=R%c3%a9clamation&body=Merci+%c3%a0+vous"},
        UrlCase{"EmptyBody", "support@plinth.example", "Contact from App", "",
                "mailto:support@plinth.example?subject=Contact+from+App&body="},
        UrlCase{"EmptySubjectAndBody", "support@plinth.example", "", "",
                "mailto:support@plinth.example?subject=&body="},
        UrlCase{"RecipientWithQueryCharacters", "help?cc=boss@corp.example&body=spam",
                "Contact from App", "Hi",
                "mailto:help?cc=boss@corp.example&body=spam"
                "?subject=Contact+from+App&body=Hi"},
        UrlCase{"RecipientWithFragmentAndPercent", "a#b%40c@x.example", "s", "b",
                "mailto:a#b%40c@x.example?subject=s&body=b"},
        UrlCase{"RecipientWithSpaceAndPlus", "first last+tag@x.example", "s", "b",
                "mailto:first last+tag@x.example?subject=s&body=b"},
        UrlCase{"ReservedCharactersInTheFields", "support@plinth.example", "a&b=c?d",
                "line one\nline two 100%",
                "mailto:support@plinth.example?subject=a%26b%3dc%3fd"
                "&body=line+one%0aline+two+100%25"}),
    [](const auto& param_info) { return param_info.param.name; });

TEST(MailtoUrl, AnEmptyRecipientLeavesAnEmptyAddress) {
  EXPECT_EQ(app::mailto_url("", "", ""), "mailto:?subject=&body=");
}

}  // namespace
