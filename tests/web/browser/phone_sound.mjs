// The built site's sound in headless Chromium as a touch phone: no audio before the first touch,
// a running audio context after it, which plays the voice that waited for it; then in the gallery, where a sculpture plays its sound with
// no tracking, the play button starts a voice whose buffer holds the clip as the native sound
// bank decodes it (while it plays, Pause stands lit in Play's place, Play hidden, in every
// frame), pause stops its source and play goes on with a new one. Checked by what the
// page and the app report (web_audio.js, the test build's counters), never by timings.
//
//   node phone_sound.mjs SITE_FOLDER CLIP_FRAMES_PROGRAM SOUNDS_FOLDER   (exit 77: skipped)
import { execFileSync } from "node:child_process";

import { fail, openPhone, withBrowser } from "./phone.mjs";

const [site, clipFrames, sounds] = process.argv.slice(2);

async function main() {
  if (!site || !clipFrames || !sounds) {
    console.error("usage: node phone_sound.mjs SITE_FOLDER CLIP_FRAMES_PROGRAM SOUNDS_FOLDER");
    return 2;
  }
  return withBrowser(site, listen);
}

// The clip as the native bank decodes it.
function nativeDecode(clip) {
  const [frames, rate, source] = execFileSync(clipFrames, [sounds, clip], { encoding: "utf8" })
    .trim().split(" ");
  return { frames: Number(frames), rate: Number(rate), source };
}

async function listen(browser, url) {
  const phone = await openPhone(browser, url);
  const { page, until, untilScene, tap } = phone;
  const untilShown = (p, shown) => phone.untilShown(p, shown);
  const report = () => page.evaluate(() => plinthTest.host.audio.report());
  const started = () => page.evaluate(() => plinthTest.module._plinth_web_voices_started());

  await untilScene("Home");
  await untilShown("Canvas/PanelCGU");
  const before = await report();
  if (before.state === "running") fail("the audio context runs before any touch");
  // A voice asked for before then (a looping second of silence, handed to the page's part
  // directly) waits for the audio.
  await page.evaluate(() => {
    plinthTest.host.audio.clip(900, "Waiting", new Float32Array(2 * 22050), 22050);
    plinthTest.host.audio.start(900, 900, true);
  });
  const waiting = await report();
  if (waiting.waiting !== 1 || waiting.playing !== 0)
    fail(`before the first touch: ${JSON.stringify(waiting)}, not one voice waiting`);

  // The first touch starts the audio, and the waiting voice with it.
  await tap("Canvas/PanelCGU/AcceptButton");
  await until("the audio context running after the first touch",
      () => plinthTest.host.audio.report().state === "running");
  await until("the waiting voice playing", () => plinthTest.host.audio.report().playing === 1);
  await page.evaluate(() => plinthTest.host.audio.stop(900));
  if ((await report()).playing !== 0) fail("the waiting voice goes on after its stop");

  await untilShown("Canvas/PanelPresentation");
  await tap("Canvas/PanelPresentation/MapButton");
  await untilScene("Map");
  await untilShown("CanvasMap");
  await tap("CanvasMap/GalleryButton");
  await untilScene("Gallery");
  await tap("GalleryCanvas/DancerButton");
  await untilShown("Sculpts/Dancer");

  const voicesBefore = await started();
  await tap("GalleryCanvas/PlayButton");
  await until("a voice of the dancer's sound playing", () => {
    const now = plinthTest.host.audio.report();
    return now.playing === 1 && "Bolero" in now.buffers;
  });
  if ((await started()) !== voicesBefore + 1)
    fail(`the play button started ${(await started()) - voicesBefore} voices, not 1`);

  // While it plays, Pause stands in Play's place, lit in every frame, and Play is hidden
  // (checked first: the clip lasts 8 s of the app's time, and a slow machine's frames are long).
  const frames = await page.evaluate(() => new Promise((done) => {
    const ask = (name, path) => plinthTest.module.ccall(name, "number", ["string"], [path]);
    const seen = [];
    const next = () => {
      seen.push([ask("plinth_web_shown", "GalleryCanvas/PlayButton"),
                 ask("plinth_web_shown", "GalleryCanvas/PauseButton"),
                 ask("plinth_web_button_enabled", "GalleryCanvas/PauseButton")].join(""));
      if (seen.length < 20) requestAnimationFrame(next);
      else done(seen);
    };
    next();
  }));
  const wrong = frames.filter((f) => f !== "011");
  if (wrong.length)
    fail(`playing, ${wrong.length} of ${frames.length} frames showed Play, hid Pause or dimmed it ` +
         `(shown Play, shown Pause, Pause lit: ${[...new Set(wrong)]})`);
  const [play, pause] = [await phone.centre("GalleryCanvas/PlayButton"),
                         await phone.centre("GalleryCanvas/PauseButton")];
  if (Math.hypot(play.x - pause.x, play.y - pause.y) > 1) fail("Pause is not in Play's place");

  // Pause stops the source, and Play is back; play goes on with a new one. Paused first: the
  // clip lasts 8 s of the app's time, and the slower checks below take longer than that on a
  // busy machine.
  const playing = await report();
  const sources = playing.sourcesStarted;
  await tap("GalleryCanvas/PauseButton");
  await until("the dancer's sound paused", () => plinthTest.host.audio.report().playing === 0);
  await untilShown("GalleryCanvas/PlayButton");
  await untilShown("GalleryCanvas/PauseButton", 0);

  // The page's buffer holds what the native bank decodes from the same file, frame for frame.
  const native = nativeDecode("Bolero");
  if (!native.source.endsWith("Bolero.ogg")) fail(`the native bank decodes Bolero from ${native.source}`);
  const buffer = playing.buffers.Bolero;
  if (buffer.length !== native.frames || buffer.sampleRate !== native.rate || buffer.channels !== 2)
    fail(`the page's Bolero buffer is ${JSON.stringify(buffer)}, the native decode ` +
         `${native.frames} frames at ${native.rate} Hz`);
  const decoded = await phone.call("plinth_web_clip_frames", "number", "Bolero");
  if (decoded !== native.frames) fail(`the app decoded Bolero to ${decoded} frames, natively ${native.frames}`);

  await tap("GalleryCanvas/PlayButton");
  await until("the dancer's sound going on", () => plinthTest.host.audio.report().playing === 1);
  const after = await report();
  if (after.sourcesStarted !== sources + 1)
    fail(`going on started ${after.sourcesStarted - sources} sources, not 1`);
  if ((await started()) !== voicesBefore + 1) fail("going on started a new voice in the app");

  console.log(`${url}: audio ${before.state} before the first touch, running after it; ` +
              `Bolero plays from a buffer of ${buffer.length} frames at ${buffer.sampleRate} Hz, ` +
              `as natively; paused and went on`);
}

main().then((code) => process.exit(code), (error) => {
  console.error(error.message);
  process.exit(1);
});
