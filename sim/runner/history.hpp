// What a run remembers for its expectations: the log lines and the URLs handed over, each with
// the frame it came in, numbered from the start of the run. The last `kept` of each are kept,
// so that a run's memory stays bounded however much the app logs; an expectation that needs
// older ones says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/observer.hpp"
#include "engine/core/world.hpp"

namespace sim {

class History final : public engine::WorldObserver {
 public:
  static constexpr std::size_t kept = 100'000;

  struct Event {
    engine::LogLevel level = engine::LogLevel::info;  // log lines only
    std::string text;                                 // the line, or the URL
    std::uint64_t frame = 0;
  };

  /// A numbered run of events: numbers from begin() (the oldest kept) to end() (past the last).
  class Events {
   public:
    std::size_t begin() const { return dropped_; }
    std::size_t end() const { return dropped_ + kept_.size(); }
    const Event& at(std::size_t number) const { return kept_[number - dropped_]; }
    void add(Event e);

   private:
    std::deque<Event> kept_;
    std::size_t dropped_ = 0;
  };

  explicit History(engine::World& world);
  ~History() override;
  History(const History&) = delete;
  History& operator=(const History&) = delete;

  const Events& lines() const { return lines_; }
  const Events& urls() const { return urls_; }

  void url_opened(std::string_view url) override;

 private:
  engine::World& world_;
  engine::Log::SinkId sink_;
  Events lines_;
  Events urls_;
};

}  // namespace sim
