#pragma once
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/lists/RecyclableScrollData.h"
#include "framework/panels/BaseView.h"
#include "framework/widgets/UiLayout.h"
#include "menus/collections/DeckRules.h"
#include "menus/collections/DeckTexts.h"
#include "platform/assets/Loader.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/render/Sprite.h"
#include "progression/menu/HeaderAlign.h"
#include "progression/menu/IDecksView.h"

namespace platform::ui {
class Button;
class CanvasGroup;
class Image;
class Label;
class Slider;
}  // namespace platform::ui
namespace platform::anim {
class Animator;
}
class AlarmView;
class DecksTabController;

// One deck of a tab's list (deck = index + 1). The tab's reference cell is one too, without a
// button: the opened deck's picture, pieces and ready mark on the left panel.
class DeckCell : public platform::engine::Component, public IRecyclableCell {
  public:
    platform::engine::Ref<platform::ui::Image> _deckImage;
    platform::engine::Ref<platform::engine::GameObject> _lockObj;
    platform::engine::Ref<platform::ui::Button> _clickButton;
    DecksTabController* controller = nullptr;
    platform::engine::Ref<platform::engine::GameObject> _readyMark;
    platform::engine::Ref<platform::ui::Slider> _SliderPuzzle;
    platform::engine::Ref<platform::ui::Image> _PuzzleImage;
    platform::engine::Ref<platform::ui::Label> _PuzzleText;
    int CellIndex = 0;
    int deckID = 0;

    void ConfigureCell(int index) override;
    void UpdateCell() { ConfigureCell(CellIndex); }
    void ClickCell() {}
    // Clears the deck's new mark (a record write), then shows the mark by the record.
    void SetIsNewCard(int deck);

    void Awake() override;
    void OnDestroy() override;

  private:
    void OnTap();
    platform::engine::Event<>::Token click_{};
};

// One card picture of the face tab, turned over by its animator.
class CardLayout : public platform::engine::Component {
  public:
    int _number = 1;
    platform::engine::Ref<platform::ui::Image> _cardImage;
    platform::engine::Ref<platform::anim::Animator> _cardAnim;
    int _deckID = 0;
    int _suit = 0;
    platform::assets::SpriteLoader* sprites = nullptr;

    // The face of this card's number in `deck` and `suit`; a missing picture leaves the card empty.
    void ConstructCard(int deck, int suit);
    // The picture of back deck `back`.
    void SetCardDeck(int back);
    void PlayAnim(int n);
    void ResetAnim();
    bool InState(const std::string& state) const;
    // The path its picture was last set from (empty for none).
    const std::string& shownPath() const { return shownPath_; }

  private:
    void Show(const std::string& path);
    std::string shownPath_;
};

// One tab of the decks screen: its list, its left panel and its equip button. The rules are the
// same for both sides; the face tab adds the card pages.
class DecksTabController : public platform::engine::Component {
  public:
    explicit DecksTabController(CardSide side) : side_(side) {}

    platform::engine::Ref<platform::ui::CanvasGroup> _myCanvas;
    platform::engine::Ref<platform::engine::GameObject> _leftPanel;
    platform::engine::Ref<platform::ui::Label> _amountText;
    platform::engine::Ref<platform::ui::Label> _nameText;
    platform::engine::Ref<platform::ui::Button> _EquipDeckButton;
    platform::engine::Ref<platform::ui::Label> _InfoButtonText;  // the equip button's label
    platform::engine::Ref<platform::ui::Button> _InfoButton;
    platform::engine::Ref<platform::engine::GameObject> _lockedImage;
    platform::engine::Ref<RecyclableScrollData> recyclableDecksData;
    platform::engine::Ref<DeckCell> referenceCell;
    bool loadRecycle = false;
    int deckOpened = 0;

    CardSide side() const { return side_; }
    void OpenPanel();
    void ClosePanel();
    void SetCanvas(bool active);
    void OpenDeck(int deck);
    void CheckButton(int deck);
    void EquipDeckButton();
    void OpenInfo();

    // The opened deck as the screen reads it (needs the records and the catalogue).
    bool ReadDeck(int deck, DeckRules::Deck& out) const;
    platform::assets::SpriteLoader& sprites() { return sprites_; }

    void Awake() override;
    void OnDestroy() override;

  protected:
    virtual void OnPanelOpened() {}
    virtual void OnPanelClosed() {}
    // Shows deck `deck`'s pictures once its texts and button are set.
    virtual void ShowDeck(const DeckRules::Deck& deck) = 0;
    void Click();

  private:
    void UpdateTexts(const DeckRules::Deck& deck);
    CardSide side_;
    platform::assets::SpriteLoader sprites_;
    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>
        clicks_;
};

// The face tab: the opened deck's ten cards of one suit, turned over one after the other.
class DecksFrontController : public DecksTabController {
  public:
    // Each animator state is waited for this long at most; then the step goes on.
    static constexpr float kStateWait = 1.0f;
    static constexpr float kFlipInterval = 0.05f;
    static constexpr float kFlipEnd = 0.1f;

    DecksFrontController() : DecksTabController(CardSide::Front) {}

    std::vector<CardLayout*> _cards;
    platform::engine::Ref<platform::ui::Button> _nextSuitButton;
    platform::engine::Ref<platform::ui::Button> _previousSuitButton;
    int suitPage = 0;
    int deckVerseSelected = 0;
    bool openedNow = false;

    void NextSuitPage();
    void PreviousSuitPage();
    void ReloadCards(float interval);

    void Awake() override;

  protected:
    void OnPanelOpened() override;
    void OnPanelClosed() override;
    void ShowDeck(const DeckRules::Deck& deck) override;

  private:
    platform::engine::Routine Flips(float interval);
    platform::engine::Routine FlipCard(platform::engine::Ref<CardLayout> card);
    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>
        arrows_;
};

// The back tab: the opened deck's back on a row of cards.
class DecksBackController : public DecksTabController {
  public:
    DecksBackController() : DecksTabController(CardSide::Back) {}

    platform::engine::Ref<platform::engine::GameObject> _cardImagePanel;
    std::vector<platform::engine::Ref<platform::ui::Image>> _cardImage;

  protected:
    void ShowDeck(const DeckRules::Deck& deck) override;
};

// The decks screen ("BARALHOS"): faces and backs, each unlocked with its pieces and equipped for
// the next match. Registered as IDecksView; its badge on the menu button counts the decks ready to
// unlock.
class DecksView : public BaseView, public IDecksView {
  public:
    platform::engine::Ref<platform::ui::Button> _FrontButton;
    platform::engine::Ref<platform::ui::Button> _BackButton;
    platform::engine::Ref<DecksFrontController> decksFrontController;
    platform::engine::Ref<DecksBackController> decksBackController;
    platform::engine::Ref<AlarmView> _alarmView;
    std::string TitleHeader = std::string(DeckTexts::kTitle);

    void CheckUnlockableDecks() override;
    void OpenFrontTab();
    void OpenBackTab();
    int focusedTab() const { return focus_; }

    // The screen on `content` and its menu button on `buttonParent`.
    static DecksView* Build(platform::engine::World& world, platform::engine::GameObject& content,
                            platform::engine::GameObject& buttonParent);
    static std::span<const Varnel::Games::UiRow> ScreenRows();
    static std::span<const Varnel::Games::UiRow> ButtonRows();
    static std::span<const Varnel::Games::UiRow> CellRows();

    void Awake() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override;

  private:
    void SetFocus(int tab);
    int focus_ = 0;
    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>
        clicks_;
};
