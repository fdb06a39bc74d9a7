#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace platform::ui {

// A sprite (or a plain coloured rectangle without one) stretched over the rectangle, optionally
// nine-sliced, tiled, or partly filled (a bar or a radial countdown).
class Image : public Graphic {
  public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    std::shared_ptr<render::Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Slice borders and tiles are drawn at the sprite's pixels per unit times this.
    float pixelsPerUnitMultiplier = 1;

    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);

    // Material properties: "_GrayscaleAmount" (0 colour .. 1 grey); other names are kept but change
    // nothing. Clearing the material restores the normal look.
    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    float GetFloat(const std::string& name) const;
    void ClearMaterial() { floats_.clear(); }

    // Resizes the rectangle to the sprite's pixel size (a sprite without one keeps the size).
    void SetNativeSize();

    void Populate(render::DrawList& list, const UiDrawContext& context) override;

  private:
    float fillAmount_ = 1;
    std::map<std::string, float, std::less<>> floats_;
};

}  // namespace platform::ui
