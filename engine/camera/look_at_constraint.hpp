// The look-at constraint: turns its object so that its forward axis points at the weighted
// mean of the world positions of a list of source objects.
//
// It acts in the advance phase of each frame (after updates and timed sequences), while the
// component is enabled, its object active, constraintActive set and the total weight of the
// sources whose object is still alive above 0. Destroyed sources read empty and count for
// nothing. Weights are used as given, negative ones included; a non-finite weight is refused.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/registry_fwd.hpp"

namespace engine {

/// One source of a look-at constraint. The default value is the empty source: no object and
/// weight 0.
struct LookAtSource {
  Ref<SceneObject> object;
  float weight = 0.0f;

  /// Points the source at the copy of its object when that object was cloned with it.
  void remap(const CloneMap& map);
};

/// The authored list of sources, as a type of its own so that cloning remaps its objects.
struct LookAtSources {
  std::vector<LookAtSource> items;

  void remap(const CloneMap& map);
  /// "[ARSession/Quay/Sailor weight 1, ...]", for tools; a destroyed source reads "none".
  std::string describe() const;
};

class LookAtConstraint : public Component {
 public:
  static void describe(TypeBuilder<LookAtConstraint>& t);

  /// The whole list, in order, destroyed sources included (they read empty).
  const std::vector<LookAtSource>& sources() const { return sources_.items; }
  /// Number of sources in the list, destroyed ones included.
  int source_count() const { return static_cast<int>(sources_.items.size()); }
  /// Source number `index` (from 0); out of range: logged error and the empty source.
  LookAtSource source(int index) const;
  /// Replaces source number `index`. Refuses (logged, nothing changed) an index out of range
  /// or a non-finite weight.
  bool set_source(int index, const LookAtSource& source);
  /// Appends a source; refuses (logged) a non-finite weight.
  bool add_source(const LookAtSource& source);

  /// Whether the constraint turns its object at all.
  bool constraint_active() const { return constraint_active_; }
  void set_constraint_active(bool active) { constraint_active_ = active; }

 protected:
  /// Joins the advance phase; authored non-finite weights are logged and set to 0.
  void on_create() override;
  /// Turns the object toward the weighted mean of the live sources' positions.
  void on_advance(const Clock& clock) override;

 private:
  bool index_in_range(int index, const char* action) const;
  bool refuse_weight(int index, float weight) const;

  LookAtSources sources_;
  bool constraint_active_ = true;
};

}  // namespace engine
