// A result holds its value or the errors it refused with, never both; the errors read as a
// content error does wherever they came from.
#include "engine/core/result.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct TextCase {
  engine::Error error;
  const char* text;
};

TEST(ResultTest, AnErrorReadsAsAnEditorWritesIt) {
  const TextCase cases[] = {
      {{"a.json", "", "no such file"}, "a.json: no such file"},
      {{"a.json", "objects[0]", "unknown type", 4, 7}, "a.json:4:7: objects[0]: unknown type"},
      {{"a.json", "", "unknown type", 4, 0}, "a.json:4: unknown type"},
      {{"a.json", "", "unknown type", 0, 7}, "a.json: unknown type"},
      {{"a.json", "scenes", "unused", 2, 1, true}, "a.json:2:1: warning: scenes: unused"},
      {{"", "", "refused"}, ": refused"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error.text(), c.text);
}

// `fail` takes the message first, then the place and the file, the reverse of the order in which
// the text prints them.
engine::Result<int> half(int n) {
  if (n % 2 != 0) return engine::fail("odd", "n", "numbers");
  return n / 2;
}

TEST(ResultTest, HoldsTheValueOrTheFirstErrorAndTheRest) {
  auto even = half(8);
  ASSERT_TRUE(even.ok());
  EXPECT_TRUE(static_cast<bool>(even));
  EXPECT_EQ(*even, 4);

  auto odd = half(7);
  ASSERT_FALSE(odd);
  EXPECT_EQ(odd.error().text(), "numbers: n: odd");
  ASSERT_EQ(odd.errors().size(), 1u);

  // error() gives the first of the list, while errors() keeps them all in the order given.
  engine::Result<int> several =
      engine::fail(engine::Errors{{"f", "", "first"}, {"f", "", "second"}});
  ASSERT_FALSE(several.ok());
  EXPECT_EQ(several.error().message, "first");
  EXPECT_EQ(several.errors().back().message, "second");
}

TEST(ResultTest, PassesARefusalOnAsAnotherType) {
  auto inner = half(3);
  engine::Result<std::string> outer = inner.failure();
  ASSERT_FALSE(outer.ok());
  EXPECT_EQ(outer.error().message, "odd");

  // Converting from `inner` a second time shows that failure() left its errors in place.
  engine::Result<void> done = inner.failure();
  EXPECT_FALSE(done.ok());
  EXPECT_EQ(done.error().place, "n");
}

TEST(ResultTest, CarriesAValueThatCanOnlyMove) {
  engine::Result<std::unique_ptr<int>> r = std::make_unique<int>(5);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(**r, 5);
  // The pointer cannot be copied, so value() has to be called on a moved result to hand it over.
  std::unique_ptr<int> taken = std::move(r).value();
  EXPECT_EQ(*taken, 5);
}

TEST(ResultTest, AVoidResultSucceedsUnlessItGathersAnError) {
  EXPECT_TRUE(engine::Result<void>{}.ok());
  // An empty list of errors means success; a single entry makes the result a failure.
  EXPECT_TRUE(engine::result_of({}).ok());
  auto gathered = engine::result_of({{"f", "p", "m", 1, 2}});
  ASSERT_FALSE(gathered);
  EXPECT_EQ(gathered.error().text(), "f:1:2: p: m");
}

}  // namespace
