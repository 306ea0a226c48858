/*
 * Draws the inspector panel anew each frame with Dear ImGui, from the world and the feed it is
 * handed. draw() places the window, writes the status lines and calls the method of the open tab.
 * The scene tab walks the object tree recursively, narrowed by the find text and opened towards
 * the path to reveal; the log and transcript share one scrolling list. Little is kept between
 * frames: the find text, the path to reveal, the object under the pointer and the line counts last
 * seen. Each ImGui push or begin needs its matching pop or end, also on early returns.
 */
#include "desktop/inspector.hpp"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "desktop/keys.hpp"
#include "desktop/sight_watcher.hpp"
#include "desktop/site_phone.hpp"
#include "desktop/walking_sight.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "sim/scenario/scenario.hpp"
#include "xr/location_tracking_service.hpp"
#include "xr/walking_camera.hpp"

namespace desktop {

namespace {

const ImVec4 dim{0.55f, 0.57f, 0.6f, 1.0f};
const ImVec4 readable{0.55f, 0.8f, 0.95f, 1.0f};
const ImVec4 warning{1.0f, 0.75f, 0.3f, 1.0f};
const ImVec4 error{1.0f, 0.42f, 0.42f, 1.0f};
const ImVec4 window_note{0.6f, 0.9f, 0.6f, 1.0f};
const ImVec4 good{0.45f, 0.85f, 0.45f, 1.0f};

// TextUnformatted shows a percent sign in a name or log line as it is, where ImGui::Text would
// read it as a format.
void text(const std::string& s) {
  ImGui::TextUnformatted(s.c_str());
}

void text(const ImVec4& colour, const std::string& s) {
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  ImGui::TextUnformatted(s.c_str());
  ImGui::PopStyleColor();
}

// A scrolling list that follows its end while it is scrolled to the end.
template <class Lines, class Draw>
void scrolling(const char* id, const Lines& lines, std::size_t& seen, Draw draw) {
  ImGui::BeginChild(id, ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar);
  // Read before the new lines are laid out, so it tells whether the user was at the end of the
  // list as last drawn. Four pixels of slack still count as the end.
  const bool at_end = ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 4.0f;
  // Only the visible rows are drawn, so a long log stays cheap. The clipper takes all rows to be
  // equally high: `draw` must give exactly one line of text for each entry.
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(lines.size()));
  while (clipper.Step())
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i)
      draw(lines[static_cast<std::size_t>(i)]);
  // Scrolls only when the number of lines changed, and not when the user has scrolled up to read.
  // `seen` belongs to the caller, one for each list.
  if (lines.size() != seen && at_end) ImGui::SetScrollHereY(1.0f);
  seen = lines.size();
  ImGui::EndChild();
}

}  // namespace

