/*
 * Records the world's log lines and opened URLs, stamped with the clock's frame, from construction
 * until the destructor undoes both registrations.
 */
#include "sim/runner/history.hpp"

namespace sim {

void History::Events::add(Event e) {
  kept_.push_back(std::move(e));
  // After 100,001 adds begin() is 1 and end() is 100,001, so an event's number never shifts.
  if (kept_.size() > kept) {
    kept_.pop_front();
    ++dropped_;
  }
}

History::History(engine::World& world)
    : world_(world), sink_(world.log().attach([this](const engine::LogLine& line) {
        lines_.add(Event{line.level, line.text, world_.clock().frame()});
      })) {
  world_.add_observer(*this);
}

History::~History() {
  world_.remove_observer(*this);
  world_.log().detach(sink_);
}

void History::url_opened(std::string_view url) {
  urls_.add(Event{engine::LogLevel::info, std::string(url), world_.clock().frame()});
}

}  // namespace sim
