/*
 * Walks the scene depth first, each object before its children, and sorts what is visible into a
 * FrameList. The world matrix, tint and clip pass down by value, so an object's changes reach its
 * subtree but never its siblings. The list holds bare pointers into the scene, so it must be used
 * before the scene's objects or components go away.
 */
#include "render/frame_list.hpp"

#include <glm/gtc/quaternion.hpp>
#include <typeinfo>

#include "engine/ui/button.hpp"
#include "engine/visual/image.hpp"
#include "engine/visual/mask.hpp"
#include "engine/visual/text.hpp"

namespace render {

namespace {

// Scaling the rotation's columns gives translation * rotation * scale: a point is scaled along the
// object's own axes, then turned, then moved.
glm::mat4 local_matrix(const engine::Transform& t) {
  glm::mat4 m = glm::mat4_cast(t.local_rotation());
  const engine::Vec3 s = t.local_scale();
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = glm::vec4(t.local_position(), 1.0f);
  return m;
}

bool drawn(const engine::Component& c) {
  return c.enabled() && !c.is_destroyed();
}

class Walk {
 public:
  explicit Walk(FrameList& out) : out_(out) {}

  struct Clip {
    bool on = false;
    engine::ScreenRect rect;
  };

  // Two passes make the order of components on an object irrelevant: a Button or Mask listed after
  // an Image still affects it.
  void object(const engine::SceneObject& o, const glm::mat4& parent, engine::Color tint,
              Clip clip) {
    if (!o.active_self() || o.is_destroyed()) return;
    const glm::mat4 world = parent * local_matrix(o.transform());
    const engine::UiRect* rect = nullptr;
    bool masked = false;
    const std::size_t count = o.component_count();
    // Pass one: what changes how this object and those under it are drawn.
    for (std::size_t i = 0; i < count; ++i) {
      const engine::Component& c = o.component(i);
      if (!drawn(c)) continue;
      // These tests match the exact type, so a class derived from Button or UiRect is not
      // recognised here.
      const std::type_info& type = typeid(c);
      if (type == typeid(engine::UiRect)) {
        rect = static_cast<const engine::UiRect*>(&c);
      } else if (type == typeid(engine::Button)) {
        const auto& button = static_cast<const engine::Button&>(c);
        // An input-off button that is also held takes both tints.
        if (!button.input_enabled()) tint = tint * disabled_tint;
        if (button.held()) tint = tint * pressed_tint;
      } else if (type == typeid(engine::Model)) {
        tint = tint * static_cast<const engine::Model&>(c).color();
      } else if (type == typeid(engine::Camera)) {
        const auto& camera = static_cast<const engine::Camera&>(c);
        // The first main camera in walk order wins; the backdrop and light below follow the same
        // first-come rule.
        if (!out_.camera && camera.is_main()) out_.camera = &camera;
      } else if (type == typeid(engine::Mask)) {
        masked = true;
      }
    }
    // A mask without a UiRect on the same object clips nothing.
    if (masked && rect) {
      const engine::ScreenRect r = rect->screen_rect();
      // Nested masks intersect: (0,0)-(100,100) with (50,20)-(200,80) leaves (50,20)-(100,80).
      // Masks that do not overlap give a min above the max, which is passed on as it is.
      clip.rect = clip.on ? engine::ScreenRect{glm::max(clip.rect.min, r.min),
                                               glm::min(clip.rect.max, r.max)}
                          : r;
      clip.on = true;
    }
    // Pass two: what this object draws.
    for (std::size_t i = 0; i < count; ++i) {
      const engine::Component& c = o.component(i);
      if (!drawn(c)) continue;
      const auto* visual = dynamic_cast<const engine::Visual*>(&c);
      if (!visual) continue;
      switch (visual->visual_kind()) {
        case engine::VisualKind::mesh:
          out_.meshes.push_back(
              MeshDraw{world, static_cast<const engine::MeshPart*>(visual), tint});
          break;
        case engine::VisualKind::image:
        case engine::VisualKind::text:
          // Without a UiRect on the same object an image or text has no place on screen and is
          // left out.
          if (rect) out_.ui.push_back(UiDraw{visual, rect, tint, clip.on, clip.rect});
          break;
        case engine::VisualKind::backdrop:
          if (!out_.backdrop) out_.backdrop = static_cast<const engine::Backdrop*>(visual);
          break;
        case engine::VisualKind::light:
          if (!out_.light) out_.light = static_cast<const engine::Light*>(visual);
          break;
        // Nothing to queue: pass one has already turned these into a tint or a clip.
        case engine::VisualKind::model:
        case engine::VisualKind::mask:
          break;
      }
    }
    for (std::size_t i = 0; i < o.child_count(); ++i) object(o.child(i), world, tint, clip);
  }

 private:
  FrameList& out_;
};

}  // namespace

void FrameList::clear() {
  camera = nullptr;
  light = nullptr;
  backdrop = nullptr;
  // Clearing keeps the vectors' capacity, so a list reused each frame seldom allocates.
  meshes.clear();
  ui.clear();
}

void collect_frame(const engine::Scene& scene, FrameList& out) {
  out.clear();
  Walk walk(out);
  const glm::mat4 identity(1.0f);
  for (std::size_t i = 0; i < scene.root_count(); ++i)
    walk.object(scene.root(i), identity, engine::Color::white(), {});
}

}  // namespace render
