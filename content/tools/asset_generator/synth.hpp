// Building blocks for the synthesised sounds: mono float samples in -1..1 at a fixed rate,
// oscillators, envelopes, filters, a small reverb, and mixing at a time offset.
#pragma once

#include <cstddef>
#include <vector>

namespace assetgen {

using Samples = std::vector<float>;

/// The frequency of a MIDI note number (69 is A4, 440 Hz).
float note_hz(float midi);

/// Attack, hold at full, then exponential decay with time constant `decay`; t in seconds.
float pluck_envelope(float t, float attack, float decay);
/// Linear attack to 1, sustain, linear release over the last `release` seconds of `length`.
float swell_envelope(float t, float length, float attack, float release);

/// A sawtooth made of its harmonics below the Nyquist frequency, so low notes do not alias.
float band_limited_saw(float phase, float hz, int rate);

/// RBJ biquad filters, run sample by sample.
class Biquad {
 public:
  static Biquad low_pass(float hz, float q, int rate);
  static Biquad band_pass(float hz, float q, int rate);
  static Biquad high_pass(float hz, float q, int rate);
  float operator()(float x);

 private:
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// Adds `sound` into `into` starting at `at` seconds, scaled by `gain`; what would run past the
/// end is cut.
void mix(Samples& into, const Samples& sound, float at, float gain, int rate);
/// A small room: four combs and two all-passes, `wet` of it added to the dry sound.
void reverberate(Samples& s, float room, float wet, int rate);
/// Removes any DC offset, scales the peak to `peak` and fades both ends over a few
/// milliseconds so the sound starts and stops without a click.
void finish(Samples& s, float peak, int rate);

}  // namespace assetgen
