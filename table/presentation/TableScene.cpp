/*
 * Builds a whole playable card table inside a world: match engines, seats and figures, scenery,
 * camera, canvas screens, and the links between them. The constructor drives everything in a fixed
 * sequence, where each stage reads pointers stored by earlier ones: engines, then world objects,
 * then seats, then screens, then the controller that plays the local seat. Objects stay inactive
 * until the end, when the engines, room, table and seats are switched on in that order. The game's
 * start later unmutes the voices, opens the scenery and hands its touch areas to the screens.
 */
#include "table/presentation/TableScene.h"

#include <string>

#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "framework/settings/VNGameController.h"
#include "framework/widgets/ButtonVN.h"
#include "framework/widgets/UiLayout.h"
#include "framework/widgets/UiParts.h"
#include "framework/widgets/VNCanvasResizer.h"
#include "match/engine/BotController.h"
#include "match/engine/GameManager.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/MatchManager.h"
#include "match/engine/MatchSceneObjects.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/PlayerManager.h"
#include "match/engine/TurnManager.h"
#include "match/engine/harness/LocalSeatController.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Layers.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TapArea.h"
#include "table/cards/CardPool.h"
#include "table/cards/CustomizationServices.h"
#include "table/chat/GameInteractionsView.h"
#include "table/controls/UIPlayerController.h"
#include "table/leave/ConfirmLeaveView.h"
#include "table/leave/GameHistoricView.h"
#include "table/leave/MatchSettingsView.h"
#include "table/leave/PlayerCardView.h"
#include "table/level/LevelVisuals.h"
#include "table/presentation/MatchTable.h"
#include "table/presentation/TableScreenFit.h"
#include "table/presentation/TurnVisualManager.h"
#include "table/results/EndGameView.h"
#include "table/results/PointsExpPanel.h"
#include "table/score/AchievementsController.h"
#include "table/score/GameUI.h"
#include "table/seats/PlayerInfoGameView.h"
#include "table/seats/PlayerPanel.h"
#include "table/seats/PlayerVisuals.h"
#include "table/seats/TrucoCharacter.h"
#include "table/tutorial/TutorialView.h"
#include "table/voices/VoiceService.h"
#include "table/waiting/LoginGameAccountView.h"

