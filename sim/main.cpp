// plinth: runs the app headless through a scripted visit and prints what a visitor would see.
#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "content/scene_file.hpp"
#include "content/scene_schema.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "sim/builtin_visit.hpp"
#include "sim/line_tap.hpp"
#include "sim/recorder.hpp"
#include "sim/runner.hpp"
#include "sim/scenario.hpp"
#include "sim/session.hpp"
#include "sim/shot_taker.hpp"
#include "sim/storyboard.hpp"
#ifdef PLINTH_DESKTOP
#include "desktop/play.hpp"
#endif

namespace {

constexpr int exit_ok = 0;
constexpr int exit_failed = 1;
constexpr int exit_bad_input = 2;

void print_errors(const content::LoadErrors& errors) {
  for (const content::LoadError& e : errors) std::cerr << e.text() << '\n';
}

bool read_text(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

// Waits for the pictures, then writes the storyboard beside them and says where it is.
bool write_shots(sim::ShotTaker& shots, const std::vector<std::string>& lines,
                 const std::vector<std::size_t>& marks, const std::string& file) {
  if (!shots.finish()) {
    std::cerr << "--shots: a picture could not be written in " << shots.folder().string() << '\n';
    return false;
  }
  sim::Storyboard board;
  board.title = "plinth: " + file;
  std::size_t from = 0;
  for (std::size_t i = 0; i < shots.taken().size(); ++i) {
    const sim::ShotTaker::Taken& t = shots.taken()[i];
    sim::StoryboardShot s{t.name, t.file, {}, &t.thumbnail};
    s.lines.assign(lines.begin() + static_cast<std::ptrdiff_t>(from),
                   lines.begin() + static_cast<std::ptrdiff_t>(marks[i]));
    from = marks[i];
    board.shots.push_back(std::move(s));
  }
  board.after.assign(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end());
  std::string why;
  if (!sim::write_storyboard(shots.folder(), board, why)) {
    std::cerr << "--shots: " << why << '\n';
    return false;
  }
  const std::size_t n = shots.taken().size();
  std::cerr << "plinth: " << n << (n == 1 ? " picture" : " pictures") << "; open "
            << (shots.folder() / "index.html").string() << " to see the storyboard\n";
  return true;
}

int run_visit(const sim::Options& options, const std::string& scenario_text,
              const std::string& file, sim::Format format, const std::string& shots_folder) {
  content::BuildListFile list;
  content::LoadErrors errors = sim::check_content(options.content, list);
  auto parsed = sim::parse_scenario(scenario_text, file);
  if (auto* bad = std::get_if<content::LoadErrors>(&parsed))
    errors.insert(errors.end(), bad->begin(), bad->end());
  if (!errors.empty()) {
    print_errors(errors);
    return exit_bad_input;
  }
  std::unique_ptr<sim::ShotTaker> shots;
  if (!shots_folder.empty()) {
    std::string why;
    shots = sim::ShotTaker::create(shots_folder, why);
    if (!shots) {
      std::cerr << "--shots: cannot take pictures: " << why << '\n';
      return exit_bad_input;
    }
  }
  // With shots, the transcript also goes to the storyboard, line by line.
  sim::LineTap tap(std::cout.rdbuf());
  std::ostream tapped(&tap);
  std::ostream& out = shots ? tapped : std::cout;
  auto world = sim::make_world(options, list);
  int failures = 0;
  std::vector<std::size_t> marks;  // transcript lines written when each shot was taken
  {
    sim::Transcript transcript(out, format, sim::colour_wanted(fileno(stdout)));
    sim::Recorder recorder(*world, transcript);
    sim::Runner runner(*world, transcript);
    if (shots) {
      runner.on_shot([&](const std::string& name) {
        out.flush();
        shots->take(*world, name);
        marks.push_back(tap.lines().size());
      });
    }
    if (!world->start(0)) return exit_bad_input;
    failures = runner.run(std::get<sim::Scenario>(parsed));
  }
  out.flush();
  if (shots && !write_shots(*shots, tap.lines(), marks, file)) return exit_bad_input;
  return failures == 0 ? exit_ok : exit_failed;
}

int check_files(const sim::Options& options, const std::vector<std::string>& files) {
  content::LoadErrors errors;
  for (const std::string& f : files) {
    if (f.ends_with("build_list.json")) {
      content::BuildListFile list;
      content::LoadErrors e = content::read_build_list(f, list);
      if (e.empty()) e = content::check_scene_files(list);
      errors.insert(errors.end(), e.begin(), e.end());
    } else if (f.ends_with(".json")) {
      engine::World scratch(options.seed);
      engine::Scene scene(scratch, f, 0);
      content::LoadErrors e = content::load_scene_file(f, scene);
      errors.insert(errors.end(), e.begin(), e.end());
    } else {
      std::string text;
      if (!read_text(f, text)) {
        errors.push_back({f, "", "cannot read the file"});
        continue;
      }
      auto parsed = sim::parse_scenario(text, f);
      if (auto* bad = std::get_if<content::LoadErrors>(&parsed))
        errors.insert(errors.end(), bad->begin(), bad->end());
    }
  }
  print_errors(errors);
  if (!errors.empty()) return exit_bad_input;
  for (const std::string& f : files) std::cout << f << ": ok\n";
  return exit_ok;
}

// The options of `plinth play` beyond those of the whole command.
struct PlayArguments {
  std::string scene;
  float scale = 0.0f;
  double max_fps = 0.0;
  std::string record;
  std::string replay;
  std::string transcript;
  bool inspector = false;
  std::string inspect;
  bool keep_urls = false;
};

CLI::App* add_play_command(CLI::App& app, PlayArguments& a) {
  CLI::App* play = app.add_subcommand(
      "play",
      "play the app by hand in a desktop window (mouse, keyboard, sound, inspector); H in the "
      "window lists the keys");
  play->add_option("SCENE", a.scene, "open this scene after the home scene (name or index)");
  play->add_option("--scale", a.scale, "window pixels per screen pixel (default: fit the display)")
      ->check(CLI::Range(0.05, 4.0));
  play->add_option("--max-fps", a.max_fps,
                   "frames drawn per second at most (default: --fps, so the app keeps time)")
      ->check(CLI::Range(1.0, 1000.0));
  play->add_option("--record", a.record, "write what is done as a scenario for plinth run");
  play->add_option("--replay", a.replay, "show a scenario running, then carry on by hand")
      ->check(CLI::ExistingFile);
  play->add_option("--transcript", a.transcript,
                   "write the transcript, as plinth run prints it, to this file (- for standard "
                   "output)");
  play->add_flag("--inspector", a.inspector, "open with the inspector shown");
  play->add_option("--inspect", a.inspect,
                   "open the inspector with its tree opened at this object, e.g. "
                   "ARSession/Quay/Sailor");
  play->add_flag("--keep-urls", a.keep_urls,
                 "only say which URLs the app opens; do not hand them to the desktop");
  return play;
}

int run_play(const sim::Options& options, sim::Format format, const std::string& shots,
             const PlayArguments& a) {
#ifdef PLINTH_DESKTOP
  desktop::PlayOptions p;
  p.sim = options;
  p.format = format;
  p.scene = a.scene;
  p.scale = a.scale;
  p.max_fps = a.max_fps > 0.0 ? a.max_fps : options.fps;
  p.record = a.record;
  p.replay = a.replay;
  p.transcript = a.transcript;
  p.shots = shots;
  p.inspector = a.inspector;
  p.inspect = a.inspect;
  p.open_urls = !a.keep_urls;
  return desktop::play(p);
#else
  (void)options;
  (void)format;
  (void)shots;
  (void)a;
  std::cerr << "plinth play: this build has no desktop window (configured with "
               "PLINTH_DESKTOP=OFF)\n";
  return exit_bad_input;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  sim::register_everything();

  CLI::App app{
      "plinth runs the sculpture app headless through a scripted visit and prints, in order, what "
      "a visitor would see and hear.\n\n"
      "With no command it runs the built-in visit.\n\n"
      "Examples:\n"
      "  plinth\n"
      "  plinth run tests/scenarios/tracking_loss.scenario --seed 7\n"
      "  plinth check content/build_list.json tests/scenarios/*.scenario\n"
      "  plinth play --record found_a_bug.scenario\n"
      "  plinth --format json --fps 30 --screen 720x1280\n"
      "  plinth --shots build/storyboard"};
  app.require_subcommand(0, 1);
  // Options of the whole command may also follow a subcommand: plinth run x.scenario --seed 7.
  app.fallthrough();

  sim::Options options;
  options.content = sim::default_content_folder();
  std::string screen = "1080x1920";
  std::string format_name = "text";
  app.add_option("--content", options.content, "content folder holding build_list.json")
      ->capture_default_str()
      ->check(CLI::ExistingDirectory);
  app.add_option("--fps", options.fps, "simulated frames per second")
      ->capture_default_str()
      ->check(CLI::Range(1.0, 1000.0));
  app.add_option("--screen", screen, "screen size in pixels, WIDTHxHEIGHT")->capture_default_str();
  app.add_option("--seed", options.seed, "seed of the random generator")->capture_default_str();
  app.add_option("--format", format_name, "transcript format: text or json (JSON lines)")
      ->capture_default_str()
      ->check(CLI::IsMember({"text", "json"}));
  app.add_flag("--open-urls", options.open_urls,
               "hand URLs to the desktop's opener for real (xdg-open)");
  std::string shots_folder;
  app.add_option("--shots", shots_folder,
                 "write each `shot NAME` of the scenario as DIR/NAME.png, drawn headless, with "
                 "the storyboard DIR/index.html and the contact sheet DIR/contact.png (for play: "
                 "where its shots go, those of P included; P alone writes to .)");

  std::string scenario_file;
  CLI::App* run = app.add_subcommand("run", "run a scenario file");
  run->add_option("SCENARIO", scenario_file, "the scenario to run")
      ->required()
      ->check(CLI::ExistingFile);

  std::vector<std::string> check_list;
  CLI::App* check = app.add_subcommand(
      "check", "check scene files, build lists and scenarios without running them");
  check->add_option("FILE", check_list, "*.json scene files, build_list.json, or scenarios")
      ->required();

  PlayArguments play_args;
  CLI::App* play = add_play_command(app, play_args);

  CLI::App* schema = app.add_subcommand(
      "schema", "print the JSON Schema of scene files (content/scene.schema.json is this output)");

  app.footer("\nScenario commands:\n" + std::string(sim::scenario_syntax()) +
             "\n\nExit status: 0 when every expectation held, 1 when one failed, 2 for a scenario "
             "or content error.");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? exit_ok : exit_bad_input;
  }

  unsigned w = 0;
  unsigned h = 0;
  if (std::sscanf(screen.c_str(), "%ux%u", &w, &h) != 2 || w == 0 || h == 0 || w > 100000 ||
      h > 100000) {
    std::cerr << "--screen: expected WIDTHxHEIGHT in pixels, e.g. 1080x1920\n";
    return exit_bad_input;
  }
  options.screen_width = static_cast<float>(w);
  options.screen_height = static_cast<float>(h);
  const sim::Format format = format_name == "json" ? sim::Format::json : sim::Format::text;

  if (*schema) {
    std::cout << content::scene_schema(engine::Registry::shared()).dump(2) << '\n';
    return exit_ok;
  }
  if (*check) return check_files(options, check_list);
  if (*play) return run_play(options, format, shots_folder, play_args);
  if (*run) {
    std::string text;
    if (!read_text(scenario_file, text)) {
      std::cerr << scenario_file << ": cannot read the file\n";
      return exit_bad_input;
    }
    return run_visit(options, text, scenario_file, format, shots_folder);
  }
  return run_visit(options, std::string(sim::builtin_visit()), "built-in visit", format,
                   shots_folder);
}
