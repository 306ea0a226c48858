/* <malloc.h> for the web build: the C library's, plus mallinfo2(), which it lacks; the same
   counts as mallinfo() in size_t fields. */
#pragma once

#include_next <malloc.h>

#ifdef __cplusplus
#include <cstddef>

struct mallinfo2 {
  std::size_t arena, ordblks, smblks, hblks, hblkhd, usmblks, fsmblks, uordblks, fordblks, keepcost;
};

inline struct mallinfo2 mallinfo2() {
  const struct mallinfo m = mallinfo();
  auto size = [](int v) { return static_cast<std::size_t>(static_cast<unsigned>(v)); };
  return {size(m.arena),   size(m.ordblks), size(m.smblks),   size(m.hblks),    size(m.hblkhd),
          size(m.usmblks), size(m.fsmblks), size(m.uordblks), size(m.fordblks), size(m.keepcost)};
}
#endif
