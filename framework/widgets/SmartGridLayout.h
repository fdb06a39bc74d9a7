#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace Varnel::Games {

// Sizes the cells of the grid on its object so that Columns of them fill the rectangle's width.
class SmartGridLayout : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::ui::GridLayoutGroup> _grid;
    platform::engine::Ref<platform::ui::RectTransform> _transform;
    bool PaddingCopySpacing = true;
    int Spacing = 5;
    int Columns = 3;
    bool Square = true;

    // Refits the cells to the rectangle's present width (also run on every size change).
    void OnRectTransformDimensionsChange();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    platform::engine::Event<platform::engine::Vector2>::Token sizeToken_ = 0;
    platform::engine::Ref<platform::ui::RectTransform> subscribed_;
};

}  // namespace Varnel::Games
