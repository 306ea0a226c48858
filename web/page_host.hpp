// What the page does for the app: the functions of the module's JavaScript library
// (web/page_host.js), each handing its work to the page's scripts through the host object they
// gave the module when they loaded it (site/app.js). Only the browser page links them.
#pragma once

extern "C" {

/// A random 32-bit seed from the browser's crypto.
int plinth_host_random_seed();

/// Opens a URL the app hands over (the contact button's mailto:).
void plinth_host_open_url(const char* url);

/// The running scene changed, or whether it is on site did; once per change. The page shows the
/// name and films with the back camera while `on_site` is 1.
void plinth_host_scene_changed(const char* name, int on_site);

/// Whether the scene's files are in the app's file system: 0 while the page still fetches them
/// (it fetches them first, and shows how far it is), and the app holds the scene's load.
int plinth_host_scene_ready(const char* name);

/// Whether the page draws: 1 with a WebGL2 context and a renderer whose shaders built. Once,
/// when the app has started.
void plinth_host_draws(int can_draw);

/// Puts the back camera's current picture into the GL texture and gives its size; 0 when the
/// page has no picture (no AR scene, the camera refused, missing or not started yet).
int plinth_host_camera_picture(unsigned texture, int* width, int* height);

/// The page's Web Audio (site/web_audio.js): a clip's float stereo, interleaved, copied by the
/// page at once; and its voices, started, paused or going on, and stopped.
void plinth_host_audio_clip(int id, const char* name, const float* samples, int frames, int rate);
void plinth_host_audio_start(double voice, int clip, int loop);
void plinth_host_audio_pause(double voice, int paused);
void plinth_host_audio_stop(double voice);

}  // extern "C"
