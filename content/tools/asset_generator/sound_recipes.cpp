/*
 * Turns an authored sound into an Ogg Vorbis file: its name picks a recipe, which renders a mono
 * buffer that is then levelled and encoded. Short notes and strikes are rendered in buffers of
 * their own and mixed in at a time offset, while continuous textures are computed sample by
 * sample. Filters, phases and noise generators carry state from one sample to the next, so samples
 * must be produced in time order. That state is local to a recipe and its seeds come from the
 * code, so no sound depends on which were made before it.
 */
#include "content/tools/asset_generator/sound_recipes.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include "content/tools/asset_generator/ogg_writer.hpp"
#include "content/tools/asset_generator/random.hpp"
#include "content/tools/asset_generator/synth.hpp"

namespace assetgen {
namespace {

constexpr int rate = sound_sample_rate;
constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;

float seconds_of(std::size_t i) {
  return static_cast<float>(i) / static_cast<float>(rate);
}

// Rounds to the nearest sample: 0.15 s is 3307.5 samples at 22050 Hz and gives 3308. The length
// must not be negative, since the cast to an unsigned size would turn it into a huge one.
Samples silence(float seconds) {
  return Samples(static_cast<std::size_t>(std::lround(seconds * static_cast<float>(rate))), 0.0f);
}

// A note: `voice(t, phase)` sampled for `seconds`, with the phase following `hz`.
Samples note(float seconds, float hz, const std::function<float(float, float)>& voice) {
  Samples s = silence(seconds);
  float phase = 0.0f;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The voice runs exactly once per sample, in order, so it may own a filter or draw noise. It
    // sees the phase before the step, so a note starts at phase 0.
    s[i] = voice(seconds_of(i), phase);
    phase += hz / static_cast<float>(rate);
    // Phase counts cycles, not radians; keeping only the fraction stops it growing and losing
    // float precision on long notes.
    phase -= std::floor(phase);
  }
  return s;
}

struct Note {
  float midi;  // 0 for a rest
  // Multiplied by the recipe's own beat length, so 0.5 is 0.25 s in the shanty and a third of a
  // second in the bolero.
  float beats;
};

// A squeezebox: two saws a few cents apart, a reedy band, bellows tremolo.
Samples squeezebox(float seconds, float hz) {
  Samples a = note(seconds, hz, [&](float, float p) { return band_limited_saw(p, hz, rate); });
  // At 440 Hz this saw runs at 441.76 Hz, so the pair drifts in and out of step about 1.8 times a
  // second.
  const Samples b = note(seconds, hz * 1.004f,
                         [&](float, float p) { return band_limited_saw(p, hz * 1.004f, rate); });
  Biquad tone = Biquad::low_pass(2400.0f, 0.8f, rate);
  for (std::size_t i = 0; i < a.size(); ++i) {
    const float t = seconds_of(i);
    // The tremolo factor moves between 0.8 and 1.0, so it only ever dips below the swell.
    const float env =
        swell_envelope(t, seconds, 0.02f, 0.06f) * (0.9f + 0.1f * std::sin(two_pi * 5.5f * t));
    a[i] = tone((a[i] + b[i]) * 0.5f) * env;
  }
  return a;
}

// The tune's beats add up to 12, matching three bars of four in the accompaniment: 6 s in all. A
// longer sound gets no repeat, and a shorter one is cut off.
Samples sea_shanty(float length) {
  Samples out = silence(length);
  const float beat = 0.5f;
  // A jig of a tune in D minor: three bars, the last landing on the home note.
  const std::vector<Note> tune{{69, 1},    {69, 0.5f}, {67, 0.5f}, {65, 1}, {62, 1}, {64, 1},
                               {65, 0.5f}, {67, 0.5f}, {69, 1},    {72, 1}, {74, 1}, {72, 0.5f},
                               {69, 0.5f}, {67, 0.5f}, {64, 0.5f}, {62, 1}};
  float at = 0.0f;
  for (const Note& n : tune) {
    const float d = n.beats * beat;
    // Leaving here keeps length - at above zero for the note length below.
    if (at >= length) break;
    // Sounding 92% of each note leaves a small gap, so two equal notes in a row are heard as two:
    // a one-beat note sounds for 0.46 s of its 0.5 s.
    mix(out, squeezebox(std::min(d * 0.92f, length - at), note_hz(n.midi)), at, 0.6f, rate);
    at += d;
  }
  // Oom-pah: a bass on the beat, the chord after it, a stamp on the boards.
  const float bass[3][2] = {{50, 57}, {48, 55}, {50, 57}};
  const float chords[3][3] = {{62, 65, 69}, {60, 64, 67}, {62, 65, 69}};
  for (int bar = 0; bar < 3; ++bar) {
    for (int b = 0; b < 4; ++b) {
      const float t = static_cast<float>(bar * 4 + b) * beat;
      if (t >= length) continue;
      // Even beats take the bar's first bass note and odd beats the second, so bar 0 goes 50, 57,
      // 50, 57, each played an octave lower.
      const float root = bass[bar][b % 2];
      mix(out,
          note(0.3f, note_hz(root - 12),
               [&](float s, float p) {
                 return std::sin(two_pi * p) * pluck_envelope(s, 0.005f, 0.12f);
               }),
          t, 0.32f, rate);
      for (float c : chords[bar]) {
        mix(out, squeezebox(0.18f, note_hz(c - 12)), t + beat * 0.5f, 0.12f, rate);
      }
      // Seeds run from 1 to 12, one per beat, so the stamps differ from each other but come out
      // the same on every run.
      Random r(static_cast<std::uint32_t>(bar * 4 + b + 1));
      Biquad thud = Biquad::low_pass(180.0f, 0.9f, rate);
      mix(out,
          note(0.15f, 60.0f,
               [&](float s, float p) {
                 return thud(r.signed_unit() * 0.6f + std::sin(two_pi * p)) *
                        pluck_envelope(s, 0.002f, 0.04f);
               }),
          t, b % 2 == 0 ? 0.22f : 0.14f, rate);
    }
  }
  reverberate(out, 0.6f, 0.15f, rate);
  return out;
}

// One noise value per sample feeds three layers: a low-pass whose cutoff follows the breaker, a
// fixed deep rumble and a hiss.
Samples waves(float length) {
  Samples out = silence(length);
  Random r(11);
  float rumble = 0.0f;
  float wash = 0.0f;
  float hiss_prev = 0.0f;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = seconds_of(i);
    // Two breakers over the length, each a swell, a crash and a hissing draw-back.
    const float phase = t / length * 2.0f;
    // Position within the current breaker, from 0 up to 1. A zero length yields no samples, so the
    // division by it above is never reached.
    const float local = phase - std::floor(phase);
    const float swell = std::pow(std::sin(std::numbers::pi_v<float> * local), 2.0f);
    // A bell curve centred at 0.55, just after the swell's peak at 0.5, so the crash comes
    // slightly late.
    const float crash = std::exp(-std::pow((local - 0.55f) * 7.0f, 2.0f));
    // The cutoff rests at 250 Hz between breakers. At local = 0.5 the swell is 1 and the crash
    // about 0.88, which opens it to roughly 3600 Hz.
    const float cutoff = 250.0f + 2600.0f * swell * (0.4f + crash);
    // Converts the cutoff to a one-pole smoothing factor: about 0.07 at 250 Hz and 0.64 at 3600
    // Hz. The exponential keeps it below 1 however high the cutoff goes, so the filter cannot
    // overshoot.
    const float k = 1.0f - std::exp(-two_pi * cutoff / static_cast<float>(rate));
    const float n = r.signed_unit();
    wash += (n - wash) * k;
    // The same kind of filter with a fixed factor, equal to a cutoff near 35 Hz. So little noise
    // gets through that the mix below triples it.
    rumble += (n - rumble) * 0.01f;
    // The difference between neighbouring noise samples cancels slow movement and keeps the fast,
    // which makes a simple high-pass.
    const float hiss = n - hiss_prev;
    hiss_prev = n;
    out[i] = wash * (0.25f + 0.75f * swell) + rumble * 3.0f + hiss * 0.12f * crash;
  }
  reverberate(out, 0.9f, 0.2f, rate);
  return out;
}

