/*
 * Ties the pictures of a run to the transcript lines written around them. The run writes its
 * transcript to out(), which keeps the lines, and each take() notes how many there were so far.
 * finish() then cuts the kept lines at those marks into one storyboard entry per picture. It is
 * called once, after the last take().
 */
#include "sim/output/shot_session.hpp"

#include <fmt/format.h>

#include "sim/output/storyboard.hpp"

namespace sim {

engine::Result<std::unique_ptr<ShotSession>> ShotSession::create(
    const std::filesystem::path& folder, std::ostream& out, int width, int height) {
  auto shots = ShotTaker::create(folder, width, height);
  if (!shots) return shots.failure();
  return std::unique_ptr<ShotSession>(new ShotSession(std::move(shots).value(), out));
}

void ShotSession::take(const engine::World& world, const std::string& name) {
  tapped_.flush();
  shots_->take(world, name);
  marks_.push_back(tap_.lines().size());
}

engine::Result<void> ShotSession::finish(const std::string& file) {
  tapped_.flush();
  // Waiting comes first, because the workers are still filling in the thumbnails used below.
  if (!shots_->finish())
    return engine::fail(
        fmt::format("a picture could not be written in {}", shots_->folder().string()));
  const std::vector<std::string>& lines = tap_.lines();
  Storyboard board;
  board.title = "plinth: " + file;
  std::size_t from = 0;
  for (std::size_t i = 0; i < shots_->taken().size(); ++i) {
    const ShotTaker::Taken& t = shots_->taken()[i];
    // The thumbnail is borrowed from the taker's list, which no longer changes and outlives board.
    StoryboardShot s{t.name, t.file, {}, &t.thumbnail};
    s.lines.assign(lines.begin() + static_cast<std::ptrdiff_t>(from),
                   lines.begin() + static_cast<std::ptrdiff_t>(marks_[i]));
    from = marks_[i];
    board.shots.push_back(std::move(s));
  }
  board.after.assign(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end());
  return write_storyboard(shots_->folder(), board);
}

std::string ShotSession::summary() const {
  const std::size_t n = shots_->taken().size();
  return fmt::format("{} {}; open {} to see the storyboard", n, n == 1 ? "picture" : "pictures",
                     (shots_->folder() / storyboard_page).string());
}

}  // namespace sim
