#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/sound/Sound.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Random.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "playerdata/records/RecordEnums.h"

class RewardService;
class VNProfileController;

namespace progression {

// The menu's reward fly-in, placed next to a counter (the shop's coins, the season's tokens, the
// trophy header): up to 31 icons pop up around the paying element and fly to `endPos`, each writing
// its share into the counter as it lands; the counter then shows the total and OnFinishToward is
// raised. The currency variant credits the player first, inside the caller's collect, so the spend
// that pays for it and its credit are one update. The icons are cosmetic: an interrupted animation
// loses nothing.
class MoveTowardController : public platform::engine::Component {
  public:
    static constexpr int kMaxSteps = 30;
    static constexpr float kIconWidth = 85;
    static constexpr float kIconHeight = 75;
    static constexpr int kOffsetRange = 150;  // each icon's offset: 0 to 149 canvas units on x and y
    static constexpr float kSpawnPause = 0.01f;
    static constexpr float kCleanUpPause = 0.1f;
    static constexpr float kSpeed = 1;
    // The icons' offsets come from a stream of their own, so they never shift a draw that pays.
    static constexpr std::uint64_t kCosmeticStream = 0x466c79496e73ull;

    platform::engine::Ref<platform::ui::RectTransform> endPos;
    std::shared_ptr<platform::render::Sprite> itemSprite;
    // The counter; may be absent (icons only).
    platform::engine::Ref<platform::ui::Label> _textValue;
    // The icons of the running animation.
    std::vector<platform::engine::Ref<platform::engine::GameObject>> objs;
    platform::engine::Event<> OnFinishToward;

    int currentValue = 0;
    int points = 0;
    bool runing = false;
    CurrenciesEnum auxCurrency = CurrenciesEnum::none;

    void Awake() override;

    // Inside a collect of `rewards`: credits `value` of Coins, Beans or TokensDouble (no top-bar
    // refresh), then animates it from the balance before the credit; another currency only
    // animates. A running animation is stopped first. False, with nothing credited or animated,
    // outside a collect or for a credit the service refuses.
    bool Instantiate(RewardService& rewards, int value, CurrenciesEnum currency,
                     platform::ui::RectTransform* startPos, Sound sound);
    // Animates `value` icons from `currentValue`; credits nothing.
    void InstantiateTrophy(int value, int currentValue, platform::ui::RectTransform* startPos, Sound sound);
    // Animates `value` icons of `sprite` from the counter's current value; credits nothing.
    void InstantiatePuzzles(platform::ui::RectTransform* startPos, Sound sound,
                            std::shared_ptr<platform::render::Sprite> sprite, int value);

  private:
    void Restart(platform::ui::RectTransform* startPos, Sound sound);
    platform::engine::Routine InstantiateItem(platform::engine::Ref<platform::ui::RectTransform> startPos,
                                              Sound sound);
    void WriteCounter(int value);
    int FinalValue() const;

    platform::engine::RoutineHandle routine_;
    platform::engine::Random random_;
    // The balances the final counter reads (the records outlive the menu's screens).
    VNProfileController* balances_ = nullptr;
};

}  // namespace progression