Samples growl(float length) {
  Random r(23);
  float jitter = 0.0f;
  Biquad mouth = Biquad::band_pass(480.0f, 2.2f, rate);
  Biquad throat = Biquad::band_pass(180.0f, 1.5f, rate);
  Biquad rasp = Biquad::band_pass(1500.0f, 1.0f, rate);
  Samples out = silence(length);
  float phase = 0.0f;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = seconds_of(i);
    // Heavily smoothed noise, so the pitch wanders slowly and irregularly instead of buzzing.
    jitter += (r.signed_unit() - jitter) * 0.002f;
    const float hz = 68.0f + 22.0f * std::sin(std::numbers::pi_v<float> * t / length) +
                     40.0f * jitter + 6.0f * std::sin(two_pi * 9.0f * t);
    // The pitch changes every sample, so phase is accumulated; computing it as hz * t would make
    // it jump whenever hz moved.
    phase += hz / static_cast<float>(rate);
    phase -= std::floor(phase);
    const float source = band_limited_saw(phase, hz, rate) + r.signed_unit() * 0.35f;
    const float env =
        swell_envelope(t, length, 0.35f, 0.9f) * (0.8f + 0.2f * std::sin(two_pi * 3.0f * t));
    // The three bands filter the same source side by side and are summed, so each gain sets one
    // resonance without affecting the others.
    out[i] = (mouth(source) * 1.6f + throat(source) * 1.2f + rasp(source) * 0.5f) * env;
  }
  reverberate(out, 1.2f, 0.25f, rate);
  return out;
}

