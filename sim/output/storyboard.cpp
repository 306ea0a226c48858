/*
 * Turns a finished run into two files for a reader: an HTML page with each picture beside its
 * transcript lines, and one PNG with the thumbnails in a labelled grid. write_storyboard() builds
 * the page as a string, writes it, then has contact_sheet() compose the sheet in memory and writes
 * that too. The sheet is an RGBA buffer that label() and paste() draw into, both clipping at its
 * edges. The page only links to the full pictures, while the thumbnails must stay alive during the
 * call, since the board merely points at them.
 */
#include "sim/output/storyboard.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>

#include "loader/readers/font_file.hpp"
#include "render/font_face.hpp"

namespace sim {

namespace {

constexpr int columns = 5;
constexpr int gap = 24;
constexpr int label_height = 40;
constexpr float label_pixels = 26.0f;

// Covers element text and double-quoted attributes, the two places the page puts outside text.
// Working byte by byte leaves UTF-8 intact, since the bytes of a multi-byte character never equal
// these ASCII marks.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void fill(render::Picture& p, std::uint8_t grey) {
  std::fill(p.rgba.begin(), p.rgba.end(), grey);
  // Every fourth byte, from index 3, is alpha; 255 makes the ground opaque whatever the grey.
  for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
}

// Copies pixels without blending, alpha included, and skips those that fall outside onto.
void paste(render::Picture& onto, const render::Picture& what, int left, int top) {
  for (int y = 0; y < what.height; ++y) {
    const int ty = top + y;
    if (ty < 0 || ty >= onto.height) continue;
    for (int x = 0; x < what.width; ++x) {
      const int tx = left + x;
      if (tx < 0 || tx >= onto.width) continue;
      const std::size_t from = (static_cast<std::size_t>(y) * static_cast<std::size_t>(what.width) +
                                static_cast<std::size_t>(x)) *
                               4u;
      const std::size_t to = (static_cast<std::size_t>(ty) * static_cast<std::size_t>(onto.width) +
                              static_cast<std::size_t>(tx)) *
                             4u;
      std::copy_n(what.rgba.begin() + static_cast<std::ptrdiff_t>(from), 4,
                  onto.rgba.begin() + static_cast<std::ptrdiff_t>(to));
    }
  }
}

// Dark ASCII text on the sheet's light ground, with the system's sans font when it is there.
void label(render::Picture& onto, const std::string& text, int left, int baseline) {
  // Loaded once, at the first label. If the font cannot be read, the null result is kept too:
  // labels are left out and the sheet is still made.
  static const engine::FontPtr font = [] {
    auto read = loader::read_font(loader::system_font_folder() / "DejaVuSans.ttf", "DejaVuSans");
    return read ? *read : engine::FontPtr{};
  }();
  if (!font) return;
  static const render::FontFace face(font);
  // The label's height from the top of the highest letter to the bottom of the lowest.
  const float em =
      label_pixels / (static_cast<float>(face.ascent() - face.descent()) * face.scale_for(1.0f));
  const float scale = face.scale_for(em);
  const std::u32string text32(text.begin(), text.end());
  // The pen stays fractional and is cut to whole pixels per glyph, so rounding errors do not add
  // up along the name.
  float pen = static_cast<float>(left);
  for (const render::ShapedGlyph& g : face.shape(text32)) {
    const render::GlyphBitmap bitmap = face.rasterise(g.glyph, em, 256);
    const int gx = static_cast<int>(pen + static_cast<float>(g.x_offset) * scale) + bitmap.left;
    for (int y = 0; y < bitmap.height; ++y) {
      for (int x = 0; x < bitmap.width; ++x) {
        const int tx = gx + x;
        const int ty = baseline - bitmap.top + y;
        if (tx < 0 || ty < 0 || tx >= onto.width || ty >= onto.height) continue;
        const int a = bitmap.coverage[static_cast<std::size_t>(y * bitmap.width + x)];
        std::uint8_t* px = onto.rgba.data() +
                           (static_cast<std::size_t>(ty) * static_cast<std::size_t>(onto.width) +
                            static_cast<std::size_t>(tx)) *
                               4u;
        // Mixes each colour towards 30 by the coverage a: on ground 236, a = 0 leaves 236, a = 128
        // gives 132 and a = 255 gives 30. Alpha is not touched and stays opaque.
        for (int c = 0; c < 3; ++c)
          px[c] = static_cast<std::uint8_t>((px[c] * (255 - a) + 30 * a) / 255);
      }
    }
    pen += static_cast<float>(g.advance) * scale;
  }
}

}  // namespace

