// Pictures of a running world for the scenario command `shot NAME`: the world's current scene
// drawn headless (EGL surfaceless, software rasterising) at the world's screen size and
// written as FOLDER/NAME.png. The frame loop only draws and reads back; worker threads encode
// the pictures, each on its own, so the same run writes the same bytes whatever the order in
// which they finish.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/result.hpp"
#include "engine/core/world.hpp"
#include "render/headless/headless_context.hpp"
#include "render/offscreen_target.hpp"
#include "render/picture.hpp"
#include "render/renderer.hpp"

namespace sim {

class ShotTaker {
 public:
  struct Taken {
    std::string name;
    std::string file;           // the picture's file name in the folder
    render::Picture thumbnail;  // a quarter of the size or less, for the contact sheet
    bool written = false;
  };

  /// Makes the folder and a GL context; refuses when either cannot be had, or when the context
  /// cannot draw a picture of `width` x `height` pixels.
  static engine::Result<std::unique_ptr<ShotTaker>> create(const std::filesystem::path& folder,
                                                           int width, int height);
  ~ShotTaker();
  ShotTaker(const ShotTaker&) = delete;
  ShotTaker& operator=(const ShotTaker&) = delete;

  /// Draws the world's current scene and queues its picture as NAME.png (a later shot of the
  /// same name replaces it).
  void take(const engine::World& world, const std::string& name);
  /// The picture of the world's scene as it stands, drawn now.
  render::Picture draw(const engine::World& world);
  /// Waits until every queued picture is written; false if one could not be.
  bool finish();
  /// The shots taken, in order; complete once finish() returned.
  const std::vector<Taken>& taken() const { return taken_; }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  struct Job {
    std::size_t index;
    std::filesystem::path path;
    render::Picture picture;
  };

  explicit ShotTaker(std::filesystem::path folder) : folder_(std::move(folder)) {}
  void work();

  std::filesystem::path folder_;
  std::unique_ptr<render::HeadlessContext> context_;
  std::unique_ptr<render::Renderer> renderer_;
  std::unique_ptr<render::OffscreenTarget> target_;
  std::vector<Taken> taken_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable room_;  // a job left the queue
  std::deque<Job> jobs_;
  bool closing_ = false;
  bool failed_ = false;
  std::vector<std::thread> workers_;
};

/// A picture scaled down by a whole factor so that it is at most `width` pixels wide.
render::Picture thumbnail_of(const render::Picture& picture, int width);

}  // namespace sim