Samples choir(float length) {
  Samples voices = silence(length);
  // Two chords, D major then G major over D, each voice doubled with a slow vibrato.
  const float chord_a[] = {50, 57, 62, 66, 69};
  // Voices move between the chords by index, so both arrays need the same five entries in matching
  // order: 57 goes to 59, 66 to 67 and 69 to 71, while 50 and 62 hold.
  const float chord_b[] = {50, 59, 62, 67, 71};
  const float change = length * 0.5f;
  for (int v = 0; v < 5; ++v) {
    for (int twin = 0; twin < 2; ++twin) {
      const float detune = twin == 0 ? 0.997f : 1.003f;
      // Staggered starting phases keep the five voices from all beginning their saw at the same
      // point, which would add up to a spike.
      float phase = static_cast<float>(v) * 0.13f;
      for (std::size_t i = 0; i < voices.size(); ++i) {
        const float t = seconds_of(i);
        // Glides over 0.6 s centred on the change: with a change at 2 s, blend is 0 at 1.7 s, 0.5
        // at 2 s and 1 at 2.3 s.
        const float blend = std::clamp((t - change + 0.3f) / 0.6f, 0.0f, 1.0f);
        const float midi = chord_a[v] + (chord_b[v] - chord_a[v]) * blend;
        const float hz =
            note_hz(midi) * detune *
            (1.0f + 0.006f * std::sin(two_pi * (5.0f + 0.3f * static_cast<float>(v)) * t));
        phase += hz / static_cast<float>(rate);
        phase -= std::floor(phase);
        // Ten saws are summed here, five voices with two twins each, hence the gain of a tenth.
        voices[i] += band_limited_saw(phase, hz, rate) * 0.1f;
      }
    }
  }
  // "Ah": three formants.
  Biquad f1 = Biquad::band_pass(730.0f, 5.0f, rate);
  Biquad f2 = Biquad::band_pass(1090.0f, 6.0f, rate);
  Biquad f3 = Biquad::band_pass(2440.0f, 8.0f, rate);
  Biquad body = Biquad::low_pass(3500.0f, 0.7f, rate);
  // The filters are linear, so one pass over the summed voices gives what filtering each voice
  // separately would, at a tenth of the work.
  Samples out = silence(length);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float x = voices[i];
    const float env = swell_envelope(seconds_of(i), length, 0.8f, 1.4f);
    out[i] = body(f1(x) * 1.0f + f2(x) * 0.7f + f3(x) * 0.35f + x * 0.08f) * env;
  }
  reverberate(out, 1.6f, 0.45f, rate);
  return out;
}

