#pragma once
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

// A button that tints every graphic under its target graphic, not just the target.
class ButtonVN : public platform::ui::Button {
  public:
    // Found the first time a state change needs them.
    std::vector<platform::engine::Ref<platform::ui::Graphic>> m_graphics;

  protected:
    void DoStateTransition(SelectionState state, bool instant) override;

  private:
    bool found_ = false;
    bool reportedTransition_ = false;
};
