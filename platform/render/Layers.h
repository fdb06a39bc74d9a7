#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform::render {

// Named object layers (GameObject::layer, 0..31) and camera culling masks.
//   0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI", 8 "Player" (the table figures).
// Stickers are drawn at sorting order 31 (kStickerSortingOrder), on the default object layer: "drawing
// layer 31" means the sorting order, so stickers go over the figures (orders up to baseLayer + 25) and stay
// visible to every camera.
class Layers {
  public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kUI = 5;
    static constexpr int kPlayer = 8;
    static constexpr int kStickerSortingOrder = 31;
    static constexpr std::uint32_t kEverything = 0xFFFFFFFFu;

    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    // Empty for a layer without a name or out of range.
    static std::string LayerToName(int layer);
    static constexpr std::uint32_t Bit(int layer) {
        return layer >= 0 && layer < kCount ? (1u << layer) : 0u;
    }
    // The mask of the named layers; unknown names add nothing.
    static std::uint32_t Mask(std::initializer_list<std::string_view> names);
};

}  // namespace platform::render
