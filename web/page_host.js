// The module's side of the page (declared for the C++ in web/page_host.hpp), linked into the
// page with --js-library. Each function hands its work to the host object the page's script
// passed to the module's factory as `host` (site/app.js); without one, as in a module loaded
// by hand, each does nothing.
mergeInto(LibraryManager.library, {
  $plinthHost: function () {
    return Module["host"] || {};
  },

  plinth_host_random_seed: function () {
    const words = new Int32Array(1);
    crypto.getRandomValues(words);
    return words[0];
  },

  plinth_host_open_url__deps: ["$plinthHost"],
  plinth_host_open_url: function (url) {
    const host = plinthHost();
    if (host.openUrl) host.openUrl(UTF8ToString(url));
  },

  plinth_host_scene_changed__deps: ["$plinthHost"],
  plinth_host_scene_changed: function (name, onSite) {
    const host = plinthHost();
    if (host.sceneChanged) host.sceneChanged(UTF8ToString(name), onSite !== 0);
  },

  plinth_host_scene_ready__deps: ["$plinthHost"],
  plinth_host_scene_ready: function (name) {
    const host = plinthHost();
    return !host.sceneReady || host.sceneReady(UTF8ToString(name)) ? 1 : 0;
  },

  plinth_host_draws__deps: ["$plinthHost"],
  plinth_host_draws: function (canDraw) {
    const host = plinthHost();
    if (host.draws) host.draws(canDraw !== 0);
  },

  // The video's picture goes straight from the page into the app's texture, with the
  // GL library's context and texture table.
  plinth_host_camera_picture__deps: ["$plinthHost", "$GL"],
  plinth_host_camera_picture: function (texture, width, height) {
    const host = plinthHost();
    const video = host.cameraVideo ? host.cameraVideo() : null;
    if (!video || video.readyState < 2 || !video.videoWidth || !video.videoHeight) return 0;
    GLctx.bindTexture(GLctx.TEXTURE_2D, GL.textures[texture]);
    GLctx.texImage2D(GLctx.TEXTURE_2D, 0, GLctx.RGBA, GLctx.RGBA, GLctx.UNSIGNED_BYTE, video);
    GLctx.generateMipmap(GLctx.TEXTURE_2D);
    GLctx.bindTexture(GLctx.TEXTURE_2D, null);
    HEAP32[width >> 2] = video.videoWidth;
    HEAP32[height >> 2] = video.videoHeight;
    return 1;
  },

  plinth_host_audio_clip__deps: ["$plinthHost"],
  plinth_host_audio_clip: function (id, name, samples, frames, rate) {
    const audio = plinthHost().audio;
    if (!audio) return;
    const first = samples >> 2;
    audio.clip(id, UTF8ToString(name), HEAPF32.subarray(first, first + 2 * frames), rate);
  },

  plinth_host_audio_start__deps: ["$plinthHost"],
  plinth_host_audio_start: function (voice, clip, loop) {
    const audio = plinthHost().audio;
    if (audio) audio.start(voice, clip, loop !== 0);
  },

  plinth_host_audio_pause__deps: ["$plinthHost"],
  plinth_host_audio_pause: function (voice, paused) {
    const audio = plinthHost().audio;
    if (audio) audio.pause(voice, paused !== 0);
  },

  plinth_host_audio_stop__deps: ["$plinthHost"],
  plinth_host_audio_stop: function (voice) {
    const audio = plinthHost().audio;
    if (audio) audio.stop(voice);
  },
});
