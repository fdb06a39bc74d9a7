#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "match/engine/ISeatFigure.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/render/SpriteRenderer.h"

namespace Varnel::Games {

class PlayerBalloon;
class PlayerPanel;

// The seat-side holder of one figure at the table: the seated record, the table position, the
// balloon, the name plate with its timer segments, the hand anchors, stickers, captions and voice
// lines. The figure itself is a plain placeholder body whose card gesture ends at once.
class TrucoCharacter : public platform::engine::Component, public ISeatFigure {
  public:
    // The figure object: body, balloon, plate and hand anchors; hidden until the first Init.
    platform::engine::Ref<platform::engine::GameObject> _playerVisuals;
    platform::engine::Ref<platform::engine::GameObject> _activeVisual;
    platform::engine::Ref<platform::engine::GameObject> _visuals;
    platform::engine::Ref<platform::audio::AudioSource> _audio;

    // Builds a seat's figure under `parent` (none: a root object) with the packaged art.
    static TrucoCharacter* Create(const std::string& name, platform::engine::GameObject* parent = nullptr);

    // ISeatFigure
    int Index() const override { return index_; }
    void SetIndex(int index) override { index_ = index; }
    void SetVisible(bool visible) override;
    const UserData& Data() const override { return data_; }
    void SetData(const UserData& data) { data_ = data; }
    // Seats the record: shows the figure, draws its body and fills the name plate.
    void Init(const UserData& data) override;
    int BarCount() const override;
    void SetBarCount(int count) override;
    int MaxBar() const override;
    void EndTurn() override;
    void SendStickerSignal(StickersSignal signal) override { PlayStickerSignal(signal); }
    void ShowBalloonText(const std::string& text, float seconds) override;
    void ShowOkBalloon() override;
    // A voice line of the seat: handed to the voice hook; the caption comes through ShowBalloonText.
    void PlayVoice(VoiceClip clip, int index) override;

    // Plays one line on the seat's own source, cutting the line still playing.
    void PlayVoice(std::shared_ptr<const platform::audio::AudioClip> voice);
    void PlayStickerSignal(StickersSignal signal);

    // The active figure's parts; none before the first Init.
    PlayerBalloon* Balloon() const;
    PlayerPanel* Panel() const;
    std::array<platform::engine::GameObject*, 3> CardHand() const;
    platform::engine::GameObject* GetPlayerVisuals() const { return _playerVisuals.Get(); }

    // The card-play gesture; the turn presentation waits on it. The placeholder body has none, so
    // it ends at once.
    platform::engine::Routine PlayCardAnim();
    // The same gesture, not waited on.
    void DealerPlaycardAnim();

    // Where the voice service plays a line (unset: the line is not played).
    std::function<void(VoiceClip clip, int index)> voicePlayer;

    void Awake() override;
    void OnDisable() override;

  private:
    void DrawBody();

    int index_ = 0;
    bool visible_ = true;
    UserData data_;
    platform::engine::Ref<PlayerBalloon> balloon_;
    platform::engine::Ref<PlayerPanel> panel_;
    std::array<platform::engine::Ref<platform::engine::GameObject>, 3> hand_{};
    platform::engine::Ref<platform::render::SpriteRenderer> head_;
    platform::engine::Ref<platform::render::SpriteRenderer> torso_;
};

}  // namespace Varnel::Games
