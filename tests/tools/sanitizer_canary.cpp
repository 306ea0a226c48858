// Does one thing the sanitizer build must catch, named by the first argument, so that CTest can
// check each sanitizer really is on: a leak, a float division by zero, a use after free and a
// signed overflow. Built only with PLINTH_SANITIZE.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Volatile keeps the compiler from folding the faults away.
volatile float zero = 0.0f;
volatile int largest = 2147483647;
void* volatile kept = nullptr;

}  // namespace

int main(int argc, char** argv) {
  const std::string_view what = argc > 1 ? argv[1] : "";
  if (what == "leak") {
    kept = std::malloc(64);
    std::memset(kept, 1, 64);
    kept = nullptr;
  } else if (what == "float-divide-by-zero") {
    std::printf("%f\n", static_cast<double>(1.0f / zero));
  } else if (what == "use-after-free") {
    int* p = new int[4]{};
    delete[] p;
    std::printf("%d\n", p[1]);
  } else if (what == "signed-overflow") {
    std::printf("%d\n", largest + argc);
  } else {
    std::fprintf(stderr,
                 "usage: sanitizer_canary leak|float-divide-by-zero|use-after-free|"
                 "signed-overflow\n");
    return 2;
  }
  return 0;
}
