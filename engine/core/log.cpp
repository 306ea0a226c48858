/*
 * Delivers each log line to the attached sinks in the order they were attached, and counts it.
 * MemoryLog is one such sink, attached from construction to destruction.
 */
#include "engine/core/log.hpp"

#include <algorithm>

namespace engine {

std::string_view to_string(LogLevel level) {
  switch (level) {
    case LogLevel::info:
      return "info";
    case LogLevel::warning:
      return "warning";
    case LogLevel::error:
      return "error";
  }
  return "info";
}

void Log::write(LogLevel level, std::string text) {
  // Counted before delivery, and even with no sink attached, so a sink that reads written() finds
  // its own line included.
  ++written_;
  const LogLine line{level, std::move(text)};
  // A sink may attach or detach sinks; walk a copy so that neither disturbs this delivery.
  const auto sinks = sinks_;
  for (const Entry& e : sinks) e.sink(line);
}

Log::SinkId Log::attach(Sink sink) {
  sinks_.push_back(Entry{next_id_, std::move(sink)});
  return next_id_++;
}

void Log::detach(SinkId id) {
  std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

// The sink captures `this`, so the destructor must detach it, and the log must outlive this
// object.
MemoryLog::MemoryLog(Log& log)
    : log_(log), id_(log.attach([this](const LogLine& line) { lines_.push_back(line); })) {}

MemoryLog::~MemoryLog() {
  log_.detach(id_);
}

bool MemoryLog::contains(LogLevel level, std::string_view text) const {
  return count(level, text) > 0;
}

int MemoryLog::count(LogLevel level, std::string_view text) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
    return l.level == level && l.text == text;
  }));
}

}  // namespace engine
