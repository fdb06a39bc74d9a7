#pragma once
#include "platform/ui/Graphic.h"

// Draws the world sprites and texts under its object inside the UI, where they would otherwise never
// show (a canvas submits only UI graphics, and the world draws under every canvas). A character
// figure built of sprite parts shows on a menu this way, in the parts' sorting order; the figure's
// objects keep world units, so its root is scaled to canvas units. It catches no pointer input.
class UiSpriteGroup : public platform::ui::Graphic {
  public:
    UiSpriteGroup() { raycastTarget = false; }

    void Populate(platform::render::DrawList& list, const platform::ui::UiDrawContext& context) override;
};