namespace Varnel::Games {

using platform::engine::GameObject;
using platform::engine::Vector3;

namespace {

// 19.2 world units over the screen's height: 100 units of the 1080 x 1920 canvas per world unit.
constexpr float kCameraSize = 9.6f;
constexpr Vector3 kCameraPlace{0, 0, -10};
// Slightly above the middle of the screen: at 100 canvas units per world unit, 0.4 is 40 canvas
// units up. The card spot, deck, manilha and card start all hang from this point.
constexpr Vector3 kTableCentre{0, 0.4f, 0};
// Bottom left, clear of the played cards, the hands and the balloons.
constexpr Vector3 kLegendPlace{-3.45f, -3.5f, 0};
// Applies to plate and text together: the 4 x 1.1 text box comes out as 3.2 x 0.88 world units,
// and the 0.42 lettering as about 0.34.
constexpr float kLegendScale = 0.8f;

// Position is local to the parent, and a higher order draws over a lower one. The table uses 1 for
// the card spot, 2 for the legend's plate, 3 for its text and 18 for the deck.
platform::render::SpriteRenderer* AddSprite(GameObject& parent, const std::string& name,
                                            const std::string& path, Vector3 position, int order) {
    auto* go = GameObject::Create(name, &parent);
    go->transform().setLocalPosition(position);
    auto* sprite = go->AddComponent<platform::render::SpriteRenderer>();
    sprite->sprite = platform::assets::SpriteLoader().Load(path);
    sprite->sortingOrder = order;
    return sprite;
}

// The camera leaves this layer out until the game starts, so the seats stay hidden in the waiting room.
void SetLayerInTree(GameObject& object, int layer) {
    object.Visit([layer](GameObject& o) { o.setLayer(layer); });
}

// Appends without clearing, so a caller can gather several roots into one list. Calling it twice
// for the same root would list its areas twice.
void AddTapAreas(GameObject& root, std::vector<platform::engine::Ref<platform::ui::TapArea>>& out) {
    for (auto* area : root.GetComponentsInChildren<platform::ui::TapArea>(true)) out.emplace_back(area);
}
}  // namespace

// BuildWorldTable must come before the seats are subscribed and before BuildScreens, because it
// fills achievements, customization, levelVisuals, camera and visuals. It reads turn itself, so
// the match objects come first of all.
TableScene::TableScene(platform::engine::World& w, const TableConfig& c) : world(w), config(c) {
    auto objects = MatchSceneObjects::Create(world);
    auto* engines = objects.engines;
    auto* roomObject = objects.roomObject;
    match = objects.match;
    game = objects.game;
    turn = objects.turn;
    room = objects.room;
    players = objects.players;

    auto* tableObject = world.CreateGameObject("Table");
    // Inactive while it is being filled, so the figures, voices and world objects under it are
    // wired together before the table goes live at the end of the constructor.
    tableObject->SetActive(false);
    table = tableObject->AddComponent<MatchTable>();
    table->tutorial = config.tutorial;
    table->CreateFigures();
    const int playerLayer = platform::render::Layers::NameToLayer("Player");
    for (auto* figure : table->Figures()) SetLayerInTree(figure->gameObject(), playerLayer);
    voices = tableObject->AddComponent<VoiceService>();
    table->voices = voices;
    // The figures' callbacks hold this reference rather than the raw pointer and look it up on
    // each call, so they can tell when the voice service is gone.
    platform::engine::Ref<VoiceService> voiceRef(voices);
    for (auto* figure : table->Figures()) {
        // Without a voice service the figure gets a null clip, so whoever calls this has to accept
        // null.
        figure->voiceClip = [voiceRef](int character, VoiceClip clip, int index) -> TrucoCharacter::Clip {
            auto* v = voiceRef.Get();
            return v ? v->GetClip(character, clip, index) : nullptr;
        };
        // A missing service counts as muted, which agrees with the null clip above.
        figure->voiceMuted = [voiceRef] {
            auto* v = voiceRef.Get();
            return !v || v->IsMute();
        };
    }
    BuildWorldTable(*tableObject);

    objects.CreateSeats(world);
    seats = objects.seats;
    // A hand dealt to the local seat without any manilha ends the match's manilhas-every-hand run.
    for (auto* seat : seats) {
        // The reference is taken by value here, so achievements must already be set. Subscribing
        // before BuildWorldTable would capture whatever the field held then, and the flag would
        // not be cleared on the right controller.
        seat->OnHandWithoutManilha.Add([flags = platform::engine::Ref<AchievementsController>(achievements)] {
            if (auto* f = flags.Get()) f->manilhasEveryTurn = false;
        });
        // The local seat's hand achievements (three manilhas, two, the clubs and the hearts) go to
        // the player's records; the seat raises them only for the local hand.
        seat->OnAchievement.Add([](int id) {
            // With no records service registered the achievement is dropped silently. The seat's
            // number is cast straight to the enum, so the two numberings have to stay in step.
            if (auto* records = VNTools::Get<IPlayerRecords>())
                records->SetAchievement(static_cast<IPlayerRecords::AchievementsEnum>(id), 1);
        });
    }
    // Seats and figures are handed over as parallel arrays in index order, so the table must have
    // at least four figures by now.
    std::array<ISeatFigure*, 4> figures{};
    for (size_t i = 0; i < 4; ++i) figures[i] = table->Figures()[i];
    players->SetScene(seats, figures);
    players->SetTable(table);
    match->SetPlayerManager(players);
    room->Constructor(*players, *match);
    room->SetCardLooks(customization.get());
    // Run as the scene's injection would, so the injector does not run it a second time.
    void* levelArguments[] = {room, voices, customization.get()};
    levelVisuals->RunConstructor(levelArguments);
    // The seats speak once the match is on the table.
    room->OnStartGame.Add([v = voices] { v->SetIsMute(false); });
    table->Attach(*turn, *game);

    BuildScreens();
    // In autoplay each seat gets its own bot and a LocalSeatController stands in for the player's
    // controls. Otherwise the on-screen controller is used, which exists only after BuildScreens.
    if (config.autoplay) {
        std::array<IPlayerController*, 4> bots{};
        for (size_t i = 0; i < 4; ++i) bots[i] = seats[i]->gameObject().AddComponent<BotController>();
        auto* autoplay = roomObject->AddComponent<harness::LocalSeatController>();
        autoplay->Setup(seats, bots);
        players->SetUIController(autoplay);
    } else {
        players->SetUIController(controls.controller);
    }
    // Receives the on-screen controller in autoplay too, not the one driving the seats.
    visuals->Setup(*players, *room, controls.controller);

    // Activation comes last, after the links, subscriptions and controllers are in place.
    // Switching something on earlier could let it run against fields not yet set.
    engines->SetActive(true);
    roomObject->SetActive(true);
    tableObject->SetActive(true);
    for (auto* seat : seats) seat->gameObject().SetActive(true);
}

TableScene::~TableScene() = default;

// Everything made here hangs under the table's root, so it stays inactive along with it. The
// fields it fills are used by the rest of the constructor and by BuildScreens.
void TableScene::BuildWorldTable(GameObject& root) {
    auto* cameraObject = GameObject::Create("Main Camera", &root);
    cameraObject->transform().setLocalPosition(kCameraPlace);
    camera = cameraObject->AddComponent<platform::render::Camera>();
    camera->orthographicSize = kCameraSize;
    camera->backgroundColor = platform::engine::Color::FromRgb(0x1E5A36);

    auto* centre = GameObject::Create("TableCentre", &root);
    centre->transform().setLocalPosition(kTableCentre);
    AddSprite(*centre, "CardSpot", "Table/CardSpot", {}, 1);

    auto* deck = AddSprite(*centre, "DeckOnTable", "Decks/Deck/deck-0", {}, 18);
    deck->transform().setLocalScale({0.6f, 0.6f, 1});
    auto* deckAnimator = Varnel::Games::UiParts::Animated(deck->gameObject(), "Table/DeckOnTable");

    auto* manilha = GameObject::Create("ManilhaOnTable", centre);
    auto* manilhaAnimator = Varnel::Games::UiParts::Animated(*manilha, "Table/ManilhaOnTable");
    auto* manilhaPosition = GameObject::Create("ManilhaPosition", manilha);
    manilhaPosition->transform().setLocalScale({0.6f, 0.6f, 1});
    // A quarter turn lays the manilha crosswise to the deck, at the same 0.6 scale. It sits on a
    // child, apart from the animated parent.
    manilhaPosition->transform().setLocalEulerAngles({0, 0, 90});

    auto* cardStart = GameObject::Create("CardStartPos", centre);

    auto* legendObject = GameObject::Create("PowerOfCards", &root);
    legendObject->transform().setLocalPosition(kLegendPlace);
    legendObject->transform().setLocalScale({kLegendScale, kLegendScale, 1});
    AddSprite(*legendObject, "Plate", "Table/LegendPlate", {}, 2);
    legend = legendObject->AddComponent<platform::render::TextRenderer>();
    legend->size = {4, 1.1f};
    legend->settings.size = 0.42f;
    legend->settings.align = platform::render::HorizontalAlign::Center;
    legend->settings.verticalAlign = platform::render::VerticalAlign::Middle;
    legend->sortingOrder = 3;

    auto* pools = GameObject::Create("CardPool", &root);
    // The scene shares ownership of this service, while the pool, room, level visuals and
    // controller are given the raw pointer. It has to outlive their use of it.
    customization = std::make_shared<CustomizationServices>();
    customization->UpdateData();
    pool = pools->AddComponent<CardPool>();
    pool->SetService(customization.get());

    levelVisuals = LevelVisuals::Build(root, camera);
    // With no game controller the level visuals keep their own choice of level. With one, the
    // choice is passed on only when playing from the map or when the player's map is forced.
    if (auto* game = VNTools::GameController()) {
        const bool fromMap = game->GetPlayingMap();
        const bool force = game->forceMyMap;
        if (fromMap || force)
            levelVisuals->TakeWorldMapChoice(fromMap, force,
                                             static_cast<GameLevel>(static_cast<int>(game->GetLevel())));
    }
    // Repainted in the equipped back along with the cards.
    levelVisuals->_tableCards.emplace_back(deck);
    achievements = levelVisuals->gameObject().AddComponent<AchievementsController>();

    // Only the links known so far are set here; playerCardView and _pointsExp follow in
    // BuildScreens, once those views exist.
    visuals = root.AddComponent<TurnVisualManager>();
    visuals->_manilhaPosition = manilhaPosition;
    visuals->_cardStartPos = cardStart;
    visuals->_pool = pool;
    visuals->_turnManager = turn;
    visuals->_levelVisuals = levelVisuals;
    visuals->_AnimDeckOnTable = deckAnimator;
    visuals->_AnimManilhaOnTable = manilhaAnimator;
    visuals->_powerOfCardsText = legend;
    visuals->achievementsController = achievements;
}

// The build order carries dependencies: the tutorial needs the interactions, settings, leave and
// login views, and sharing the touch areas needs the results view as well.
void TableScene::BuildScreens() {
    auto* canvasRoot = world.CreateGameObject("TableCanvas");
    canvas = canvasRoot->AddComponent<platform::ui::Canvas>();
    // Laid out at once because the canvas size is read below to size the table's screen.
    canvas->UpdateLayout();
    // The canvas fit keeps its second child in the safe area and above a bottom banner; the table's
    // screen inside it shrinks to fit, and draws the world into the same place.
    UiLayout::StretchedChild(world, "Background", *canvasRoot);
    // Must directly follow Background: another child created between them would push SafeArea out
    // of second place.
    auto* safeArea = UiLayout::StretchedChild(world, "SafeArea", *canvasRoot);
    auto* screenObject = world.CreateGameObject("TableScreen", safeArea);
    // Hung from the top centre at the full canvas size.
    screenObject->AddComponent<platform::ui::RectTransform>()->Configure({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {},
                                                                         canvas->screen().canvasSize());
    auto* fit = screenObject->AddComponent<TableScreenFit>();
    // Gets the same size and place the camera was created with, so the fit starts from the
    // unshrunk view.
    fit->camera = camera;
    fit->cameraSize = kCameraSize;
    fit->cameraPosition = kCameraPlace;
    screen = screenObject;
    canvasRoot->AddComponent<VNCanvasResizer>();

    controls = PlayerControlsBuilder::Build(world, *screenObject, config.developerViews);
    if (auto* ui = controls.controller) {
        ui->_turnManager = turn;
        ui->_gameManager = game;
        ui->_cardsService = customization.get();
    }

    auto* settingsButton = MatchSettingsView::BuildSettingsButton(*screenObject);
    settings = MatchSettingsView::Build(*screenObject, settingsButton);
    for (auto* figure : table->Figures()) settings->characters.emplace_back(figure);
    GameInteractionsView::Wiring wiring;
    wiring.controller = controls.controller;
    wiring.table = table;
    wiring.configButton = settingsButton;
    wiring.gameRoomManager = room;
    for (auto* figure : table->Figures())
        if (auto* panel = figure->GetPlayerVisuals() ? figure->GetPlayerVisuals()->Panel() : nullptr)
            AddTapAreas(panel->gameObject(), wiring.tapAreas);
    interactions = GameInteractionsView::BuildPair(*screenObject, wiring);
    leave = ConfirmLeaveView::Build(*screenObject);
    historic = GameHistoricView::Build(*screenObject);
    cardViews = PlayerCardView::BuildAll(*screenObject);
    visuals->playerCardView = cardViews;
    BuildScoreAndResults(*screenObject);
    playerInfo = PlayerInfoGameView::Create(*screenObject);
    // The player info view is created after the results view, so this link cannot be made in
    // BuildScoreAndResults.
    endGameView->playerInfo = playerInfo;
    for (auto* figure : table->Figures())
        if (auto* panel = figure->GetPlayerVisuals() ? figure->GetPlayerVisuals()->Panel() : nullptr)
            panel->playerInfoGameView = playerInfo;
    loginView = LoginGameAccountView::Build(*screenObject);
    BuildTutorial(*screenObject);
    // No scenery has been opened by this builder yet, so this first pass normally finds just the
    // seat panels' areas.
    ShareTableTouchAreas();
    // The handler captures this, so the scene must stay at its address for as long as the room can
    // raise the event.
    room->OnStartGame.Add([this] {
        // The scenery opens on the game's start; its touch areas join the table's.
        if (levelVisuals) levelVisuals->CreateLevel();
        // Has to follow CreateLevel for the new level's areas to be found. The lists are rebuilt
        // whole, so the seats' areas are not doubled.
        ShareTableTouchAreas();
    });
    // The views are still built and linked, then hidden, so pointers to them such as
    // visuals->playerCardView stay usable.
    if (!config.developerViews) {
        historic->gameObject().SetActive(false);
        for (auto* view : cardViews)
            if (view) view->gameObject().SetActive(false);
    }
}

void TableScene::BuildScoreAndResults(GameObject& canvasObject) {
    gameUI = GameUI::Build(canvasObject);
    // Untyped and matched by position, so the compiler cannot catch a swap. GameUI and
    // PointsExpPanel both take room, players, match; EndGameView takes players, room.
    void* scoreArguments[] = {room, players, match};
    gameUI->RunConstructor(scoreArguments);
    gameUI->achievementsController = achievements;
    table->gameUI = gameUI;

    pointsExp = PointsExpPanel::Build(canvasObject);
    pointsExp->RunConstructor(scoreArguments);
    visuals->_pointsExp = pointsExp;

    endGameView = EndGameView::Build(canvasObject);
    void* endArguments[] = {players, room};
    endGameView->RunConstructor(endArguments);
    endGameView->pointsExpPanel = pointsExp;
    endGameView->_gameUI = gameUI;
    endGameView->achievementsController = achievements;
    endGameView->voices = voices;

    // These links close the circle: the results view already points at gameUI, and gameUI can
    // point back only now that both panels exist. One object fills both statisticsPanel and
    // endGameView.
    gameUI->_pointsExp = pointsExp;
    gameUI->statisticsPanel = endGameView;
    gameUI->endGameView = endGameView;
}

// Does nothing when the controls were built without a tutorial, which also leaves
// table->tutorialView unset here.
void TableScene::BuildTutorial(GameObject& canvasObject) {
    auto* tutorial = controls.tutorial;
    if (!tutorial) return;
    tutorial->BuildOverlay(world, canvasObject);
    tutorial->gameInteractionsViewRed = interactions[0];
    tutorial->gameInteractionsViewBlue = interactions[1];
    for (auto* view : interactions)
        if (view) tutorial->interactableObjs.emplace_back(view->_OpenButton);
    // The casts give two different view types one common base so a single loop can serve both.
    // Each may contribute several opening buttons, where an interactions view contributes one.
    for (auto* view : {static_cast<BaseView*>(settings), static_cast<BaseView*>(leave)})
        if (view)
            for (auto& opener : view->_OpenButtons) tutorial->interactableObjs.push_back(opener);
    tutorial->loginGameAccountView = loginView;
    table->tutorialView = tutorial;
}

// Gathers the seat panels' areas and those of the opened level, if there is one, then gives the
// same list to each view that needs it. Assignment replaces the earlier list, so it can be called
// again whenever the scenery changes.
void TableScene::ShareTableTouchAreas() {
    std::vector<platform::engine::Ref<platform::ui::TapArea>> areas;
    for (auto* figure : table->Figures())
        if (auto* panel = figure->GetPlayerVisuals() ? figure->GetPlayerVisuals()->Panel() : nullptr)
            AddTapAreas(panel->gameObject(), areas);
    if (auto* level = levelVisuals ? levelVisuals->OpenedLevel() : nullptr)
        AddTapAreas(level->gameObject(), areas);
    for (auto* view : interactions)
        if (view) view->boxCollider2D = areas;
    if (leave) leave->tableTouchAreas = areas;
    if (settings) settings->tableTouchAreas = areas;
    if (endGameView) endGameView->tableTouchAreas = areas;
}

}  // namespace Varnel::Games