// One strike of a bell: its hum, prime, tierce, quint and nominal, each dying away at its pace.
Samples bell(float seconds, float hz, float brightness) {
  // Columns are the frequency as a multiple of hz, the level, and the decay time constant in
  // seconds. Brightness scales only the four highest partials, so a duller bell keeps its low
  // ring.
  const float partials[][3] = {{0.5f, 0.7f, 2.4f},
                               {1.0f, 1.0f, 1.6f},
                               {1.19f, 0.55f, 1.3f},
                               {1.5f, 0.35f, 1.0f},
                               {2.0f, 0.6f * brightness, 0.8f},
                               {2.51f, 0.3f * brightness, 0.5f},
                               {3.01f, 0.22f * brightness, 0.35f},
                               {4.17f, 0.15f * brightness, 0.22f}};
  Samples s = silence(seconds);
  for (const auto& p : partials) {
    const float f = hz * p[0];
    // 0.45 of the rate is about 9900 Hz, just under the Nyquist limit of 11025; a partial above
    // that limit would fold back as a false lower tone.
    if (f > static_cast<float>(rate) * 0.45f) continue;
    for (std::size_t i = 0; i < s.size(); ++i) {
      const float t = seconds_of(i);
      // Each partial beats slowly against its near twin, as a real bell's do.
      s[i] += p[1] * std::sin(two_pi * f * t) *
              (0.85f + 0.15f * std::cos(two_pi * 1.3f * p[0] * t)) *
              pluck_envelope(t, 0.002f, p[2]);
    }
  }
  return s;
}

Samples bells(float length) {
  Samples out = silence(length);
  // Rounds on three bells, high to low, then the tenor alone.
  const float pitches[] = {note_hz(67), note_hz(64), note_hz(60)};
  float at = 0.0f;
  int k = 0;
  // No bell is struck in the last 0.4 s, where it would be cut off almost at once.
  while (at < length - 0.4f) {
    const int b = k % 3;
    mix(out, bell(std::min(3.0f, length - at), pitches[b], 1.0f - 0.15f * static_cast<float>(b)),
        at, 0.45f, rate);
    // The longer wait after the third bell separates the rounds: strikes fall at 0, 0.55 and 1.1
    // s, and the next round starts at 2 s.
    at += k % 3 == 2 ? 0.9f : 0.55f;
    ++k;
  }
  reverberate(out, 1.3f, 0.3f, rate);
  return out;
}

// Draws from the caller's generator, so successive strokes get different noise. The lambda holds
// the filter by reference, which works because note() finishes calling it before returning.
Samples snare(Random& r) {
  Biquad crack = Biquad::band_pass(2200.0f, 0.8f, rate);
  return note(0.18f, 190.0f, [&](float t, float p) {
    return (crack(r.signed_unit()) * 1.4f + 0.4f * std::sin(two_pi * p)) *
           pluck_envelope(t, 0.001f, 0.05f);
  });
}

Samples flute(float seconds, float hz) {
  // Seeded by the pitch in whole hertz, so a repeated note gets the same breath noise each time.
  Random r(static_cast<std::uint32_t>(hz));
  Biquad breath = Biquad::band_pass(hz * 2.0f, 2.0f, rate);
  return note(seconds, hz, [&](float t, float p) {
    const float vibrato = 1.0f + 0.004f * std::sin(two_pi * 5.0f * t) * std::min(1.0f, t * 2.0f);
    const float tone = std::sin(two_pi * p * vibrato) +
                       0.25f * std::sin(2.0f * two_pi * p * vibrato) +
                       0.08f * std::sin(3.0f * two_pi * p);
    return (tone + breath(r.signed_unit()) * 0.3f) * swell_envelope(t, seconds, 0.06f, 0.12f);
  });
}

