// Parsed documents: what an arena's document gives back when it goes.
#include "loader/json/json_document.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

#if defined(__GLIBC__)
// Bytes in use on the heap.
std::size_t heap_in_use() {
  return mallinfo2().uordblks;
}

// Documents of long texts, whose buffers the arena does not hold: as keys, as values in lists
// and objects, alone, and under a key given twice (whose first value is replaced).
std::vector<std::string> long_texts() {
  std::string listed = "{";
  for (int i = 0; i < 500; ++i) {
    const std::string word(1000, static_cast<char>('a' + i % 26));
    listed += (i ? ", \"" : "\"") + word + std::to_string(i) + "\": [\"" + word + "\", {\"k\": \"" +
              word + "\"}]";
  }
  listed += "}";
  const std::string word(100'000, 'w');
  return {listed, "\"" + word + "\"",
          "{\"" + word + "\": \"" + word + "\", \"" + word + "\": [\"" + word + "\"]}",
          "{\"" + word + "\": [\"" + word + "\"], \"" + word + "\": \"" + word + "\"}"};
}

TEST(ArenaDocument, GivesBackEverythingItsTextsTook) {
  for (const std::string& text : long_texts()) {
    for (const bool other_arena_first : {false, true}) {
      SCOPED_TRACE(text.substr(0, 20) +
                   (other_arena_first ? ", with another arena live" : ", from its own arena"));
      const std::size_t before = heap_in_use();
      {
        loader::JsonArena first;
        loader::JsonArena second;  // not live while the first is: its values use the heap
        loader::JsonArena& mine = other_arena_first ? second : first;
        loader::ArenaDocument doc(mine);
        const loader::JsonArena::Allocating from(mine);
        ASSERT_TRUE(loader::parse_json_text(text, "t.json", doc));
        EXPECT_EQ(doc.value().dump(), loader::Json::parse(text).dump());
      }
      EXPECT_LT(heap_in_use(), before + 64 * 1024);
    }
  }
}
#endif

}  // namespace
