#pragma once
#include <cstdint>
#include <vector>

#include "match/net/PlayerExternalData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace platform::engine {
class GameObject;
}

namespace Varnel::Games {

class PlayerSlotItem;

// A room's seat widgets in a fixed order; passes on which one the user pressed.
class PlayersSlotManager : public platform::engine::Component {
  public:
    std::vector<platform::engine::Ref<PlayerSlotItem>> _playerSlots;
    platform::engine::Event<PlayerSlotItem&> OnClickSlot;

    // The four seat widgets of a room under `parent`: the local side's two on the left.
    static PlayersSlotManager* Build(platform::engine::GameObject& parent);

    // Shows the widgets whose seat index is below the team size, each with the record of its team
    // and seat index (a free seat when there is none).
    void UpdateData(bool gameRunning, const SeatTable& players, std::int32_t teamSize, bool createBot,
                    bool friendlyGame, bool createEmpty, std::int32_t bossId);
    // Every free seat's widget drops its bot look.
    void ResetSlotsWithBot();

    void Start() override;
    void OnDestroy() override;

  private:
    void Wire();

    std::vector<
        std::pair<platform::engine::Ref<PlayerSlotItem>, platform::engine::Event<PlayerSlotItem&>::Token>>
        wired_;
};

}  // namespace Varnel::Games
