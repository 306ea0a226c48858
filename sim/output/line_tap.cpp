/*
 * Copies a character stream into a list of finished lines while passing it on unchanged. No put
 * area is set up, so every write comes through overflow or xsputn, and both feed keep before
 * forwarding. Text without a line end yet waits in line_ and is not among the lines.
 */
#include "sim/output/line_tap.hpp"

namespace sim {

namespace {

// Terminal colours are "ESC [ ... m".
std::string without_colours(const std::string& line) {
  std::string out;
  out.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
      const std::size_t m = line.find('m', i);
      // Jumps to the closing m, so "ESC[31mred ESC[0m" keeps only "red ". A sequence with no m
      // drops the rest of the line.
      if (m == std::string::npos) break;
      i = m;
      continue;
    }
    out += line[i];
  }
  return out;
}

}  // namespace

void LineTap::keep(char c) {
  if (c == '\n') {
    // Colours are removed from the whole line, so a sequence split over two writes is still
    // recognised.
    lines_.push_back(without_colours(line_));
    line_.clear();
  } else {
    line_ += c;
  }
}

LineTap::int_type LineTap::overflow(int_type c) {
  // Being called with eof means there is no character to write; the answer only has to differ from
  // eof to signal success.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  keep(traits_type::to_char_type(c));
  return onward_->sputc(traits_type::to_char_type(c));
}

std::streamsize LineTap::xsputn(const char* s, std::streamsize n) {
  for (std::streamsize i = 0; i < n; ++i) keep(s[i]);
  return onward_->sputn(s, n);
}

}  // namespace sim
