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

namespace Varnel::Games {

class PlayerBalloon;
class PlayerPanel;
class PlayerVisuals;

// The seat-side holder of one figure at the table: the seated record, the table position, the
// figure with its balloon, name plate and hand anchors, stickers, captions and voice lines.
class TrucoCharacter : public platform::engine::Component, public ISeatFigure {
  public:
    using Clip = std::shared_ptr<const platform::audio::AudioClip>;

    // The figure: body, balloon, plate and hand anchors; hidden until the first Init.
    platform::engine::Ref<PlayerVisuals> _playerVisuals;
    platform::engine::Ref<PlayerVisuals> _activeVisual;
    platform::engine::Ref<PlayerVisuals> _visuals;
    platform::engine::Ref<platform::audio::AudioSource> _audio;

    // Builds a seat's figure under `parent` (none: a root object) with the packaged art.
    static TrucoCharacter* Create(const std::string& name, platform::engine::GameObject* parent = nullptr);
    // The figures' base sorting order: under the cards on the table and the name plates.
    static constexpr int kBaseLayer = -30;

    // ISeatFigure
    int Index() const override { return index_; }
    // Also places the figure: table position n sits at PlayerPosition n, position 0 seen from behind.
    void SetIndex(int index) override;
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
    // A voice line of the seat: the clip of the seated character from the voice hook, played on the
    // seat's own source; the caption comes through ShowBalloonText.
    void PlayVoice(VoiceClip clip, int index) override;

    // Plays one line on the seat's own source, cutting the line still playing, while the figure's
    // mouth moves for the clip's length.
    void PlayVoice(Clip voice);
    void PlayStickerSignal(StickersSignal signal);

    // The active figure's parts; none before the first Init.
    PlayerBalloon* Balloon() const;
    PlayerPanel* Panel() const;
    std::array<platform::engine::GameObject*, 3> CardHand() const;
    PlayerVisuals* GetPlayerVisuals() const { return _playerVisuals.Get(); }

    // The active figure's card-play gesture; the turn presentation waits on it.
    platform::engine::Routine PlayCardAnim();
    // The same gesture, not waited on.
    void DealerPlaycardAnim();
    void DealerPlay(const std::string& _triggerValue);

    // Where a seat's voice lines come from, by the seated character (unset: no line is found).
    std::function<Clip(int characterId, VoiceClip clip, int index)> voiceClip;
    // While it answers true (the waiting room is up) no voice line is played.
    std::function<bool()> voiceMuted;

    void Awake() override;
    void OnDisable() override;

  private:
    void Place();

    int index_ = 0;
    bool visible_ = true;
    UserData data_;
};

}  // namespace Varnel::Games
