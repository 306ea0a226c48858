/*
 * Gathers characters until a newline, then passes the whole line to the target and the callback;
 * an unfinished line waits in line_, even across sync().
 */
#include "desktop/line_tee.hpp"

namespace desktop {

LineTee::LineTee(std::ostream* target, OnLine on_line)
    : target_(target), on_line_(std::move(on_line)) {}

void LineTee::put(char c) {
  if (c != '\n') {
    line_ += c;
    return;
  }
  if (target_) {
    *target_ << line_ << '\n';
    target_->flush();
  }
  if (on_line_) on_line_(line_);
  line_.clear();
}

LineTee::int_type LineTee::overflow(int_type c) {
  if (!traits_type::eq_int_type(c, traits_type::eof())) put(traits_type::to_char_type(c));
  // not_eof keeps the result from reading as a failure when c itself is eof.
  return traits_type::not_eof(c);
}

std::streamsize LineTee::xsputn(const char* s, std::streamsize n) {
  for (std::streamsize i = 0; i < n; ++i) put(s[i]);
  return n;
}

int LineTee::sync() {
  if (target_) target_->flush();
  return 0;
}

}  // namespace desktop
