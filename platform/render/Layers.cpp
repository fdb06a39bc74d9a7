/*
 * Translates between layer numbers and names through one fixed table, and turns a set of names
 * into a culling mask.
 */
#include "platform/render/Layers.h"

#include <array>

namespace platform::render {
namespace {
constexpr std::array<std::string_view, Layers::kCount> kNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "Player",
};
}

int Layers::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (kNames[i] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return std::string(kNames[layer]);
}

std::uint32_t Layers::Mask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    // An unknown name gives -1, for which Bit returns 0. "UI" and "Player" give 1<<5 | 1<<8 =
    // 0x120.
    for (auto n : names) mask |= Bit(NameToLayer(n));
    return mask;
}

}  // namespace platform::render
