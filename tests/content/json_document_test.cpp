// Parsed documents: what an arena's document gives back when it goes.
#include "content/json_document.hpp"

#include <gtest/gtest.h>

#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

#if defined(__GLIBC__)
// Bytes in use on the heap.
std::size_t heap_in_use() {
  return mallinfo2().uordblks;
}

// A document of long texts, as keys and as values, whose buffers the arena does not hold.
std::string long_texts() {
  std::string text = "{";
  for (int i = 0; i < 500; ++i) {
    const std::string word(1000, static_cast<char>('a' + i % 26));
    text += (i ? ", \"" : "\"") + word + std::to_string(i) + "\": [\"" + word + "\", {\"k\": \"" +
            word + "\"}]";
  }
  return text + "}";
}

TEST(ArenaDocument, GivesBackEverythingItsTextsTook) {
  const std::string text = long_texts();  // 1.5 MB of long texts
  for (const bool other_arena_first : {false, true}) {
    SCOPED_TRACE(other_arena_first ? "with another arena live" : "from its own arena");
    const std::size_t before = heap_in_use();
    {
      content::JsonArena first;
      content::JsonArena second;  // not live while the first is: its values use the heap
      content::JsonArena& mine = other_arena_first ? second : first;
      content::ArenaDocument doc(mine);
      content::LoadErrors errors;
      {
        const content::JsonArena::Allocating from(mine);
        ASSERT_TRUE(content::parse_json_text(text, "t.json", doc.value(), errors));
      }
      EXPECT_EQ(doc.value().size(), 500u);
    }
    EXPECT_LT(heap_in_use(), before + 64 * 1024);
  }
}
#endif

}  // namespace
