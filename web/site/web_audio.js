// The page's side of the app's sound (web/web_audio.cpp): Web Audio buffers of the clips the app
// decoded, one per clip, and a buffer source for each voice playing. Browsers let a page start
// audio only after a gesture, so the audio context is made (or resumed) on the first touch,
// click or key; the voices the app started before then are kept and start when the context
// runs, from where they would be by then. A pause stops a voice's source and keeps its place;
// going on starts a new source there. The app reaches the functions exported below through the
// page's host (site/app.js); report() tells what plays, for the page's tests.
const Context = window.AudioContext || window.webkitAudioContext;
let context = null;
const clips = new Map(); // id -> { name, buffer } (or the channels, until a context can hold them)
const voices = new Map(); // id -> { clip, loop, offset, since, source, paused, ended }
let sourcesStarted = 0;

const now = () => performance.now() / 1000;

function makeBuffer(frames, rate) {
  try {
    return new AudioBuffer({ length: frames, numberOfChannels: 2, sampleRate: rate });
  } catch {
    // Older browsers make buffers only through a context.
    return context ? context.createBuffer(2, frames, rate) : null;
  }
}

// The clip's buffer, made when first possible.
function bufferOf(clip) {
  if (!clip.buffer && clip.channels) {
    clip.buffer = makeBuffer(clip.channels[0].length, clip.rate);
    if (clip.buffer) {
      clip.buffer.getChannelData(0).set(clip.channels[0]);
      clip.buffer.getChannelData(1).set(clip.channels[1]);
      clip.channels = null;
    }
  }
  return clip.buffer;
}

const running = () => context !== null && context.state === "running";

// Where the voice is now: in the context's time while its source plays, in the page's
// before the context runs.
function place(voice) {
  const clip = clips.get(voice.clip);
  const duration = clip && clip.buffer ? clip.buffer.duration
                 : clip && clip.channels ? clip.channels[0].length / clip.rate : 0;
  let at = voice.offset;
  if (voice.source) at += context.currentTime - voice.since;
  else if (voice.since !== null) at += now() - voice.since;
  if (duration > 0 && voice.loop) at %= duration;
  else if (at >= duration) voice.ended = true;
  return at;
}

function play(voice) {
  const clip = clips.get(voice.clip);
  const buffer = clip && bufferOf(clip);
  voice.offset = place(voice);
  voice.since = null;
  if (!buffer || voice.ended) return;
  const source = context.createBufferSource();
  source.buffer = buffer;
  source.loop = voice.loop;
  source.connect(context.destination);
  source.onended = () => {
    if (voice.source !== source) return;
    voice.source = null;
    voice.ended = true;
  };
  source.start(0, voice.offset);
  voice.source = source;
  voice.since = context.currentTime;
  ++sourcesStarted;
}

function halt(voice) {
  voice.offset = place(voice);
  voice.since = null;
  if (!voice.source) return;
  const source = voice.source;
  voice.source = null;
  source.onended = null;
  source.stop();
  source.disconnect();
}

function playWaiting() {
  if (!running()) return;
  for (const voice of voices.values())
    if (!voice.paused && !voice.ended && !voice.source) play(voice);
}

function unlock() {
  if (!Context) return;
  if (!context) {
    context = new Context({ latencyHint: "interactive" });
    context.onstatechange = playWaiting;
  }
  if (context.state !== "running") context.resume().then(playWaiting, () => {});
}

// Kept after the first: a phone call or another app may interrupt the context.
for (const type of ["touchend", "mouseup", "keydown"])
  window.addEventListener(type, unlock, { capture: true, passive: true });

// Silent while the page is hidden, as the app's frames stop then too.
document.addEventListener("visibilitychange", () => {
  if (!context) return;
  if (document.hidden) context.suspend().catch(() => {});
  else context.resume().catch(() => {});
});

// A clip's float stereo, interleaved (a view of the app's memory, copied here at once).
export function clip(id, name, samples, rate) {
  const frames = samples.length / 2;
  const left = new Float32Array(frames);
  const right = new Float32Array(frames);
  for (let i = 0; i < frames; ++i) {
    left[i] = samples[2 * i];
    right[i] = samples[2 * i + 1];
  }
  const entry = { name, rate, buffer: null, channels: [left, right] };
  clips.set(id, entry);
  bufferOf(entry);
}

export function start(id, clip, loop) {
  const voice = { clip, loop, offset: 0, since: now(), source: null, paused: false, ended: false };
  voices.set(id, voice);
  if (running()) play(voice);
}

export function pause(id, paused) {
  const voice = voices.get(id);
  if (!voice || voice.paused === paused) return;
  voice.paused = paused;
  if (paused) halt(voice);
  else if (running()) play(voice);
  else voice.since = now();
}

export function stop(id) {
  const voice = voices.get(id);
  if (!voice) return;
  halt(voice);
  voices.delete(id);
}

// The context's state ("none" before the first gesture), the sources started, the voices
// playing and waiting, and each clip's buffer by name.
export function report() {
  const buffers = {};
  for (const entry of clips.values()) {
    const b = bufferOf(entry);
    buffers[entry.name] = b ? { length: b.length, sampleRate: b.sampleRate, channels: b.numberOfChannels }
                            : { length: entry.channels[0].length, sampleRate: entry.rate, channels: 2 };
  }
  let playing = 0;
  let waiting = 0;
  for (const voice of voices.values()) {
    if (voice.source) ++playing;
    else if (!voice.paused && !voice.ended) ++waiting;
  }
  return { state: context ? context.state : "none", sourcesStarted, playing, waiting, buffers };
}
