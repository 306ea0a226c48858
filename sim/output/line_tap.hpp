// A stream buffer that passes everything on to another and keeps each complete line, so that
// the storyboard can show the transcript lines of every shot's moment.
#pragma once

#include <streambuf>
#include <string>
#include <vector>

namespace sim {

class LineTap : public std::streambuf {
 public:
  explicit LineTap(std::streambuf* onward) : onward_(onward) {}

  /// The lines written so far, without their line ends or terminal colours.
  const std::vector<std::string>& lines() const { return lines_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override { return onward_->pubsync(); }

 private:
  void keep(char c);

  std::streambuf* onward_;
  std::string line_;
  std::vector<std::string> lines_;
};

}  // namespace sim