Samples bolero(float length) {
  Samples out = silence(length);
  Random r(37);
  const float beat = 2.0f / 3.0f;  // bars of three beats, two seconds each
  // The dance's snare figure: a triplet on the first beat, pairs of eighths, triplets again.
  const float figure[] = {0, 1.0f / 3, 2.0f / 3, 1, 1.5f, 2, 2.0f + 1.0f / 3, 2.0f + 2.0f / 3};
  // Bars repeat until one would start at or past the end: for 5 s they start at 0, 2 and 4 s, and
  // mix cuts what overruns.
  for (float bar = 0; bar * 3.0f * beat < length; bar += 1.0f) {
    for (float f : figure) {
      const float t = (bar * 3.0f + f) * beat;
      // Strokes on the three main beats are accented. The exact float comparison holds because 0,
      // 1 and 2 come straight from the table as values a float represents exactly.
      mix(out, snare(r), t, f == 0.0f || f == 1.0f || f == 2.0f ? 0.35f : 0.22f, rate);
    }
    for (int b = 0; b < 3; ++b) {
      const float t = (bar * 3.0f + static_cast<float>(b)) * beat;
      const float root = b == 0 ? 36.0f : 43.0f;
      mix(out,
          note(0.5f, note_hz(root),
               [&](float s, float p) {
                 return (std::sin(two_pi * p) + 0.3f * std::sin(2 * two_pi * p)) *
                        pluck_envelope(s, 0.004f, 0.15f);
               }),
          t, 0.28f, rate);
    }
  }
  // A slow, winding melody over it.
  const std::vector<Note> tune{{72, 1.5f}, {71, 0.25f}, {72, 0.25f}, {74, 0.5f}, {72, 0.5f},
                               {71, 0.5f}, {69, 0.5f},  {72, 1.0f},  {72, 0.5f}, {69, 0.5f},
                               {72, 1.0f}, {71, 0.5f},  {69, 0.5f},  {67, 0.5f}, {64, 0.5f},
                               {65, 0.5f}, {67, 1.5f}};
  // The melody's beats add up to 11, about 7.3 s, and it plays once; in a longer sound the drum
  // and bass carry on alone.
  float at = 0.0f;
  for (const Note& n : tune) {
    if (at >= length) break;
    const float d = n.beats * beat;
    mix(out, flute(std::min(d, length - at), note_hz(n.midi)), at, 0.42f, rate);
    at += d;
  }
  reverberate(out, 1.0f, 0.25f, rate);
  return out;
}

Samples murmur(float length) {
  // A low, thoughtful hum through closed lips: "mm", its pitch wandering down and up.
  Samples out = silence(length);
  Biquad nasal = Biquad::band_pass(260.0f, 3.0f, rate);
  Biquad lips = Biquad::low_pass(700.0f, 0.7f, rate);
  float phase = 0.0f;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = seconds_of(i);
    // A fractional MIDI number around 55, which it meets at the start, middle and end. A quarter
    // of the way through it is 53, and at three quarters 57.
    const float contour =
        55.0f - 2.0f * std::sin(two_pi * t / length) + 3.0f * std::sin(two_pi * t * 2.0f / length);
    const float hz = note_hz(contour) * (1.0f + 0.004f * std::sin(two_pi * 4.5f * t));
    phase += hz / static_cast<float>(rate);
    phase -= std::floor(phase);
    const float x = band_limited_saw(phase, hz, rate);
    // Two hums with a breath between them.
    const float env = swell_envelope(t, length * 0.45f, 0.4f, 0.6f) +
                      swell_envelope(t - length * 0.52f, length * 0.46f, 0.5f, 0.8f);
    // The hums span 0 to 0.45 and 0.52 to 0.98 of the length: for 4 s, 0 to 1.8 s and 2.08 to 3.92
    // s. Adding their envelopes relies on each being zero outside its own span.
    out[i] = (nasal(x) * 1.5f + lips(x) * 0.6f) * env;
  }
  reverberate(out, 1.1f, 0.25f, rate);
  return out;
}

