#pragma once
#include "framework/hub/IPlayerRecords.h"
#include "framework/panels/BaseView.h"
#include "match/rules/MatchEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/rooms/RoomOptions.h"

namespace platform::engine {
class World;
class GameObject;
}  // namespace platform::engine
namespace platform::ui {
class Button;
}
namespace Varnel::Games {
class TrucoApp;
}

// The rules tutorial of each variant: one button per variant stores the choice and starts an
// offline match against bots in the room "Offline", at the bar's table, two against two.
class TutorialPlayView : public BaseView {
  public:
    platform::engine::Ref<platform::ui::Button> _PaulistaDirtyButton;
    platform::engine::Ref<platform::ui::Button> _PaulistaCleanButton;
    platform::engine::Ref<platform::ui::Button> _MineiroButton;
    platform::engine::Ref<Varnel::Games::TrucoApp> _app;

    // The offline room of a variant's tutorial.
    static platform::rooms::RoomOptions TutorialOptions(Varnel::Games::TrucoMode truco);
    // The flag that marks a variant's tutorial done; none for another value.
    static bool TutorialFlag(Varnel::Games::TrucoMode truco, IPlayerRecords::GameUtilsBool& flag);

    void PaulistaDirtyButton() { Choose(Varnel::Games::TrucoMode::PAULISTA_SUJO); }
    void PaulistaCleanButton() { Choose(Varnel::Games::TrucoMode::PAULISTA_LIMPO); }
    void MineiroButton() { Choose(Varnel::Games::TrucoMode::MINEIRO); }
    // Disconnects the room client, switches it offline, then JoinOffline.
    void ConnectAndPlayOffline();
    void JoinOffline();
    bool entering() const { return entering_; }

    void Start() override;

  protected:
    void CheckOpenPanel() override {}
    void CheckClosePanel() override {}

  private:
    void Choose(Varnel::Games::TrucoMode truco);

    bool entering_ = false;
};

// A variant's entry to its tutorial: a badge while that tutorial is not done.
class TutorialButton : public platform::engine::Component {
  public:
    Varnel::Games::TrucoMode _TrucoMode = Varnel::Games::TrucoMode::PAULISTA_SUJO;
    platform::engine::Ref<platform::engine::GameObject> badgeTrophy;

    void CheckTutorial();
    void OnEnable() override { CheckTutorial(); }
};

struct MenuTutorial {
    TutorialPlayView* view = nullptr;
    // The home's entry that opens the panel.
    platform::ui::Button* entry = nullptr;
};

// The tutorial panel on the menu's content, opened by `entry`.
MenuTutorial BuildMenuTutorial(platform::engine::World& world, platform::engine::GameObject& content,
                               platform::ui::Button& entry);
