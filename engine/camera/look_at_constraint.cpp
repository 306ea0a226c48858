/*
 * Keeps a list of weighted sources and, in each advance phase, turns the constraint's own object
 * toward their weighted mean position. on_create joins that phase and zeroes non-finite weights
 * that came in with the authored list. set_source and add_source refuse such weights up front, so
 * on_advance sums them without testing each one.
 */
#include "engine/camera/look_at_constraint.hpp"

#include <fmt/format.h>

#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"

namespace engine {

void LookAtSource::remap(const CloneMap& map) {
  detail::remap_value(object, map);
}

void LookAtSources::remap(const CloneMap& map) {
  for (LookAtSource& s : items) s.remap(map);
}

std::string LookAtSources::describe() const {
  std::string out = "[";
  // The opening bracket alone has length 1, so only the first source goes without a separator.
  for (const LookAtSource& s : items)
    out += fmt::format("{}{} weight {}", out.size() > 1 ? ", " : "",
                       detail::describe_object(s.object.get()), detail::describe_float(s.weight));
  return out + "]";
}

void LookAtConstraint::describe(TypeBuilder<LookAtConstraint>& t) {
  t.setting("sources", &LookAtConstraint::sources_)
      .setting("constraintActive", &LookAtConstraint::constraint_active_)
      .op("SetConstraintActive", &LookAtConstraint::set_constraint_active);
}

bool LookAtConstraint::index_in_range(int index, const char* action) const {
  if (index >= 0 && index < source_count()) return true;
  const int count = source_count();
  log().error(fmt::format("Cannot {} source {} of the look-at constraint on \"{}\": it has {} {}.",
                          action, index, object().path(), count,
                          count == 1 ? "source" : "sources"));
  return false;
}

// Returns false in every case, so that a writer can log and refuse in one return statement.
bool LookAtConstraint::refuse_weight(int index, float weight) const {
  log().error(fmt::format(
      "Refused the weight {} for source {} of the look-at constraint on \"{}\": it must be a "
      "finite number.",
      weight, index, object().path()));
  return false;
}

LookAtSource LookAtConstraint::source(int index) const {
  if (!index_in_range(index, "read")) return LookAtSource{};
  return sources_.items[static_cast<std::size_t>(index)];
}

bool LookAtConstraint::set_source(int index, const LookAtSource& source) {
  if (!index_in_range(index, "write")) return false;
  if (!is_finite(source.weight)) return refuse_weight(index, source.weight);
  sources_.items[static_cast<std::size_t>(index)] = source;
  return true;
}

bool LookAtConstraint::add_source(const LookAtSource& source) {
  // The index logged is the one the new source would have received.
  if (!is_finite(source.weight)) return refuse_weight(source_count(), source.weight);
  sources_.items.push_back(source);
  return true;
}

void LookAtConstraint::on_create() {
  join_advance_phase();
  // Scene files hand the list over without the writers' checks.
  for (std::size_t i = 0; i < sources_.items.size(); ++i) {
    LookAtSource& s = sources_.items[i];
    if (is_finite(s.weight)) continue;
    refuse_weight(static_cast<int>(i), s.weight);
    // Zeroed rather than erased, so that later sources keep their authored indices.
    s.weight = 0.0f;
  }
}

void LookAtConstraint::on_advance(const Clock&) {
  if (!constraint_active_) return;
  Vec3 weighted_sum(0.0f);
  float total = 0.0f;
  for (const LookAtSource& s : sources_.items) {
    const SceneObject* o = s.object.get();
    // Skipped before its weight is added, so the remaining sources alone make up the mean.
    if (!o) continue;
    weighted_sum += s.weight * o->transform().position();
    total += s.weight;
  }
  // Weights 1 and 3 at x = 0 and x = 4 give 12 / 4 = 3. The negated test also returns on a NaN
  // total, which `total <= 0` would let through to the division.
  if (!(total > 0.0f)) return;
  transform().look_at(weighted_sum / total);
}

}  // namespace engine
