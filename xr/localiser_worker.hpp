// Runs a visual localiser off the frame loop: frames are sent with the site map to match, one
// worker thread localises them in the order sent, and the frame loop collects each answer when
// it wants it, waiting if it is late. When is the frame loop's choice alone, so what reaches
// the app does not depend on how fast the worker was. Without threads (a build that has none,
// or a thread that cannot be started) each frame is localised as it is sent.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "xr/visual_localiser.hpp"

namespace xr {

class LocaliserWorker {
 public:
  struct Job;
  using Ticket = std::shared_ptr<Job>;

  LocaliserWorker(VisualLocaliser& localiser, bool threaded);
  ~LocaliserWorker();
  LocaliserWorker(const LocaliserWorker&) = delete;
  LocaliserWorker& operator=(const LocaliserWorker&) = delete;

  Ticket send(std::string site_map, CameraFrame frame);
  /// The answer for a sent frame, once it is ready.
  FramePose wait(const Ticket& ticket);

 private:
  void work();

  VisualLocaliser& localiser_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<Ticket> queue_;
  bool closing_ = false;
  std::thread thread_;
};

}  // namespace xr
