#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"
#include "table/results/MoveTowardController.h"
#include "table/results/PointsUp.h"

namespace Varnel::Games {

// The season-token tally of the results screen: the tokens of the match fly into the total, and
// the double-token bonus then counts down in its row while the total counts up by it.
class EndGameTokenController : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::ui::Label> _tokensText;
    platform::engine::Ref<platform::ui::Label> _tokensTotalText;
    platform::engine::Ref<platform::engine::GameObject> bonusPanel;
    platform::engine::Ref<platform::ui::Label> _tokensBonusText;
    int auxCurrentDoubleTokens = 0;
    int auxTotalDoubleTokensToReceive = 0;
    platform::engine::Ref<PointsUp> _pointsDecreasing;
    platform::engine::Ref<PointsUp> _pointsIncreasing;
    platform::engine::Ref<MoveTowardController> towardController;

    void LoadTokenInfo(int totalTokensToReceive, int totalTokensUpLevel, int totalDoubleTokensToReceive,
                       int currentDoubleTokens);
    void ResetPanel();

    void OnDestroy() override { Unsubscribe(); }

  private:
    void FinishToward();
    void Unsubscribe();
    platform::engine::Event<>::Token token_ = 0;
    bool subscribed_ = false;
};

}  // namespace Varnel::Games