render::Picture contact_sheet(const Storyboard& board) {
  // Starting from 1 keeps the cells a valid size when no shot has a thumbnail. All cells share the
  // largest width and height found.
  int cell_w = 1;
  int cell_h = 1;
  for (const StoryboardShot& s : board.shots) {
    if (!s.thumbnail) continue;
    cell_w = std::max(cell_w, s.thumbnail->width);
    cell_h = std::max(cell_h, s.thumbnail->height);
  }
  const int count = static_cast<int>(board.shots.size());
  // Fewer shots than columns narrow the sheet, and the lower bound of 1 avoids dividing by zero
  // for an empty board. Seven shots give 5 columns and, rounded up, 2 rows.
  const int cols = std::max(1, std::min(columns, count));
  const int rows = std::max(1, (count + cols - 1) / cols);
  render::Picture sheet;
  // One gap leads and one follows each cell: five columns of 270 make 24 + 5 * 294 = 1494 pixels.
  sheet.width = gap + cols * (cell_w + gap);
  sheet.height = gap + rows * (cell_h + label_height + gap);
  sheet.rgba.resize(static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height) *
                    4u);
  fill(sheet, 236);
  for (int i = 0; i < count; ++i) {
    const StoryboardShot& s = board.shots[static_cast<std::size_t>(i)];
    // With cells of 270x600, the shot at i = 6 is in column 1 of row 1: left = 24 + 294 = 318 and
    // top = 24 + 664 = 688. Its label's baseline is at 716 and its picture starts at 728.
    const int left = gap + (i % cols) * (cell_w + gap);
    const int top = gap + (i / cols) * (cell_h + label_height + gap);
    label(sheet, fmt::format("{}. {}", i + 1, s.name), left, top + label_height - 12);
    if (s.thumbnail) paste(sheet, *s.thumbnail, left, top + label_height);
  }
  return sheet;
}

engine::Result<void> write_storyboard(const std::filesystem::path& folder,
                                      const Storyboard& board) {
  // In this format string {0} and {1} are arguments, so the braces of the CSS rules have to be
  // doubled.
  std::string html = fmt::format(R"(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>{0}</title>
<style>
body {{ font-family: sans-serif; margin: 2em; background: #f4f4f2; color: #222; }}
.shot {{ display: flex; gap: 2em; align-items: flex-start; margin: 2em 0; padding-bottom: 2em;
         border-bottom: 1px solid #ccc; }}
.shot img {{ width: 360px; border: 1px solid #999; }}
pre {{ font-size: 13px; line-height: 1.4; white-space: pre-wrap; margin: 0; }}
</style>
</head>
<body>
<h1>{0}</h1>
<p>Every picture beside the transcript of its moment: the lines written since the picture
before. <a href="{1}">All pictures on one sheet</a>.</p>
)",
                                 escaped(board.title), contact_sheet_file);
  for (std::size_t i = 0; i < board.shots.size(); ++i) {
    const StoryboardShot& s = board.shots[i];
    std::string lines;
    for (const std::string& l : s.lines) lines += escaped(l) + "\n";
    html += fmt::format(
        "<div class=\"shot\" id=\"{0}\">\n<a href=\"{1}\"><img src=\"{1}\" alt=\"{0}\"></a>\n"
        "<div><h2>{2}. {0}</h2>\n<pre>{3}</pre></div>\n</div>\n",
        escaped(s.name), escaped(s.file), i + 1, lines);
  }
  if (!board.after.empty()) {
    std::string lines;
    for (const std::string& l : board.after) lines += escaped(l) + "\n";
    html += fmt::format("<h2>After the last picture</h2>\n<pre>{}</pre>\n", lines);
  }
  html += "</body>\n</html>\n";
  // Binary mode keeps line ends as written on every platform. A failed open leaves the stream in a
  // failed state, which the test after the write still sees.
  std::ofstream out(folder / storyboard_page, std::ios::binary);
  out << html;
  if (!out) {
    return engine::fail(fmt::format("cannot write {}", (folder / storyboard_page).string()));
  }
  // The page is already on disk here, so a failure leaves it behind with its link to the sheet.
  if (!render::write_png(contact_sheet(board), (folder / contact_sheet_file).string())) {
    return engine::fail(fmt::format("cannot write {}", (folder / contact_sheet_file).string()));
  }
  return {};
}

}  // namespace sim
