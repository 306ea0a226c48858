// Shared pieces of the gallery tests: a world with every engine and app type registered, an
// orthographic main camera, sculptures with animation and audio players, and finger helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/app_types.hpp"
#include "engine/camera/camera.hpp"
#include "engine/engine_types.hpp"
#include "engine/playback/animation_controller.hpp"
#include "engine/playback/animation_player.hpp"
#include "engine/playback/audio_player.hpp"
#include "engine/playback/sound_clip.hpp"
#include "tests/support/test_world.hpp"

namespace gallerytest {

using engine::Vec2;
using engine::Vec3;

class GalleryTest : public ::testing::Test {
 protected:
  GalleryTest() {
    engine::register_engine_types();
    app::register_app_types();
  }

  /// An orthographic camera marked main.
  static engine::Camera& add_camera(engine::SceneObject& o) {
    auto& camera = o.add<engine::Camera>();
    camera.set_orthographic(true);
    return camera;
  }

  /// One non-looping state "Dance" of a clip `seconds` long; it is the rest state, so it runs
  /// from the moment the player comes to life.
  engine::ControllerPtr dance(double seconds = 1.0) {
    engine::AnimationControllerBuilder b(w.world.log());
    b.clip("Dance", seconds).state("Dance", "Dance");
    return b.build();
  }

  engine::AnimationPlayer& add_animation(engine::SceneObject& o, double seconds = 1.0) {
    auto& player = o.add<engine::AnimationPlayer>();
    player.set_controller(dance(seconds));
    return player;
  }

  engine::AudioPlayer& add_audio(engine::SceneObject& o, double seconds = 3.0) {
    auto& audio = o.add<engine::AudioPlayer>();
    audio.set_clip(engine::SoundClip::make(o.name() + " sound", seconds, w.world.log()));
    return audio;
  }

  /// Where a world point lands on the screen of `camera`, in pixels.
  static Vec2 on_screen(const engine::Camera& camera, Vec3 world_point) {
    return Vec2(camera.world_to_screen(world_point));
  }
  static Vec2 on_screen(const engine::Camera& camera, const engine::SceneObject& o) {
    return on_screen(camera, o.transform().position());
  }

  // Fingers: each call feeds the event and runs one frame, so the frame shows it.
  void press(int finger, Vec2 at) {
    w.world.input().press(finger, at);
    w.step();
  }
  void move(int finger, Vec2 to) {
    w.world.input().move(finger, to);
    w.step();
  }
  void release(int finger) {
    w.world.input().release(finger);
    w.step();
  }

  test::TestWorld w;
};

}  // namespace gallerytest
