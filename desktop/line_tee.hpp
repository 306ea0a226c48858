// An output stream buffer that forwards what is written to another stream (a transcript file)
// and hands each complete line to a callback (the inspector's copy), flushing the file at the
// end of every line so that a reader sees the transcript as it grows.
#pragma once

#include <functional>
#include <ostream>
#include <streambuf>
#include <string>

namespace desktop {

class LineTee : public std::streambuf {
 public:
  using OnLine = std::function<void(const std::string&)>;

  /// `target` may be null: lines then only reach the callback.
  LineTee(std::ostream* target, OnLine on_line);

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  void put(char c);

  std::ostream* target_;
  OnLine on_line_;
  std::string line_;
};

}  // namespace desktop