// Water falling into a basin: a steady rush of filtered noise that flutters with the jets, and
// drops that land one by one, each a little bubble whose pitch rises as it dies away.
Samples plash(float length) {
  Samples out = silence(length);
  // The rush takes its draws first and the drops continue the same sequence, so changing the
  // length also changes where the drops fall and how they sound.
  Random r(31);
  Biquad rush = Biquad::band_pass(1800.0f, 0.7f, rate);
  Biquad body = Biquad::low_pass(5000.0f, 0.7f, rate);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = seconds_of(i);
    const float flutter =
        0.75f + 0.15f * std::sin(two_pi * 0.7f * t) + 0.1f * std::sin(two_pi * 2.3f * t + 1.0f);
    out[i] = body(rush(r.signed_unit())) * 0.5f * flutter * swell_envelope(t, length, 0.4f, 0.6f);
  }
  // Drops last 0.15 s and none starts in the final 0.2 s, so each fits whole. They start 0.04 to
  // 0.16 s apart and may overlap.
  for (float at = 0.05f; at < length - 0.2f; at += r.range(0.04f, 0.16f)) {
    const float hz = r.range(700.0f, 2200.0f);
    const float decay = r.range(0.02f, 0.06f);
    float phase = 0.0f;
    Samples drop = silence(0.15f);
    for (std::size_t i = 0; i < drop.size(); ++i) {
      const float s = seconds_of(i);
      // The pitch climbs to 3.5 times its start over the drop: the highest, 2200 Hz, ends near
      // 7700 Hz, still below the Nyquist limit.
      const float rising = hz * (1.0f + 2.5f * s / 0.15f);
      phase += rising / static_cast<float>(rate);
      phase -= std::floor(phase);
      drop[i] = std::sin(two_pi * phase) * std::exp(-s / decay);
    }
    mix(out, drop, at, r.range(0.05f, 0.2f), rate);
  }
  reverberate(out, 0.7f, 0.2f, rate);
  return out;
}

// Two layers with separate decays: a low thump that dies in about 35 ms and a much shorter burst
// of filtered noise for the contact.
Samples hoof(Random& r) {
  Biquad ground = Biquad::low_pass(900.0f, 0.7f, rate);
  return note(0.16f, 85.0f, [&](float t, float p) {
    const float thump = std::sin(two_pi * p) * pluck_envelope(t, 0.002f, 0.035f);
    const float clop = ground(r.signed_unit()) * pluck_envelope(t, 0.0005f, 0.012f);
    return thump + clop * 2.0f;
  });
}

Samples gallop(float length) {
  Samples out = silence(length);
  Random r(53);
  // Cantering in threes every 0.6 s, a whinny while the horse rears at the middle.
  const float rear_from = length * 0.34f;
  const float rear_to = length * 0.7f;
  // Starting at 0.05 s keeps the first hoof at a positive offset even when it comes 0.008 s early.
  for (float t = 0.05f; t < length; t += 0.6f) {
    // Tests the start of the stride, so one that begins just before the rearing still lands all
    // three hooves.
    if (t > rear_from && t < rear_to) continue;
    for (float step : {0.0f, 0.11f, 0.2f}) {
      // One draw per statement: the order of a call's arguments differs between compilers.
      const float early = r.range(-0.008f, 0.008f);
      const Samples beat = hoof(r);
      mix(out, beat, t + step + early, step == 0.2f ? 0.9f : 0.6f, rate);
    }
  }
  Biquad f1 = Biquad::band_pass(900.0f, 3.0f, rate);
  Biquad f2 = Biquad::band_pass(2100.0f, 4.0f, rate);
  const float neigh = rear_to - rear_from;
  float phase = 0.0f;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = seconds_of(i) - rear_from;
    // Outside the rearing the filters and phase stand still, so the whinny starts from rest; for a
    // 10 s sound it runs from 3.4 to 7 s.
    if (t < 0.0f || t > neigh) continue;
    const float u = t / neigh;
    // Rises from 520 Hz to 900 Hz halfway and falls back, with an 11 Hz tremble that grows from
    // nothing to 6% by the end.
    const float hz = (520.0f + 380.0f * std::sin(std::numbers::pi_v<float> * u)) *
                     (1.0f + 0.06f * std::sin(two_pi * 11.0f * t) * u);
    phase += hz / static_cast<float>(rate);
    phase -= std::floor(phase);
    const float x = band_limited_saw(phase, hz, rate);
    out[i] += (f1(x) * 1.2f + f2(x) * 0.8f) * swell_envelope(t, neigh, 0.08f, neigh * 0.5f) * 0.8f;
  }
  // Runs after both layers are in, so hooves and whinny share one room.
  reverberate(out, 0.7f, 0.15f, rate);
  return out;
}

// The length is about 3.5 decay constants, so a note has sunk to roughly 3% of its level where it
// stops.
Samples music_box_note(float hz) {
  return note(1.6f, hz, [&](float t, float p) {
    return (std::sin(two_pi * p) + 0.3f * std::sin(two_pi * p * 3.01f) +
            0.12f * std::sin(two_pi * p * 5.4f)) *
           pluck_envelope(t, 0.001f, 0.45f);
  });
}

