/*
 * Declares the options that apply to the program as a whole and turns their parsed values into a
 * sim::CommandLine. The parse writes into the caller's WholeOptions, which must therefore outlive
 * it, and bad values are refused there by the checks. Only afterwards may read be called, with the
 * same app, because it asks that app which options were given. Options left out keep the defaults
 * of sim::CommandLine.
 */
#include <fmt/format.h>

#include "cli/commands.hpp"
#include "sim/scenario/limits.hpp"
#include "sim/scenario/scenario.hpp"
#include "sim/scenario/scenario_numbers.hpp"

namespace cli {

void add_whole_options(CLI::App& app, WholeOptions& o) {
  app.add_option("--content", o.content,
                 "content folder holding build_list.json (default: the "
                 "content folder in the working folder or above the program)")
      ->check(CLI::ExistingDirectory);
  app.add_option("--fps", o.fps, "simulated frames per second, 1 to 1000 (default 60)")
      ->check([](const std::string& s) -> std::string {
        // Read as a scenario's fps line reads it: a finite decimal, never hex, nan or inf.
        const auto v = sim::read_number(s);
        // An empty string accepts the value; other text is the error shown.
        if (v && *v >= sim::limits::min_fps && *v <= sim::limits::max_fps) return "";
        return fmt::format("expected a number of frames per second from {} to {}, not \"{}\"",
                           sim::limits::min_fps, sim::limits::max_fps, s);
      });
  app.add_option("--screen", o.screen, "screen size in pixels, WIDTHxHEIGHT (default 1080x1920)")
      ->check([](const std::string& s) -> std::string {
        // Parsed only to test the text; read parses it again for the values.
        std::uint32_t w = 0;
        std::uint32_t h = 0;
        if (sim::parse_screen(s, w, h)) return "";
        return fmt::format(
            "expected WIDTHxHEIGHT in pixels from 1 to {}, e.g. 1080x1920, not "
            "\"{}\"",
            sim::limits::max_screen_side, s);
      });
  app.add_option("--seed", o.seed, "seed of the random generator (default 1)");
  // Besides ignoring case, the transform stores the listed spelling, so JSON becomes json and the
  // exact comparison in read holds.
  app.add_option("--format", o.format, "transcript format: text or json (JSON lines)")
      ->capture_default_str()
      ->transform(CLI::IsMember({"text", "json"}, CLI::ignore_case));
  app.add_flag("--open-urls", o.open_urls, "hand URLs to the desktop's opener for real (xdg-open)");
  app.add_option("--shots", o.shots,
                 "write each `shot NAME` of the scenario as DIR/NAME.png, drawn headless, with "
                 "the storyboard DIR/index.html and the contact sheet DIR/contact.sheet.png (for "
                 "play: where its shots go, those of P included; P alone writes to .)")
      ->check([](const std::string& s) -> std::string {
        return s.empty() ? "expected the folder the pictures go to, not an empty name" : "";
      });
}

sim::CommandLine WholeOptions::read(const CLI::App& app) const {
  sim::CommandLine cl;
  cl.open_urls = open_urls;
  if (!content.empty()) cl.content = content;
  if (!shots.empty()) cl.shots = shots;
  // A number has no empty state to test, so the count tells a given value from a default.
  if (app.count("--fps") > 0) cl.fps = fps;
  if (app.count("--seed") > 0) cl.seed = seed;
  if (!screen.empty()) {
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    // The result is not tested, since the option's check has already accepted this text.
    sim::parse_screen(screen, w, h);
    cl.screen_width = w;
    cl.screen_height = h;
  }
  cl.format = format == "json" ? sim::Format::json : sim::Format::text;
  return cl;
}

}  // namespace cli