void Inspector::draw(const engine::World& world, const InspectorFeed& feed, float left, float width,
                     float height) {
  // Cleared each frame and set again by object_node() for the row under the pointer, so it does
  // not linger once the pointer leaves or another tab is opened.
  hovered_.reset();
  ImGui::SetNextWindowPos(ImVec2(left, 0.0f));
  ImGui::SetNextWindowSize(ImVec2(width, height));
  ImGui::Begin("Inspector", nullptr,
               ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                   ImGuiWindowFlags_NoSavedSettings);
  const engine::Scene* scene = world.scene();
  const engine::Clock& clock = world.clock();
  text(fmt::format("{}  (build index {})", scene ? scene->name() : "no scene",
                   scene ? scene->build_index() : -1));
  text(fmt::format("frame {}   {:.3f} s   time scale {}{}", clock.frame(), clock.real_time(),
                   clock.time_scale(), feed.paused ? "   PAUSED" : ""));
  if (!feed.replay_file.empty()) {
    // While a command is being replayed its line is shown; the result appears only once there is
    // none and the replay has finished.
    if (feed.replaying)
      text(readable, fmt::format("replay {}:{}  {}", feed.replay_file, feed.replaying->line,
                                 feed.replaying->source));
    else if (feed.replay_finished)
      text(feed.failures ? error : good,
           fmt::format("replay {} finished: {} failed", feed.replay_file, feed.failures));
  }
  if (!feed.record_file.empty()) text(error, "REC " + feed.record_file);
  ImGui::Separator();
  // ImGui wants EndTabItem and EndTabBar only after a Begin that returned true, and only the open
  // tab's contents are built.
  if (ImGui::BeginTabBar("tabs")) {
    if (ImGui::BeginTabItem("Scene")) {
      scene_tab(world);
      ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Tracking")) {
      tracking_tab(world, feed);
      ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Log")) {
      log_tab(feed);
      ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Transcript")) {
      transcript_tab(feed);
      ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Scenario")) {
      scenario_tab(feed);
      ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Keys")) {
      keys_tab();
      ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
  }
  // Unlike the tab calls, End() is due whatever Begin() returned.
  ImGui::End();
}

void Inspector::scene_tab(const engine::World& world) {
  const engine::Scene* scene = world.scene();
  if (!scene) return;
  ImGui::SetNextItemWidth(-FLT_MIN);
  // True only in a frame in which the text was edited; object_node() uses it to open the matches
  // once.
  filter_changed_ = ImGui::InputTextWithHint("##filter", "find: part of a name or path",
                                             filter_.data(), filter_.size());
  ImGui::BeginChild("tree");
  for (std::size_t i = 0; i < scene->root_count(); ++i) object_node(scene->root(i));
  ImGui::EndChild();
}

// Looks for the find text anywhere in the name or path, ignoring case: "cam" finds "Main Camera",
// and "ui/bu" finds the path "UI/Button".
bool Inspector::matches(const engine::SceneObject& object) const {
  const std::string_view wanted(filter_.data());
  // A slash in the text looks along paths; otherwise names.
  const std::string path =
      wanted.find('/') == std::string_view::npos ? object.name() : object.path();
  const auto same = [](char a, char b) {
    // The cast is needed because std::tolower is undefined for negative values, which a plain char
    // can hold in UTF-8 names.
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  };
  return std::search(path.begin(), path.end(), wanted.begin(), wanted.end(), same) != path.end();
}

// Looks below the object only, at any depth; the object itself is left to matches(). A destroyed
// child is skipped with everything under it.
bool Inspector::leads_to_match(const engine::SceneObject& object) const {
  for (std::size_t i = 0; i < object.child_count(); ++i) {
    const engine::SceneObject& child = object.child(i);
    if (!child.is_destroyed() && (matches(child) || leads_to_match(child))) return true;
  }
  return false;
}

// Draws one row and, if it is open, the object's components with their settings and then its
// children, by calling itself.
void Inspector::object_node(const engine::SceneObject& object) {
  if (object.is_destroyed()) return;
  // While finding, only the matches and the way to them show, the way opened.
  const bool finding = filter_[0] != '\0';
  const bool match = finding && matches(object);
  const bool on_the_way = finding && leads_to_match(object);
  // Returns before anything is pushed, so ImGui's stacks stay balanced.
  if (finding && !match && !on_the_way) return;
  // The slot tells apart siblings of the same name, which would otherwise share one open state.
  ImGui::PushID(static_cast<int>(object.handle().slot));
  bool active = object.active_self();
  // The checkbox only shows the object's own flag: it is disabled and works on a local copy.
  ImGui::BeginDisabled();
  ImGui::Checkbox("##active", &active);
  ImGui::EndDisabled();
  ImGui::SameLine();
  // Inactive outranks matching: a match that is inactive in the hierarchy is dim, not highlighted.
  if (!object.active_in_hierarchy())
    ImGui::PushStyleColor(ImGuiCol_Text, dim);
  else if (match)
    ImGui::PushStyleColor(ImGuiCol_Text, warning);
  // Must stay the same condition as the two pushes above, or the pop below would not match them.
  const bool coloured = !object.active_in_hierarchy() || match;
  // Parents of a match are held open in every frame, while the match itself is opened only when
  // the text changes, so the user can fold it again.
  if (on_the_way) ImGui::SetNextItemOpen(true, ImGuiCond_Always);
  if (match && filter_changed_) ImGui::SetNextItemOpen(true, ImGuiCond_Always);
  bool target = false;
  if (!reveal_.empty()) {
    const std::string path = object.path();
    target = path == reveal_;
    // To reveal "A/B/C", the rows "A", "A/B" and "A/B/C" open. The added slash keeps "A/B" from
    // opening for "A/Bc". ImGuiCond_Once does not force the row open again after the user folds
    // it.
    if (target || reveal_.starts_with(path + "/")) ImGui::SetNextItemOpen(true, ImGuiCond_Once);
  }
  const bool open = ImGui::TreeNodeEx(object.name().c_str(), ImGuiTreeNodeFlags_SpanAvailWidth);
  if (coloured) ImGui::PopStyleColor();
  // Asks about the last item drawn, so it has to follow the tree row before any other widget.
  if (ImGui::IsItemHovered())
    hovered_ = engine::Ref<engine::SceneObject>(const_cast<engine::SceneObject*>(&object));
  if (open) {
    for (std::size_t c = 0; c < object.component_count(); ++c) {
      const engine::Component& component = object.component(c);
      if (component.is_destroyed()) continue;
      // The index tells two components of one type apart. It counts destroyed ones too, so the
      // others keep their open state when one is destroyed.
      ImGui::PushID(static_cast<int>(c));
      const std::string title = component.type_name() + (component.enabled() ? "" : "  (disabled)");
      ImGui::PushStyleColor(ImGuiCol_Text, readable);
      if (target) ImGui::SetNextItemOpen(true, ImGuiCond_Once);
      const bool shown = ImGui::TreeNodeEx(title.c_str(), ImGuiTreeNodeFlags_SpanAvailWidth);
      ImGui::PopStyleColor();
      if (shown) {
        // A type the registry does not know shows its title with no settings table.
        const engine::TypeInfo* info = engine::Registry::shared().find(component);
        if (info && ImGui::BeginTable("settings", 2,
                                      ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchProp)) {
          std::string group;
          for (const engine::SettingInfo& s : info->settings) {
            if (!s.describe) continue;
            // A heading row appears whenever the group differs from the row before, so a group's
            // settings must be neighbours to share one. Settings without a group at the start get
            // no heading, since `group` begins empty.
            if (s.group != group) {
              group = s.group;
              ImGui::TableNextRow();
              ImGui::TableSetColumnIndex(0);
              text(dim, group.empty() ? "" : group);
            }
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            // Authored settings are in the normal colour, the others in the `readable` one.
            if (s.authored)
              text(s.name);
            else
              text(readable, s.name);
            ImGui::TableSetColumnIndex(1);
            // The description goes in as an argument, so a percent sign in it is not taken as a
            // format.
            ImGui::TextWrapped("%s", s.describe(component).c_str());
          }
          ImGui::EndTable();
        }
        ImGui::TreePop();
      }
      ImGui::PopID();
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) object_node(object.child(i));
    ImGui::TreePop();
  }
  ImGui::PopID();
}

// Shows the service's state, the phone's pose and a row for each location with its distance and
// angle against their limits. Without a service there is nothing to list; without a walking camera
// the table still appears, its last two columns left empty.
void Inspector::tracking_tab(const engine::World& world, const InspectorFeed& feed) {
  const xr::LocationTrackingService* service = site_service(world);
  if (!service) {
    text(dim, "This scene has no location tracking service.");
    return;
  }
  text(fmt::format("tracking {}", service->is_tracking_started() ? "started" : "stopped"));
  const xr::WalkingCamera* phone = site_phone(world);
  if (phone) {
    const engine::Vec3 p = phone->transform().position();
    text(fmt::format("phone at ({:.2f}, {:.2f}, {:.2f}), heading {:.1f}, tilt {:.1f}", p.x, p.y,
                     p.z, phone->heading(), phone->tilt()));
  } else {
    text(dim, "The main camera has no walking camera: tracking follows the scenario only.");
  }
  // The numbers keep their width; the location's path takes what is left, cut if need be.
  if (!ImGui::BeginTable(
          "locations", 5,
          ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders | ImGuiTableFlags_SizingFixedFit))
    return;
  ImGui::TableSetupColumn("location", ImGuiTableColumnFlags_WidthStretch);
  ImGui::TableSetupColumn("tracked");
  ImGui::TableSetupColumn("seen");
  ImGui::TableSetupColumn("distance");
  ImGui::TableSetupColumn("angle");
  ImGui::TableHeadersRow();
  for (const xr::ARLocation* location : service->locations()) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    text(location->object().path());
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", location->object().path().c_str());
    ImGui::TableSetColumnIndex(1);
    const bool tracked = service->is_tracked(*location);
    text(tracked ? good : dim, tracked ? "yes" : "no");
    ImGui::TableSetColumnIndex(2);
    // Without a sight watcher in the feed, locations read as not seen.
    const bool seen = feed.sight && feed.sight->sees(*location);
    text(seen ? warning : dim, seen ? "yes" : "no");
    // The row needs no closing call, so it can be left with its last cells unfilled.
    if (!phone) continue;
    ImGui::TableSetColumnIndex(3);
    text(fmt::format("{:.1f} of {} m", sight_distance(phone->transform(), *location),
                     location->sightDistance));
    ImGui::TableSetColumnIndex(4);
    text(fmt::format("{:.0f} of {} deg", sight_angle(phone->transform(), *location),
                     location->sightAngle));
  }
  ImGui::EndTable();
  if (feed.sight) text(dim, "Walking into sight finds a location; G and L force it.");
}

