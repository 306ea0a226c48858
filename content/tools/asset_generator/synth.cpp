/*
 * The oscillator and envelopes are pure functions of phase or time, evaluated one sample at a
 * time. Biquad is the one piece that remembers earlier samples, so an instance serves a single
 * signal. The remaining functions work in place on whole buffers and never change their size.
 */
#include "content/tools/asset_generator/synth.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetgen {
namespace {

constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;

}  // namespace

// Twelve steps double the frequency: 81 gives 880 Hz.
float note_hz(float midi) {
  return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f);
}

// A zero attack never reaches the division, because any t from 0 on goes to the decay. One decay
// time after the attack the level is about 0.37.
float pluck_envelope(float t, float attack, float decay) {
  if (t < 0.0f) return 0.0f;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

float swell_envelope(float t, float length, float attack, float release) {
  if (t < 0.0f || t > length) return 0.0f;
  const float in = attack > 0.0f ? std::min(1.0f, t / attack) : 1.0f;
  const float out = release > 0.0f ? std::min(1.0f, (length - t) / release) : 1.0f;
  // Taking the smaller ramp lets attack and release overlap: with all three times at 1 s, the peak
  // is 0.5 at the middle.
  return std::min(in, out);
}

float band_limited_saw(float phase, float hz, int rate) {
  // At 22050 Hz a 900 Hz tone gets 11 harmonics and a 196 Hz tone stops at the cap of 24. The
  // fundamental is always kept.
  const int harmonics =
      std::max(1, std::min(24, static_cast<int>(static_cast<float>(rate) * 0.45f / hz)));
  float sum = 0.0f;
  for (int k = 1; k <= harmonics; ++k) {
    sum += std::sin(two_pi * phase * static_cast<float>(k)) / static_cast<float>(k);
  }
  return sum * 0.55f;
}

// Dividing by a0 here spares the per-sample code that factor. Q must not be zero.
Biquad Biquad::low_pass(float hz, float q, int rate) {
  const float w = two_pi * hz / static_cast<float>(rate);
  const float alpha = std::sin(w) / (2.0f * q);
  const float c = std::cos(w);
  const float a0 = 1.0f + alpha;
  Biquad f;
  f.b0_ = (1.0f - c) * 0.5f / a0;
  f.b1_ = (1.0f - c) / a0;
  f.b2_ = f.b0_;
  f.a1_ = -2.0f * c / a0;
  f.a2_ = (1.0f - alpha) / a0;
  return f;
}

Biquad Biquad::band_pass(float hz, float q, int rate) {
  const float w = two_pi * hz / static_cast<float>(rate);
  const float alpha = std::sin(w) / (2.0f * q);
  const float a0 = 1.0f + alpha;
  Biquad f;
  f.b0_ = alpha / a0;
  f.b1_ = 0.0f;
  f.b2_ = -alpha / a0;
  f.a1_ = -2.0f * std::cos(w) / a0;
  f.a2_ = (1.0f - alpha) / a0;
  return f;
}

Biquad Biquad::high_pass(float hz, float q, int rate) {
  const float w = two_pi * hz / static_cast<float>(rate);
  const float alpha = std::sin(w) / (2.0f * q);
  const float c = std::cos(w);
  const float a0 = 1.0f + alpha;
  Biquad f;
  f.b0_ = (1.0f + c) * 0.5f / a0;
  f.b1_ = -(1.0f + c) / a0;
  f.b2_ = f.b0_;
  f.a1_ = -2.0f * c / a0;
  f.a2_ = (1.0f - alpha) / a0;
  return f;
}

// The older history values are overwritten first; the other order would lose them.
float Biquad::operator()(float x) {
  const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

void mix(Samples& into, const Samples& sound, float at, float gain, int rate) {
  const auto start = static_cast<std::ptrdiff_t>(std::lround(at * static_cast<float>(rate)));
  for (std::size_t i = 0; i < sound.size(); ++i) {
    const std::ptrdiff_t j = start + static_cast<std::ptrdiff_t>(i);
    // A sound starting before zero loses its beginning, not its place in time.
    if (j < 0) continue;
    if (static_cast<std::size_t>(j) >= into.size()) break;
    into[static_cast<std::size_t>(j)] += sound[i] * gain;
  }
}

void reverberate(Samples& s, float room, float wet, int rate) {
  const float scale = static_cast<float>(rate) / 44100.0f;
  const int comb_lengths[4] = {1557, 1617, 1491, 1422};
  const int allpass_lengths[2] = {556, 441};
  Samples out(s.size(), 0.0f);
  for (int length : comb_lengths) {
    // At 22050 Hz and room 0.6 the first comb holds 467 samples, about 21 ms. The minimum of 1
    // keeps the line from being empty, which the index and the modulo rely on.
    std::vector<float> line(
        static_cast<std::size_t>(std::max(1.0f, static_cast<float>(length) * scale * room)), 0.0f);
    std::size_t at = 0;
    float damp = 0.0f;
    for (std::size_t i = 0; i < s.size(); ++i) {
      const float y = line[at];
      damp = y * 0.75f + damp * 0.25f;
      // Feedback of 0.82 on the softened echo stays below 1, so the echoes die away, the treble
      // first.
      line[at] = s[i] + damp * 0.82f;
      out[i] += y * 0.25f;
      at = (at + 1) % line.size();
    }
  }
  for (int length : allpass_lengths) {
    std::vector<float> line(
        static_cast<std::size_t>(std::max(1.0f, static_cast<float>(length) * scale)), 0.0f);
    std::size_t at = 0;
    for (float& x : out) {
      const float delayed = line[at];
      const float y = -x + delayed;
      line[at] = x + delayed * 0.5f;
      x = y;
      at = (at + 1) % line.size();
    }
  }
  // The dry signal is changed only now, as every comb reads it.
  for (std::size_t i = 0; i < s.size(); ++i) s[i] += out[i] * wet;
}

void finish(Samples& s, float peak, int rate) {
  Biquad dc = Biquad::high_pass(25.0f, 0.707f, rate);
  // The filter changes the peak, so it runs before the measuring.
  for (float& x : s) x = dc(x);
  float top = 0.0f;
  for (float x : s) top = std::max(top, std::abs(x));
  // A silent buffer has no peak to divide by and is left alone.
  if (top > 0.0f) {
    for (float& x : s) x *= peak / top;
  }
  // At 22050 Hz the fade is 176 samples. Capping it at half the length keeps the two fades from
  // overlapping in a very short sound.
  const std::size_t fade = std::min(s.size() / 2, static_cast<std::size_t>(rate / 125));
  for (std::size_t i = 0; i < fade; ++i) {
    const float g = static_cast<float>(i) / static_cast<float>(fade);
    s[i] *= g;
    s[s.size() - 1 - i] *= g;
  }
}

}  // namespace assetgen
