#pragma once
#include <cstdint>

#include "platform/engine/Enum.h"
#include "progression/rewards/ItensToAdd.h"

// Which reveal box of the reward panel shows an entry.
VN_ENUM(PanelCollectItens, std::int32_t, CLOSE = 0, SMART = 1, ITENS = 2, PLAYER = 3, CARD = 4)

class RewardsView;

// One reveal box of the reward panel: the panel shows the box whose Type suits the entry's kind and
// hides the others.
class IBoxView {
  public:
    virtual ~IBoxView() = default;
    virtual PanelCollectItens Type() const = 0;
    virtual void Show(const ItensToAdd& item) = 0;
    virtual void Hide() = 0;
};