void Inspector::log_tab(const InspectorFeed& feed) {
  if (!feed.log) return;
  if (!feed.sound.empty()) text(dim, feed.sound);
  scrolling("log", *feed.log, log_seen_, [](const LogEntry& e) {
    // Levels are told apart by their text; one not named here gets the style's own text colour.
    const ImVec4 colour = e.level == "error"     ? error
                          : e.level == "warning" ? warning
                          : e.level == "window"  ? window_note
                                                 : ImGui::GetStyle().Colors[ImGuiCol_Text];
    // The frame is right-aligned to six characters and the level padded to seven, the length of
    // "warning", so the messages line up.
    text(colour, fmt::format("{:>6}  {:<7} {}", e.frame, e.level, e.text));
  });
}

void Inspector::transcript_tab(const InspectorFeed& feed) {
  if (!feed.transcript) return;
  scrolling("transcript", *feed.transcript, transcript_seen_, [](const std::string& line) {
    // The spaces are part of the search: a line is red only if "failed" stands as a word between
    // others.
    text(line.find(" failed ") != std::string::npos ? error
                                                    : ImGui::GetStyle().Colors[ImGuiCol_Text],
         line);
  });
}

// The replay part and the recording part are independent, so both show when a recording is made
// during a replay.
void Inspector::scenario_tab(const InspectorFeed& feed) {
  if (!feed.replay_file.empty()) {
    text(fmt::format("replaying {} ({} lines)", feed.replay_file, feed.replay_line_count));
    if (feed.replaying)
      text(readable, fmt::format("line {}: {}", feed.replaying->line, feed.replaying->source));
    else if (feed.replay_finished)
      text("finished; the window now follows your hands");
    ImGui::Separator();
  }
  if (feed.record_file.empty()) {
    text(dim, "Not recording (plinth play --record FILE.scenario).");
    return;
  }
  text(fmt::format("recording to {}", feed.record_file));
  if (!feed.recorded) return;
  ImGui::BeginChild("recorded");
  for (const std::string& line : *feed.recorded) text(line);
  // Scrolls in every frame, unlike the log and transcript lists, so the newest recorded line stays
  // in view.
  ImGui::SetScrollHereY(1.0f);
  ImGui::EndChild();
}

// The rows come from key_help, so an entry added there appears here with no change to this method.
void Inspector::keys_tab() {
  if (!ImGui::BeginTable("keys", 2, ImGuiTableFlags_RowBg)) return;
  for (const KeyHelp& k : key_help) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    text(readable, k.keys);
    ImGui::TableSetColumnIndex(1);
    text(k.what);
  }
  ImGui::EndTable();
}

}  // namespace desktop
