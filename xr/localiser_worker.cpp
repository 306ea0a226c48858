/*
 * Passes each frame as a shared job from send() through a queue to one worker thread, and its pose
 * back to wait(). While that thread runs, mutex_ guards the queue and the answers, and the slow
 * locate() call is made outside it. With no thread, send() fills in the answer itself and wait()
 * returns at once.
 */
#include "xr/localiser_worker.hpp"

#include <system_error>

namespace xr {

struct LocaliserWorker::Job {
  std::string site_map;
  CameraFrame frame;
  FramePose pose;
  bool done = false;
};

LocaliserWorker::LocaliserWorker(VisualLocaliser& localiser, bool threaded)
    : localiser_(localiser) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  threaded = false;
#endif
  if (!threaded) return;
  try {
    thread_ = std::thread([this] { work(); });
  } catch (const std::system_error&) {
    // No thread to be had: frames are localised as they are sent.
  }
}

LocaliserWorker::~LocaliserWorker() {
  {
    // Set under the lock, so the worker cannot miss it between testing its condition and going to
    // sleep.
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

LocaliserWorker::Ticket LocaliserWorker::send(std::string site_map, CameraFrame frame) {
  auto job = std::make_shared<Job>();
  job->site_map = std::move(site_map);
  job->frame = std::move(frame);
  if (!thread_.joinable()) {
    job->pose = localiser_.locate(job->site_map, job->frame);
    job->done = true;
    return job;
  }
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(job);
  }
  wake_.notify_one();
  return job;
}

FramePose LocaliserWorker::wait(const Ticket& ticket) {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return ticket->done; });
  return ticket->pose;
}

void LocaliserWorker::work() {
  for (;;) {
    Ticket job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return closing_ || !queue_.empty(); });
      // Closing wins over queued jobs: they are dropped unanswered, so no wait() may be pending on
      // them.
      if (closing_) return;
      job = queue_.front();
      queue_.pop_front();
    }
    FramePose pose = localiser_.locate(job->site_map, job->frame);
    {
      std::lock_guard lock(mutex_);
      job->pose = std::move(pose);
      job->done = true;
    }
    // Waiters for different tickets share done_, so all wake and each checks its own.
    done_.notify_all();
  }
}

}  // namespace xr
