// A component that starts the timed sequences of the sequence benchmarks.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/sequence.hpp"

namespace bench {

class Waiter final : public engine::Component {
 public:
  /// Waits one frame, forever.
  engine::Sequence every_frame();
  /// Waits `first` seconds, then `period` seconds, forever.
  engine::Sequence every(double first, double period);
  /// Ends in its first step.
  engine::Sequence once();
};

}  // namespace bench
