/*
 * Draws shots on the calling thread and hands their pixels to worker threads, which write the PNG
 * files and shrink the thumbnails. take() reserves a slot in taken_ and queues a job carrying that
 * slot's index, and work() fills the slot in when the file is done. mutex_ guards the queue, the
 * slots and the two flags while workers run. finish() drains the queue and joins the workers, so
 * taken() is read after it, and take() must not follow it: with no workers left, its wait for room
 * would never end.
 */
#include "sim/output/shot_taker.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

constexpr int thumbnail_width = 270;
// Encoding a phone-sized PNG takes longer than drawing it; a few workers keep up with the visit
// on a machine shared with others.
constexpr unsigned most_workers = 3;

}  // namespace

render::Picture thumbnail_of(const render::Picture& picture, int width) {
  // Rounds up so that the result never exceeds width: for 270, a picture 1080 wide gives k = 4 and
  // stays 270 wide, while 1081 gives k = 5 and 216. A picture already narrow enough keeps k = 1.
  const int k = std::max(1, (picture.width + width - 1) / width);
  render::Picture out;
  // Whole blocks only: columns and rows left over at the right and bottom edges are dropped, which
  // keeps the reads below inside the picture.
  out.width = picture.width / k;
  out.height = picture.height / k;
  out.rgba.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4u,
                  0);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int dy = 0; dy < k; ++dy)
          for (int dx = 0; dx < k; ++dx)
            sum += picture.rgba[(static_cast<std::size_t>(y * k + dy) *
                                     static_cast<std::size_t>(picture.width) +
                                 static_cast<std::size_t>(x * k + dx)) *
                                    4u +
                                static_cast<std::size_t>(c)];
        out.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) +
                  static_cast<std::size_t>(x)) *
                     4u +
                 static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(sum / (k * k));
      }
    }
  }
  return out;
}

engine::Result<std::unique_ptr<ShotTaker>> ShotTaker::create(const std::filesystem::path& folder,
                                                             int width, int height) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder)) {
    return engine::fail(fmt::format("cannot make the folder {}", folder.string()));
  }
  std::unique_ptr<ShotTaker> taker(new ShotTaker(folder));
  auto context = render::HeadlessContext::create();
  if (!context) return context.failure();
  taker->context_ = std::move(context).value();
  // Found now, not after the run, when the first picture could not be drawn.
  const int largest = taker->context_->largest_picture_side();
  if (width > largest || height > largest)
    return engine::fail(fmt::format(
        "the screen is {}x{} pixels; --shots draws at most {} pixels a side (the GL context's "
        "limit)",
        width, height, largest));
  taker->renderer_ = std::make_unique<render::Renderer>();
  if (!taker->renderer_->ok()) return engine::fail(taker->renderer_->error());
  // hardware_concurrency() may return 0 when the count is unknown; the clamp still gives one
  // worker, without which take() would block.
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, most_workers);
  // Threads start last, after every refusal above. They hold the plain pointer, which stays the
  // same when the unique_ptr is moved out to the caller.
  for (unsigned i = 0; i < workers; ++i)
    taker->workers_.emplace_back([t = taker.get()] { t->work(); });
  return taker;
}

ShotTaker::~ShotTaker() {
  // Joins the workers before any member they use is destroyed; harmless when finish() already ran
  // or create() gave up early.
  finish();
  // GL objects go while their context is current.
  target_.reset();
  renderer_.reset();
}

render::Picture ShotTaker::draw(const engine::World& world) {
  const engine::Vec2 screen = world.screen_size();
  const int width = static_cast<int>(std::lround(screen.x));
  const int height = static_cast<int>(std::lround(screen.y));
  // The target is kept between shots and rebuilt only when the screen size changes.
  if (!target_ || target_->width() != width || target_->height() != height)
    target_ = std::make_unique<render::OffscreenTarget>(width, height);
  if (!target_->ok()) return {};
  target_->bind();
  renderer_->draw(world, width, height);
  return target_->read();
}

void ShotTaker::take(const engine::World& world, const std::string& name) {
  // Drawn before the lock is taken, so workers can go on collecting jobs meanwhile.
  render::Picture picture = draw(world);
  const std::string file = name + ".png";
  std::unique_lock lock(mutex_);
  // Drawing waits for an encoder: no more pictures wait than there are workers, so that a
  // scenario of many shots at a large screen holds a few pictures, never all of them.
  room_.wait(lock, [&] { return jobs_.size() < workers_.size(); });
  // The job carries an index, not a reference, because taken_ may reallocate as later shots are
  // added.
  const std::size_t index = taken_.size();
  taken_.push_back(Taken{name, file, {}, false});
  jobs_.push_back(Job{index, folder_ / file, std::move(picture)});
  wake_.notify_one();
}

void ShotTaker::work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return closing_ || !jobs_.empty(); });
      // Reached with an empty queue only when closing_ is set, so jobs still waiting at finish()
      // are written before the worker leaves.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      room_.notify_one();
    }
    // Encoding and shrinking run without the lock, on a job this thread alone owns; that is what
    // lets the workers run in parallel.
    const bool written = render::write_png(job.picture, job.path.string());
    render::Picture small = thumbnail_of(job.picture, thumbnail_width);
    std::lock_guard lock(mutex_);
    taken_[job.index].thumbnail = std::move(small);
    taken_[job.index].written = written;
    failed_ = failed_ || !written;
  }
}

bool ShotTaker::finish() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
    wake_.notify_all();
  }
  // Joining also makes the workers' last writes visible, so failed_ can be read below without the
  // lock. A second call finds no workers and returns the same answer.
  for (std::thread& w : workers_)
    if (w.joinable()) w.join();
  workers_.clear();
  return !failed_;
}

}  // namespace sim
