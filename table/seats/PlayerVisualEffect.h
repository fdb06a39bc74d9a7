#pragma once
#include <array>
#include <set>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/render/SpriteRenderer.h"
#include "table/seats/FigureEnums.h"

namespace Varnel::Games {

// A character's silhouette drawn behind its figure with a fade. The renderer has no shader
// effects, so the keywords are only kept and the "_Alpha" fade is what shows.
class PlayerVisualEffect : public platform::engine::Component {
  public:
    // The effect's look; the renderer in use gets its own copy of it.
    struct Material {
        std::set<std::string> enabledKeywords;
        float alpha = 1;
    };
    static constexpr std::array<const char*, 7> keywords{
        "FADE_ON", "GRADIENT_ON", "GRADIENT2COL_ON", "BLUR_ON", "CONTRAST_ON", "RECTSIZE_ON", "DISTORT_ON"};

    bool playerMat = true;  // whether the scene gave the effect a material
    platform::engine::Ref<platform::render::SpriteRenderer> sr;
    // Set once the renderer is set up (empty before).
    bool hasMat = false;
    Material mat;

    // Shows the character's picture for the place, at its placement, over `baseLayer` + 14.
    void Load(int playerId, PlayerPosition position, int baseLayer);
    void Show();
    void Hide();

    bool IsKeywordEnabled(const std::string& keyword) const { return mat.enabledKeywords.count(keyword) > 0; }
    // Where the effect of a character sits at a place, and its uniform scale.
    static platform::engine::Vector2 Placement(int playerId, PlayerPosition position);
    static float Scale(int playerId, PlayerPosition position);

  private:
    void SetUpRenderer();
    void SetKeywords(bool on);
};

}  // namespace Varnel::Games
