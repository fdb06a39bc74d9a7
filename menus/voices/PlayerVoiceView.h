#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/panels/BaseView.h"
#include "framework/widgets/UiLayout.h"
#include "match/engine/EngineEnums.h"
#include "menus/voices/VoiceTexts.h"
#include "platform/assets/Loader.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "playerdata/records/RecordEnums.h"
#include "progression/menu/IVoiceList.h"

namespace platform::ui {
class Button;
class Image;
class Label;
class RectTransform;
class ScrollRect;
}  // namespace platform::ui
struct Catalogue;
class PlayerVoiceView;

// One row of the voice list: a kind's header (voiceClip None) or one clip of that kind.
class VoiceButtonLayout : public platform::engine::Component {
  public:
    VoiceClip voiceClip = VoiceClip::None;
    int index = 0;
    platform::engine::Ref<platform::ui::Button> _ButtonLayout;
    platform::engine::Ref<platform::ui::Label> _TextButton;
    PlayerVoiceView* playerVoiceView = nullptr;
    RadivuririEnum enumPlayer = RadivuririEnum::none;
    platform::engine::Ref<platform::engine::GameObject> _ImageLock;

    // `picture` is the row's colour ([0] clip, [1] header); `text` is the kind's title, which a clip
    // row replaces by its caption.
    void ConstructCell(VoiceClip kind, int index, platform::engine::Color picture, std::string_view text,
                       RadivuririEnum character);
    void DisableHeaderClick();
    void PlayVoice();
    bool locked() const;

    void Awake() override;
    void OnDestroy() override;

  private:
    platform::engine::Event<>::Token click_{};
};

// The voice list ("VOZES"): every line of the character the detail screen shows, a header per kind,
// a lock on the lines the player has not unlocked; a tap plays any of them. Registered as IVoiceList.
class PlayerVoiceView : public BaseView, public IVoiceList {
  public:
    // Enough rows for the nine headers and a shipped character's lines; more are made on demand.
    static constexpr int kPoolRows = 50;
    static constexpr int kFrontOrder = 121;
    static constexpr int kDetailOrder = 72;
    // A caption without a clip stays this long.
    static constexpr float kMissingClipSeconds = 2.0f;
    static constexpr float kRowHeight = 110, kRowSpacing = 12;

    platform::engine::Ref<platform::ui::RectTransform> content;
    IVoiceListHost* _PlayerDetailView = nullptr;
    platform::engine::Color sprButtons[2] = {};
    bool framesInit = false;
    std::vector<platform::engine::Ref<VoiceButtonLayout>> _pool;
    std::vector<platform::engine::Ref<VoiceButtonLayout>> objItens;
    platform::engine::Ref<platform::ui::ScrollRect> scroll;
    std::string titleHeader = std::string(VoiceTexts::kTitle);

    // The header title of a kind (empty for None).
    static std::string_view GetTextButton(VoiceClip kind);
    static std::span<const Varnel::Games::UiRow> ScreenRows();
    static std::span<const Varnel::Games::UiRow> RowRows();
    // The screen on `content`, shut.
    static PlayerVoiceView* Build(platform::engine::World& world, platform::engine::GameObject& content);

    void Open(IVoiceListHost& host) override;
    void LoadItens();
    void ActiveBalloon(const std::string& text, float seconds);
    void PlayAnimSpeak(float seconds);
    // The rows made so far (from RowRows), active or pooled.
    int rowsMade() const { return rowsMade_; }
    platform::assets::SpriteLoader& sprites() { return sprites_; }
    platform::assets::AudioClipLoader& clips() { return clips_; }

    void Awake() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override;

  private:
    void MakeRow();
    VoiceButtonLayout* AddRow(VoiceClip kind, int index, int picture, std::string_view text,
                              RadivuririEnum character);
    void ReturnRows();

    int rowsMade_ = 0;
    platform::assets::SpriteLoader sprites_;
    platform::assets::AudioClipLoader clips_;
};
