#pragma once
#include <functional>
#include <string>
#include <vector>

#include "framework/panels/BaseView.h"
#include "platform/backend/Snapshot.h"
#include "platform/backend/Task.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "playerdata/records/User.h"
#include "progression/menu/HeaderAlign.h"
#include "progression/menu/IProfileView.h"

namespace platform::ui {
class Button;
class Image;
class Label;
}  // namespace platform::ui
class SliderVN;
class AlarmView;
class PanelMaterialView;
class ChangeNameView;
class PerfilHeaderView;
class FramesView;
class GradientNamesView;
class BadgesView;

// The gradient stops of a nick colour (the premium ones when asked); empty draws it plain.
using NickStops = std::function<std::vector<platform::engine::Color>(int nickColorId, bool premium)>;

// One player's public record: level, statistics, time played, number, nick, avatar and badge. The
// own profile reaches the pickers and the rename; another player's is read once from the database.
class AvatarView : public BaseView {
  public:
    platform::engine::Ref<SliderVN> _levelSlider;
    platform::engine::Ref<platform::ui::Image> _avatarImage;
    platform::engine::Ref<platform::engine::GameObject> _facebookImage;
    platform::engine::Ref<platform::ui::Label> _trophyAchievedText, _winStreakText, _winSoloText, _winDuoText,
        _playTotalText, _PlayerTotalFriendlyMatch, _tagText, _nameText, _levelText, _expText, onlineTime,
        _BadgeLevelText, _RankingName;
    platform::engine::Ref<platform::ui::Image> _BadgeImage;
    platform::engine::Ref<platform::engine::GameObject> _BadgeLevelObj;
    platform::engine::Ref<platform::ui::Button> _AvatarButton, _ChangeNameButton, _ChangeNameColorButton,
        _BadgesButton;
    std::vector<platform::engine::Ref<platform::engine::GameObject>> SettingsImages;
    platform::engine::Ref<platform::engine::GameObject> ReportImage;
    platform::engine::Ref<PerfilHeaderView> perfilHeaderView;
    platform::engine::Ref<ChangeNameView> _ChangeNameView;
    platform::engine::Ref<FramesView> framesView;
    platform::engine::Ref<GradientNamesView> gradientNamesView;
    platform::engine::Ref<BadgesView> badgesView;
    NickStops gradientStops;

    bool isYourData = false;
    bool isOpened = false;
    User user;

    // With a record it is shown at once; without one it is read from the database first.
    void OpenPanel(const std::string& accountUid, const User* record);
    void LoadData();
    void OnClickName();
    void UpdateNickname();
    void CallUpdateProfile() { UpdateProfile(); }
    void UpdateProfile();
    // Whether a read of another player's record is under way.
    bool loading() const { return loading_; }

    void Awake() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override;

  private:
    platform::engine::Routine LoadPlayerData(std::string accountUid);
    void LoadData_Level();
    void LoadData_Stats();
    void LoadData_Player();
    void UpdateBadgeImage();
    void CheckButtons();
    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>
        clicks_;
    bool loading_ = false;
    platform::backend::Task<platform::backend::Snapshot> read_;
};

// Draws a nick escaped and cut, in the gradient of its colour.
void DrawNick(platform::ui::Label& label, const std::string& nick, int colourId, bool premium,
              const NickStops& stops);

// The shape the three pickers share: cells made once, returned to the pool at every opening.
class PickerView : public BaseView {
  public:
    platform::engine::Ref<platform::engine::GameObject> content;
    // Makes one inactive cell under `content`.
    std::function<platform::engine::GameObject*()> makeCell;
    std::vector<platform::engine::Ref<platform::engine::GameObject>> pool, objItens;
    platform::engine::Ref<AvatarView> avatarView;

    int shownCells() const;
    void Awake() override { Init(); }
    void SetColumns(int count, platform::engine::Vector2 size) {
        columns = count;
        cellSize = size;
    }

  protected:
    // Pushes the title once per opening and fills the list.
    void OpenList(const char* title, HeaderAlign align, bool showCurrencies, int poolSize, int count);
    void ReturnCells();
    // Takes the last pooled cell, placed at `index` of the grid.
    platform::engine::GameObject* TakeCell(int index);
    virtual void ConstructCell(platform::engine::GameObject& cell, int index) = 0;
    int columns = 4;
    platform::engine::Vector2 cellSize{220, 220};
    bool initialised = false;
};

// "QUADROS": every available avatar; an owned one is chosen, a locked one shows its description.
class FramesView : public PickerView {
  public:
    platform::engine::Ref<AlarmView> _AlarmPerfilView, _AlarmMenuView;
    std::vector<int> valEnums;

    void CheckNewsAvatar();
    // Hides the picker without the close sound.
    void OnClose() { Hide(false); }
    void ChooseAvatar(int id);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override;
    void ConstructCell(platform::engine::GameObject& cell, int index) override;

  private:
    platform::engine::Event<>::Token avatarToken_ = 0;
};

// "Cor do apelido": the twelve colours, the current one on the second background.
class GradientNamesView : public PickerView {
  public:
    NickStops gradientStops;
    void ChooseColour(int colour);

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override;
    void ConstructCell(platform::engine::GameObject& cell, int index) override;
};

// "Medalhas": the rank badges, for display.
class BadgesView : public PickerView {
  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override;
    void ConstructCell(platform::engine::GameObject& cell, int index) override;
};

// The small player balloon over a ranking row: the own account answers "Esse é você.", another one
// opens that player's profile.
class GenericBalloonView : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::ui::Button> _AvatarButtonClick;
    platform::engine::Ref<AvatarView> avatarView;
    platform::engine::Ref<platform::engine::GameObject> rectPos;
    // Where it waits while closed, so a row that goes away does not take it along.
    platform::engine::Ref<platform::engine::GameObject> home;
    std::string accountUid;

    void OpenBalloon(const std::string& uid, platform::engine::GameObject& rect);
    void Close();
    void Click();
    void Start() override;
    void OnDestroy() override;

  private:
    platform::engine::Event<>::Token click_ = 0;
};

// The profile screens' hub entry for the ranking rows and the menu's avatar buttons.
class ProfileEntry : public platform::engine::Component, public IProfileView {
  public:
    platform::engine::Ref<AvatarView> avatarView;
    platform::engine::Ref<GenericBalloonView> balloon;

    void OpenBalloon(const std::string& uid, platform::engine::GameObject& anchor) override;
    void OpenProfile(const std::string& uid) override;

    void Awake() override;
    void OnDestroy() override;
};
