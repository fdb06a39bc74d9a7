#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 22050;
// Every generated sound peaks here, well below full scale, so a few overlapping ones do not clip.
constexpr float kPeak = 0.5f;

// Mono 16-bit samples of a synthesised effect chosen by its name (clicks, ticks, chimes, crash,
// cheer, fizz, ...); `variant` gives the members of a set slightly different sounds.
std::vector<std::int16_t> SynthesiseEffect(const std::string& name, int variant);
// A short seamless music loop.
std::vector<std::int16_t> SynthesiseMusic(const std::string& name);

}  // namespace assetgen
