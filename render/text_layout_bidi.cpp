/*
 * Gives each character of a text its embedding level by the Unicode Bidirectional Algorithm, and
 * turns levels into drawing order. resolve_levels() splits the text at newlines and hands each
 * paragraph to resolve_paragraph(), which looks up the characters' types and rewrites them in
 * place, rule after rule, until they map to levels. The order of the rules matters, since each
 * reads what the earlier ones left. visual_order() is a separate step, for the levels of one line
 * once the line breaks are known.
 */
#include "render/text_layout_bidi.hpp"

#include <algorithm>

namespace render::bidi {

namespace {

struct Range {
  char32_t first;
  char32_t last;
  Type type;
};

// Ranges that are not left-to-right letters, in order; the first that holds a character wins.
constexpr Range ranges[] = {
    {U'\t', U'\t', Type::S},     {U'\n', U'\n', Type::B},      {U'\v', U'\v', Type::S},
    {U'\f', U'\f', Type::WS},    {U'\r', U'\r', Type::B},      {0x0000, 0x001F, Type::ON},
    {U' ', U' ', Type::WS},      {U'!', U'"', Type::ON},       {U'#', U'%', Type::ET},
    {U'&', U'*', Type::ON},      {U'+', U'+', Type::ES},       {U',', U',', Type::CS},
    {U'-', U'-', Type::ES},      {U'.', U'/', Type::CS},       {U'0', U'9', Type::EN},
    {U':', U':', Type::CS},      {U';', U'@', Type::ON},       {U'[', U'`', Type::ON},
    {U'{', U'~', Type::ON},      {0x007F, 0x009F, Type::ON},   {0x00A0, 0x00A0, Type::CS},
    {0x00A1, 0x00A1, Type::ON},  {0x00A2, 0x00A5, Type::ET},   {0x00A6, 0x00A9, Type::ON},
    {0x00AB, 0x00AF, Type::ON},  {0x00B0, 0x00B1, Type::ET},   {0x00B2, 0x00B3, Type::EN},
    {0x00B4, 0x00B4, Type::ON},  {0x00B6, 0x00B8, Type::ON},   {0x00B9, 0x00B9, Type::EN},
    {0x00BB, 0x00BF, Type::ON},  {0x00D7, 0x00D7, Type::ON},   {0x00F7, 0x00F7, Type::ON},
    {0x0300, 0x036F, Type::NSM}, {0x0483, 0x0489, Type::NSM},  {0x0591, 0x05BD, Type::NSM},
    {0x05BF, 0x05BF, Type::NSM}, {0x05C1, 0x05C2, Type::NSM},  {0x05C4, 0x05C5, Type::NSM},
    {0x05C7, 0x05C7, Type::NSM}, {0x0590, 0x05FF, Type::R},    {0x0600, 0x0605, Type::AN},
    {0x0606, 0x0607, Type::ON},  {0x0608, 0x0608, Type::AL},   {0x0609, 0x060A, Type::ET},
    {0x060B, 0x060B, Type::AL},  {0x060C, 0x060C, Type::CS},   {0x060D, 0x060D, Type::AL},
    {0x060E, 0x060F, Type::ON},  {0x0610, 0x061A, Type::NSM},  {0x064B, 0x065F, Type::NSM},
    {0x0660, 0x0669, Type::AN},  {0x066A, 0x066A, Type::ET},   {0x066B, 0x066C, Type::AN},
    {0x0670, 0x0670, Type::NSM}, {0x06D6, 0x06DC, Type::NSM},  {0x06DD, 0x06DD, Type::AN},
    {0x06DE, 0x06DE, Type::ON},  {0x06DF, 0x06E4, Type::NSM},  {0x06E7, 0x06E8, Type::NSM},
    {0x06E9, 0x06E9, Type::ON},  {0x06EA, 0x06ED, Type::NSM},  {0x06F0, 0x06F9, Type::EN},
    {0x0711, 0x0711, Type::NSM}, {0x0730, 0x074A, Type::NSM},  {0x07A6, 0x07B0, Type::NSM},
    {0x07EB, 0x07F3, Type::NSM}, {0x07C0, 0x07FF, Type::R},    {0x0600, 0x07BF, Type::AL},
    {0x0800, 0x085F, Type::R},   {0x0860, 0x08FF, Type::AL},   {0x1AB0, 0x1AFF, Type::NSM},
    {0x1DC0, 0x1DFF, Type::NSM}, {0x2000, 0x200A, Type::WS},   {0x200B, 0x200D, Type::ON},
    {0x200E, 0x200E, Type::L},   {0x200F, 0x200F, Type::R},    {0x2010, 0x2027, Type::ON},
    {0x2028, 0x2028, Type::WS},  {0x2029, 0x2029, Type::B},    {0x202F, 0x202F, Type::CS},
    {0x2030, 0x2034, Type::ET},  {0x2035, 0x205E, Type::ON},   {0x205F, 0x205F, Type::WS},
    {0x2070, 0x2070, Type::EN},  {0x2074, 0x2079, Type::EN},   {0x207A, 0x207B, Type::ES},
    {0x207C, 0x207E, Type::ON},  {0x2080, 0x2089, Type::EN},   {0x208A, 0x208B, Type::ES},
    {0x208C, 0x208E, Type::ON},  {0x20A0, 0x20CF, Type::ET},   {0x20D0, 0x20FF, Type::NSM},
    {0x2100, 0x2101, Type::ON},  {0x2190, 0x2211, Type::ON},   {0x2212, 0x2212, Type::ES},
    {0x2213, 0x2213, Type::ET},  {0x2214, 0x2335, Type::ON},   {0x2460, 0x2487, Type::ON},
    {0x2488, 0x249B, Type::EN},  {0x2500, 0x27FF, Type::ON},   {0x2900, 0x2BFF, Type::ON},
    {0x2E00, 0x2E7F, Type::ON},  {0x3000, 0x3000, Type::WS},   {0x3001, 0x3004, Type::ON},
    {0xFB1D, 0xFB1D, Type::R},   {0xFB1E, 0xFB1E, Type::NSM},  {0xFB1F, 0xFB28, Type::R},
    {0xFB29, 0xFB29, Type::ES},  {0xFB2A, 0xFB4F, Type::R},    {0xFB50, 0xFDCF, Type::AL},
    {0xFDF0, 0xFDFF, Type::AL},  {0xFE00, 0xFE0F, Type::NSM},  {0xFE20, 0xFE2F, Type::NSM},
    {0xFE50, 0xFE50, Type::CS},  {0xFE52, 0xFE52, Type::CS},   {0xFE55, 0xFE55, Type::CS},
    {0xFE62, 0xFE63, Type::ES},  {0xFE69, 0xFE6A, Type::ET},   {0xFE70, 0xFEFE, Type::AL},
    {0xFF03, 0xFF05, Type::ET},  {0xFF0B, 0xFF0B, Type::ES},   {0xFF0C, 0xFF0C, Type::CS},
    {0xFF0D, 0xFF0D, Type::ES},  {0xFF0E, 0xFF0F, Type::CS},   {0xFF10, 0xFF19, Type::EN},
    {0xFF1A, 0xFF1A, Type::CS},  {0xFFF9, 0xFFFD, Type::ON},   {0x10800, 0x10FFF, Type::R},
    {0x1E800, 0x1EDFF, Type::R}, {0x1EE00, 0x1EEFF, Type::AL}, {0x1F000, 0x1FAFF, Type::ON},
};

bool strong(Type t) {
  return t == Type::L || t == Type::R || t == Type::AL;
}

// Separators and terminators are not counted, so a run of neutrals is complete only after W6 has
// turned the leftover ones into ON.
bool neutral(Type t) {
  return t == Type::B || t == Type::S || t == Type::WS || t == Type::ON;
}

// The direction a type counts as for the neutrals between them (N1): numbers count as R.
Type as_strong(Type t) {
  return t == Type::L ? Type::L : Type::R;
}

// Rules W1-W7, N1-N2, I1-I2 and the white-space part of L1 for one paragraph (no newline in
// it), with no explicit embeddings: one level run at the paragraph's level.
void resolve_paragraph(std::u32string_view text, std::uint8_t* levels) {
  // levels must have room for text.size() entries. An empty paragraph passes through every loop
  // untouched; W4 tests i + 1 < n because n - 1 would wrap around at zero.
  const std::size_t n = text.size();
  const std::uint8_t base = paragraph_level(text);
  // Stands in for the neighbour missing at either edge of the paragraph, the end as well as the
  // start.
  const Type sos = base % 2 ? Type::R : Type::L;
  std::vector<Type> t(n);
  for (std::size_t i = 0; i < n; ++i) t[i] = type_of(text[i]);
  // W1: a mark takes the type of what it marks.
  for (std::size_t i = 0; i < n; ++i)
    if (t[i] == Type::NSM) t[i] = i == 0 ? sos : t[i - 1];
  // W2: European digits after an Arabic letter are Arabic numbers. W3: Arabic letters are R.
  Type last_strong = sos;
  // This has to run while AL and R are still distinct: digits after an Arabic letter become AN,
  // even with spaces between, while digits after a Hebrew letter stay EN.
  for (std::size_t i = 0; i < n; ++i) {
    if (strong(t[i])) last_strong = t[i];
    if (t[i] == Type::EN && last_strong == Type::AL) t[i] = Type::AN;
  }
  for (Type& x : t)
    if (x == Type::AL) x = Type::R;
  // W4: one separator between two numbers of a kind joins them.
  for (std::size_t i = 1; i + 1 < n; ++i) {
    // In "1,5" the comma becomes EN and the number stays whole. In "1,,5" neither comma has a
    // digit on both sides, so both are left for W6.
    if (t[i - 1] == Type::EN && t[i + 1] == Type::EN && (t[i] == Type::ES || t[i] == Type::CS))
      t[i] = Type::EN;
    else if (t[i - 1] == Type::AN && t[i + 1] == Type::AN && t[i] == Type::CS)
      t[i] = Type::AN;
  }
  // W5: terminators next to European digits are digits.
  for (std::size_t i = 0; i < n;) {
    if (t[i] != Type::ET) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < n && t[end] == Type::ET) ++end;
    // One digit at either end converts the whole run: both signs of "$$5" become EN, as does the
    // percent sign of "5%". Terminators beside an Arabic number do not change here.
    if ((i > 0 && t[i - 1] == Type::EN) || (end < n && t[end] == Type::EN))
      std::fill(t.begin() + static_cast<std::ptrdiff_t>(i),
                t.begin() + static_cast<std::ptrdiff_t>(end), Type::EN);
    i = end;
  }
  // W6: the separators and terminators left are neutral.
  for (Type& x : t)
    if (x == Type::ES || x == Type::ET || x == Type::CS) x = Type::ON;
  // W7: European digits after a left-to-right letter are left to right.
  last_strong = sos;
  for (std::size_t i = 0; i < n; ++i) {
    if (t[i] == Type::L || t[i] == Type::R) last_strong = t[i];
    // With no letter before them, digits follow sos: "12" alone becomes L and ends at level 0,
    // while in a right-to-left paragraph it stays EN and ends at level 2.
    if (t[i] == Type::EN && last_strong == Type::L) t[i] = Type::L;
  }
  // N1, N2: neutrals between two of one direction take it, others the paragraph's.
  for (std::size_t i = 0; i < n;) {
    if (!neutral(t[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < n && neutral(t[end])) ++end;
    // A space between a Hebrew letter and a number sees R on both sides and becomes R. Between a
    // Latin and a Hebrew letter the sides differ, so it takes the paragraph's direction.
    const Type before = i == 0 ? sos : as_strong(t[i - 1]);
    const Type after = end == n ? sos : as_strong(t[end]);
    const Type taken = before == after ? before : sos;
    std::fill(t.begin() + static_cast<std::ptrdiff_t>(i),
              t.begin() + static_cast<std::ptrdiff_t>(end), taken);
    i = end;
  }
  // I1, I2.
  for (std::size_t i = 0; i < n; ++i) {
    // Only L, R, EN and AN are left by now. An even paragraph gives L 0, R 1 and numbers 2; an odd
    // one gives R 1 and everything else 2.
    std::uint8_t level = base;
    if (base % 2 == 0)
      level = static_cast<std::uint8_t>(t[i] == Type::R   ? base + 1
                                        : t[i] == Type::L ? base
                                                          : base + 2);
    else if (t[i] != Type::R)
      level = static_cast<std::uint8_t>(base + 1);
    levels[i] = level;
  }
  // L1: tabs, the white space before them and at the paragraph's end are at its level.
  bool resetting = true;
  // Walks backwards so that white space is met after the tab or paragraph end it precedes, and
  // looks the types up again because t has been rewritten. In a left-to-right paragraph, a tab
  // between two Hebrew words got level 1 from N1; back at 0, it keeps the words from being
  // reversed as one run.
  for (std::size_t i = n; i-- > 0;) {
    const Type original = type_of(text[i]);
    if (original == Type::S || original == Type::B) {
      levels[i] = base;
      resetting = true;
    } else if (resetting && original == Type::WS) {
      levels[i] = base;
    } else {
      resetting = false;
    }
  }
}

}  // namespace

Type type_of(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')) return Type::L;
  // The order of the table matters: U+0660 must meet its AN entry before the broad AL range from
  // U+0600 that also contains it.
  for (const Range& r : ranges)
    if (c >= r.first && c <= r.last) return r.type;
  // Whatever the table does not list counts as left to right, CJK ideographs among them.
  return Type::L;
}

// The first strong character decides, so digits and punctuation before it are passed over: "12"
// followed by Hebrew gives 1. Without a strong character the level is 0.
std::uint8_t paragraph_level(std::u32string_view paragraph) {
  for (char32_t c : paragraph) {
    const Type t = type_of(c);
    if (t == Type::L) return 0;
    if (t == Type::R || t == Type::AL) return 1;
  }
  return 0;
}

std::vector<std::uint8_t> resolve_levels(std::u32string_view text) {
  std::vector<std::uint8_t> levels(text.size(), 0);
  std::size_t start = 0;
  // The test is <= because an empty text, or one that ends in a newline, still has an empty last
  // paragraph at text.size(). For "ab\ncd" start goes 0, 3, 6 and the loop ends.
  while (start <= text.size()) {
    std::size_t end = text.find(U'\n', start);
    if (end == std::u32string_view::npos) end = text.size();
    const std::u32string_view paragraph = text.substr(start, end - start);
    resolve_paragraph(paragraph, levels.data() + start);
    if (end < text.size()) levels[end] = paragraph_level(paragraph);
    start = end + 1;
  }
  return levels;
}

// Entry i of the result is the index of the element drawn in place i, from the left. Levels 0 1 1
// 2 2 1 first become 0 1 2 4 3 5 at level 2, then 0 5 3 4 2 1 at level 1: the inner pair is
// reversed twice and reads forwards again.
std::vector<std::size_t> visual_order(std::span<const std::uint8_t> levels) {
  std::vector<std::size_t> order(levels.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (levels.empty()) return order;
  const std::uint8_t highest = *std::max_element(levels.begin(), levels.end());
  std::uint8_t lowest_odd = *std::min_element(levels.begin(), levels.end());
  // When every level is 2 this gives 3, so the loop below does not run and the order stays as it
  // is.
  if (lowest_odd % 2 == 0) ++lowest_odd;
  // From the highest level down to the lowest odd one, every run at that level or above is
  // reversed.
  for (int level = highest; level >= lowest_odd; --level) {
    for (std::size_t i = 0; i < order.size();) {
      // Levels are read through order, since earlier passes have already moved elements.
      if (levels[order[i]] < level) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < order.size() && levels[order[end]] >= level) ++end;
      std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i),
                   order.begin() + static_cast<std::ptrdiff_t>(end));
      i = end;
    }
  }
  return order;
}

}  // namespace render::bidi
