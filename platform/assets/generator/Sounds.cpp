/*
 * Effects and music are synthesised by arithmetic alone, with no recorded samples. Each public
 * function allocates a silent float buffer with Make, layers Tone and Hiss into it by addition,
 * then hands it to Finish, which sets the loudness and converts to 16 bits. Because layers are
 * summed before that step, their amplitudes only matter relative to each other. Hash turns the
 * name into a seed, so one name and variant give the same samples on each run.
 */
#include "Sounds.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace assetgen {
namespace {

constexpr float kPi = 3.14159265358979f;

// A small deterministic noise source, so the files are the same on every build.
class Noise {
  public:
    // Unsigned arithmetic wraps, so any seed is valid, zero included.
    explicit Noise(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
    float Next() {
        state_ = state_ * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly. Divided by 2^24 they give 0 up to just under 1,
        // which is then stretched to the range -1 to just under 1.
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24) * 2 - 1;
    }

  private:
    std::uint32_t state_;
};

// This is 32-bit FNV-1a. Reading bytes as unsigned char keeps values above 127 from being
// sign-extended into the hash.
std::uint32_t Hash(const std::string& s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

using Buffer = std::vector<float>;

Buffer Make(float seconds) {
    return Buffer(static_cast<size_t>(seconds * kSampleRate), 0.0f);
}

// Adds a sine tone with an exponential decay and a short attack.
void Tone(Buffer& b, float start, float freq, float seconds, float decay, float amp) {
    size_t s0 = static_cast<size_t>(start * kSampleRate);
    size_t n = static_cast<size_t>(seconds * kSampleRate);
    // A tone that runs past the end of the buffer is cut there, without its fade-out, so callers
    // size the buffer to hold the last note.
    for (size_t i = 0; i < n && s0 + i < b.size(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        // The 4 ms ramp, about 88 samples, avoids a click at the start; the linear tail below does
        // the same over the last 10 ms.
        float env = std::min(1.0f, t / 0.004f) * std::exp(-t * decay);
        float tail = std::min(1.0f, (seconds - t) / 0.01f);
        // The second sine is one octave up at 0.3 of the level, which makes the tone less bare.
        b[s0 + i] += amp * env * tail * (std::sin(2 * kPi * freq * t) + 0.3f * std::sin(4 * kPi * freq * t));
    }
}

// Adds noise shaped by `envelope(t)`, through a one-pole filter (`smooth` near 1 is darker;
// `highpass` keeps only the hiss).
void Hiss(Buffer& b, Noise& noise, float seconds, float smooth, bool highpass,
          const std::function<float(float)>& envelope, float amp) {
    // Running output of the low-pass filter. With smooth at 0.9, each step keeps 90% of it and
    // takes 10% of the new noise value.
    float low = 0;
    for (size_t i = 0; i < b.size() && i < static_cast<size_t>(seconds * kSampleRate); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        float x = noise.Next();
        low = low * smooth + x * (1 - smooth);
        float v = highpass ? x - low : low;
        b[i] += amp * envelope(t) * v;
    }
}

std::vector<std::int16_t> Finish(Buffer& b, float peak) {
    float max = 0;
    for (float v : b) max = std::max(max, std::fabs(v));
    // The loudest sample is brought to peak, whatever the sum of the layers was. A silent or empty
    // buffer gets a gain of 0 instead of a division by zero.
    float gain = max > 0 ? peak / max : 0;
    std::vector<std::int16_t> out(b.size());
    for (size_t i = 0; i < b.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(b[i] * gain, -1.0f, 1.0f) * 32767));
    return out;
}

// Matches anywhere in the name and is case-sensitive: "Game" is not found in "Win_game".
bool Has(const std::string& name, const char* part) {
    return name.find(part) != std::string::npos;
}

}  // namespace

// The first matching branch wins, so their order is part of the result. "Game_cheer_bad_move"
// matches both "bad_move" and "cheer", and gets the falling tones because that branch is tested
// first.
std::vector<std::int16_t> SynthesiseEffect(const std::string& name, int variant) {
    Noise noise(Hash(name) + static_cast<std::uint32_t>(variant));
    // Each variant raises the pitch by 6%: variant 2 plays at 1.12 times the base frequency.
    float shift = 1 + 0.06f * variant;
    Buffer b;
    if (Has(name, "ticks")) {
        b = Make(0.06f);
        // Even variants tick at 1300 Hz and odd ones at 900 Hz, giving an alternating tick-tock.
        Tone(b, 0, (variant % 2 ? 900.0f : 1300.0f), 0.06f, 80, 1);
    } else if (Has(name, "click") || Has(name, "Type_text") || Has(name, "blip") || Has(name, "Button_ok")) {
        b = Make(0.08f);
        Tone(b, 0, (Has(name, "out") ? 1400.0f : 2000.0f) * shift, 0.08f, 60, 1);
        if (Has(name, "negative")) Tone(b, 0.02f, 500, 0.06f, 40, 0.8f);
    } else if (Has(name, "deny") || Has(name, "loss") || Has(name, "bad_move") || Has(name, "sad") ||
               Has(name, "angry")) {
        b = Make(0.5f);
        Tone(b, 0, 330 * shift, 0.25f, 6, 1);
        Tone(b, 0.2f, 247 * shift, 0.3f, 6, 1);
        if (Has(name, "cheer"))
            Hiss(
                b, noise, 0.5f, 0.9f, false, [](float t) { return std::sin(kPi * t / 0.5f); }, 2);
    } else if (Has(name, "impact") || Has(name, "Thunder") || Has(name, "end_cut")) {
        float len = Has(name, "Thunder") ? 1.6f : 0.8f;
        b = Make(len);
        // Thunder needs heavy smoothing to rumble, while glass keeps most of the bright noise.
        float smooth = Has(name, "glass") ? 0.2f : (Has(name, "Thunder") ? 0.985f : 0.9f);
        Hiss(
            b, noise, len, smooth, false,
            [](float t) { return std::min(1.0f, t / 0.005f) * std::exp(-t * 5); }, 1);
        if (Has(name, "glass"))
            for (int k = 0; k < 5; ++k) Tone(b, 0.01f * k, 2500.0f + 700 * k, 0.5f, 9, 0.25f);
        if (Has(name, "punch")) Tone(b, 0, 80, 0.3f, 12, 1.5f);
    } else if (Has(name, "cheer") || Has(name, "Audience") || Has(name, "happy") || Has(name, "thumbs") ||
               Has(name, "mockery")) {
        b = Make(1.5f);
        // A second noise source, so that drawing the wobble does not shift the sequence used for
        // the hiss.
        Noise wobble(Hash(name) ^ 0x5bd1e995u);
        float am = 1;
        Hiss(
            b, noise, 1.5f, 0.8f, false,
            [&](float t) {
                // A new level between 0.6 and 1 is drawn about every 441 samples, or 20 ms, and
                // held in `am` between calls, hence the capture by reference.
                if (static_cast<int>(t * kSampleRate) % 441 == 0) am = 0.6f + 0.4f * std::fabs(wobble.Next());
                return std::min(1.0f, t / 0.2f) * std::min(1.0f, (1.5f - t) / 0.5f) * am;
            },
            1);
    } else if (Has(name, "woosh") || Has(name, "extinguish") || Has(name, "Card_") || Has(name, "turn_out") ||
               Has(name, "Beans_") || Has(name, "Currency")) {
        // Fizz and swish: bright noise, swelling or decaying.
        float len = Has(name, "extinguish") ? 0.9f : (Has(name, "shuffle") ? 0.6f : 0.3f);
        b = Make(len);
        bool swell = Has(name, "woosh") || Has(name, "deal") || Has(name, "turn_out");
        Hiss(
            b, noise, len, 0.6f, true,
            [len, swell](float t) { return swell ? std::sin(kPi * t / len) : std::exp(-t * 4 / len); }, 1);
    } else {
        // Chimes: rising notes for gains, levels, starts and wins.
        static const float kNotes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
        int count = Has(name, "Audiobrand") ? 4 : (Has(name, "win") || Has(name, "up") ? 3 : 2);
        // Two notes get 1.1 s; the last starts at 0.12 s and lasts 0.7 s, so it ends inside the
        // buffer.
        b = Make(0.25f * count + 0.6f);
        for (int k = 0; k < count; ++k) Tone(b, 0.12f * k, kNotes[k] * shift, 0.7f, 5, 1);
    }
    return Finish(b, kPeak);
}

std::vector<std::int16_t> SynthesiseMusic(const std::string& name) {
    // Two bars of a four-chord loop; every note fades out before the loop point.
    static const float kRoots[][3] = {{261.6f, 329.6f, 392.0f},
                                      {220.0f, 261.6f, 329.6f},
                                      {174.6f, 220.0f, 261.6f},
                                      {196.0f, 246.9f, 293.7f}};
    bool sad = Has(name, "Loss");
    float beat = Has(name, "Game") ? 0.25f : 0.3f;
    Buffer b = Make(beat * 16);
    std::uint32_t h = Hash(name);
    for (int chord = 0; chord < 4; ++chord) {
        // The hash picks which chord the loop starts on; the order after it stays the same.
        int c = (chord + static_cast<int>(h % 4)) % 4;
        for (int step = 0; step < 4; ++step) {
            float start = (chord * 4 + step) * beat;
            float f = kRoots[c][step % 3] * (sad ? 0.75f : 1.0f);
            Tone(b, start, f, beat * 0.95f, 4, 0.6f);
            // The bass is an octave below the root and lasts 3.9 beats. The last one starts at
            // beat 12 and ends at 15.9 of 16, so the seam falls in silence.
            if (step == 0) Tone(b, start, kRoots[c][0] / 2, beat * 3.9f, 1.5f, 0.5f);
        }
    }
    return Finish(b, 0.4f);
}

}  // namespace assetgen
