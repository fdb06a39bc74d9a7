#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "match/net/UserData.h"
#include "platform/anim/Tween.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"

namespace platform::ui {
class TapArea;
}

namespace Varnel::Games {

class IPlayerInfoGameView;

// A seat's name plate: the player's name and avatar, a tap that opens the in-match player
// information, and the turn timer, a bar of BarCount of MaxBar segments that drains during the
// seat's move, burns two segments when the time runs out and wins one back after a move answered
// in time.
class PlayerPanel : public platform::engine::Component {
  public:
    // The burn sprite sits this far left of the bar's right end (world units).
    static constexpr float kBurnOffset = 1.214f;
    // A bar with at least this much width left when it stopped wins a segment back.
    static constexpr float kWinBackWidth = 0.3f;
    // The warning comes this long before the drain ends.
    static constexpr float kWarningSeconds = 2;

    int index = 0;
    platform::engine::Ref<platform::render::TextRenderer> _nameText;
    platform::engine::Ref<platform::render::SpriteRenderer> _slider;
    platform::engine::Ref<platform::render::SpriteRenderer> _sliderBurn;
    platform::engine::Ref<platform::render::SpriteRenderer> _perfilImage;
    std::string accountUid;
    float _maxWidth = 0;
    bool _isRaiseTruco = false;
    bool burned = false;
    bool burnStarted = false;
    bool ismyTurn = false;
    platform::anim::TweenPtr _tween;
    // The in-match player information (none: a tap opens nothing).
    IPlayerInfoGameView* playerInfoGameView = nullptr;
    // Plays this plate's own warning, so stopping it cuts nothing else.
    platform::engine::Ref<platform::audio::AudioSource> _warningSource;

    // Builds the plate's objects under `parent` with the packaged art.
    static PlayerPanel* Create(platform::engine::GameObject& parent);

    int BarCount() const { return barCount_; }
    void SetBarCount(int count);
    int MaxBar() const { return kMaxBar; }

    void SetName(const std::string& name, int nameColor);
    void SetAccountUid(const std::string& uid) { accountUid = uid; }
    void SetPlayerInfoData(const UserData& data);
    void SetPerfilSprite(std::shared_ptr<platform::render::Sprite> sprite);

    // The seat's timer: a move timer (drains BarCount segments, burns when it runs out) or a truco
    // answer timer (a full bar over the same duration, never burns). `time` is the full time.
    void BeginTurn(float time, bool isRaiseTruco);
    void EndTurn();
    void SetIsTurn(bool shown);
    void DoReset() { EndTurn(); }
    // A released touch over the plate.
    void OnTapped();

    // The bar's and the burn sprite's current widths.
    float SliderWidth() const;
    float BurnWidth() const;
    // Seconds the running drain lasts (0: none).
    float Duration() const { return duration_; }

    void Awake() override;
    void OnDestroy() override;

  private:
    static constexpr int kMaxBar = 5;
    void SetSliderWidth(float width);
    void BurnWarning();
    void Burn();
    void CancelWarning();

    int barCount_ = kMaxBar;
    float duration_ = 0;
    std::uint64_t warningId_ = 0;
    platform::engine::Ref<platform::ui::TapArea> tap_;
};

}  // namespace Varnel::Games
