// The platform log: info, warning and error lines, plain sentences without a prefix,
// delivered in order to every attached sink.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { info, warning, error };

std::string_view to_string(LogLevel level);

struct LogLine {
  LogLevel level = LogLevel::info;
  std::string text;

  friend bool operator==(const LogLine&, const LogLine&) = default;
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;
  using SinkId = int;

  void info(std::string text) { write(LogLevel::info, std::move(text)); }
  void warning(std::string text) { write(LogLevel::warning, std::move(text)); }
  void error(std::string text) { write(LogLevel::error, std::move(text)); }
  void write(LogLevel level, std::string text);

  /// Lines written so far, so that a caller can tell whether something it ran logged.
  std::uint64_t written() const { return written_; }

  /// Attaches a sink; lines written from now on reach it. Returns an id for detach.
  SinkId attach(Sink sink);
  void detach(SinkId id);

 private:
  struct Entry {
    SinkId id;
    Sink sink;
  };
  std::vector<Entry> sinks_;
  SinkId next_id_ = 1;
  std::uint64_t written_ = 0;
};

/// A sink that keeps every line, for tests and tools that read the log afterwards.
class MemoryLog {
 public:
  explicit MemoryLog(Log& log);
  ~MemoryLog();
  MemoryLog(const MemoryLog&) = delete;
  MemoryLog& operator=(const MemoryLog&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  bool contains(LogLevel level, std::string_view text) const;
  int count(LogLevel level, std::string_view text) const;
  void clear() { lines_.clear(); }

 private:
  Log& log_;
  Log::SinkId id_;
  std::vector<LogLine> lines_;
};

}  // namespace engine