Samples tune(float length) {
  // A music box's waltz, one turn of its comb: it loops back to its first note.
  Samples out = silence(length);
  const float melody[] = {76, 79, 84, 79, 83, 79, 81, 77, 76, 79, 84, 86, 84, 83, 81, 79};
  // The sixteen steps stretch to fill the length, so the tempo follows it: 8 s gives a note every
  // 0.5 s.
  const float step = length / 16.0f;
  for (int k = 0; k < 16; ++k) {
    mix(out, music_box_note(note_hz(melody[k])), step * static_cast<float>(k), 0.35f, rate);
    // Every fourth step adds its melody note two octaves down, so step 4 pairs 83 with 59.
    if (k % 4 == 0) {
      mix(out, music_box_note(note_hz(melody[k] - 24)), step * static_cast<float>(k), 0.2f, rate);
    }
  }
  reverberate(out, 0.5f, 0.2f, rate);
  return out;
}

// Fallback for a name without a recipe: four rising notes that start at 0, 0.15, 0.3 and 0.45 of
// the length, leaving the rest for the last to ring.
Samples chime(float length) {
  Samples out = silence(length);
  const float notes[] = {72, 76, 79, 84};
  for (int k = 0; k < 4; ++k) {
    mix(out, music_box_note(note_hz(notes[k])), length * 0.15f * static_cast<float>(k), 0.3f, rate);
  }
  return out;
}

struct Recipe {
  // Takes the length in seconds, which must not be negative. The result need not be levelled or
  // exactly that long, since synthesise_sound sees to both.
  Samples (*make)(float);
  const char* what;
};

// Built on the first call and shared afterwards. Keys must match the authored name exactly,
// including case; a name that differs gets the chime.
const std::map<std::string, Recipe>& recipes() {
  static const std::map<std::string, Recipe> r{
      {"SeaShanty", {sea_shanty, "a sea shanty on a squeezebox with oom-pah bass and stamping"}},
      {"Waves", {waves, "waves breaking on the quay: swelling filtered noise"}},
      {"Growl", {growl, "a stony growl: a low voice through a throat and a mouth"}},
      {"Choir", {choir, "a choir singing two chords on \"ah\""}},
      {"Bells", {bells, "three church bells rung in rounds"}},
      {"Bolero", {bolero, "a bolero: its snare figure, a plucked bass and a flute"}},
      {"Murmur", {murmur, "a thoughtful hum, two breaths long"}},
      {"Plash", {plash, "a fountain's water falling into its basin, drop by drop"}},
      {"Gallop", {gallop, "hooves cantering and a whinny as the horse rears"}},
      {"Tune", {tune, "a music box's waltz, looping"}}};
  return r;
}

// The 32-bit FNV-1a hash, relying on unsigned wrap-around. It gives a name the same stream serial
// on every run and platform, which std::hash does not promise; the cast to an unsigned byte
// removes the difference between signed and unsigned char.
std::uint32_t serial_of(const std::string& name) {
  std::uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return h;
}

}  // namespace

GeneratedFile synthesise_sound(const AuthoredSound& sound) {
  const auto known = recipes().find(sound.name);
  // A negative authored length becomes 0, as the recipes and the resize below cannot take one.
  const float length = std::max(sound.length, 0.0f);
  Samples s = known != recipes().end() ? known->second.make(length) : chime(length);
  // Uses the same rounding as silence(), so a recipe's buffer normally already fits; this
  // guarantees the sample count whatever the recipe returned.
  s.resize(static_cast<std::size_t>(std::lround(length * static_cast<float>(rate))), 0.0f);
  // Must follow the resize, so that the closing fade lands on the samples really written last.
  // Scaling every sound to the same peak means the gains within a recipe set only its inner
  // balance.
  finish(s, 0.8f, rate);
  return {"sounds/" + sound.name + ".ogg",
          encode_ogg(s, rate, 0.4f, serial_of(sound.name), sound.name),
          known != recipes().end() ? known->second.what : "a soft chime (no recipe of its own yet)",
          fmt::format("{} s, {} samples at {} Hz, mono ({})", sound.length, s.size(), rate,
                      sound.scene)};
}

}  // namespace assetgen
