/*
 * Builds, wholly in code, a card table with a seated figure and, over it, a canvas with a status
 * banner and a panel of working controls. Build makes the DemoScene component first, because the
 * table and UI builders store what they create in its fields. Start then connects the controls to
 * the handlers and hands the list its data source, so it has to run after those fields are filled.
 * The handlers write to the status line, the labels, the animators and the sound; toggle and
 * slider meet in ApplyVolume. Handlers test each reference before use and skip a part that is
 * gone.
 */
#include "scenes/DemoScene.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/anim/Tween.h"
#include "platform/assets/Loader.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/RichText.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/InputService.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "table/seats/PlayerVisuals.h"

using namespace platform;
using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;
using engine::World;

namespace {

constexpr Color kInk = Color::FromRgb(0x1E1E24);
constexpr Color kPanel = Color::FromRgb(0x1E2838);
constexpr Color kGold = Color::FromRgb(0xF2B632);
constexpr Color kField = Color::FromRgb(0xF4F1E8);
constexpr Color kListBack = Color::FromRgb(0x141B27);
// Used twice: as the banner's resting colour and as the end of the flash in OnTruco, so that the
// banner returns to the look it was built with.
constexpr Color kBanner{0, 0, 0, 0.45f};

// A list cell: its background and its text.
class DemoCell : public engine::Component, public ui::ICell {
  public:
    Ref<ui::Image> background;
    Ref<ui::Label> text;
};

// Coverage of a rounded rectangle (0..w, 0..h, corner radius r) at a pixel centre.
float RoundedCoverage(float x, float y, float w, float h, float r) {
    // qx and qy tell how far the point lies beyond the inner box that joins the four corner
    // centres, and are 0 inside it. For a 48 by 48 shape with radius 18 that box reaches 6 from
    // the middle, so x = 47.5 gives qx = 17.5.
    float qx = std::max(std::fabs(x - w / 2) - (w / 2 - r), 0.0f);
    float qy = std::max(std::fabs(y - h / 2) - (h / 2 - r), 0.0f);
    // The edge fades over one pixel. With radius 18, a distance of 17.5 gives 18.5 - 17.5 = 1,
    // full coverage, while the corner pixel at (0.5, 0.5) is about 24.7 away and gets 0.
    return std::clamp(r + 0.5f - std::sqrt(qx * qx + qy * qy), 0.0f, 1.0f);
}

// The coverage becomes the pixel's alpha; the alpha of the colour passed in is ignored.
render::Pixel Shade(Color c, float coverage) {
    // Clamping comes before the cast, as a value outside 0 to 1 would not fit the byte. Half
    // coverage gives 127.5, which is rounded to 128.
    auto b = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {b(c.r), b(c.g), b(c.b), b(coverage)};
}

// A white rounded rectangle, nine-sliced so its corners keep their size at any size.
std::shared_ptr<render::Sprite> RoundedSprite(int size, float radius) {
    auto t = render::Texture::Create(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            t->SetPixel(x, y, Shade(Color::White(), RoundedCoverage(x + 0.5f, y + 0.5f, size, size, radius)));
    // The border lies 2 pixels beyond the radius, so the curve and its soft edge stay wholly in
    // the unstretched corners. For size 48 and radius 18 it is 20, which leaves 8 pixels in the
    // middle to stretch; a size of 2 * (radius + 2) or less would leave none.
    float b = radius + 2;
    return render::Sprite::Create(t, {0.5f, 0.5f}, render::Sprite::kDefaultPixelsPerUnit, {b, b, b, b});
}

// Made without a border, so AddImage does not slice it.
std::shared_ptr<render::Sprite> CircleSprite(int size) {
    auto t = render::Texture::Create(size, size);
    float r = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = x + 0.5f - r, dy = y + 0.5f - r;
            // Coverage falls from 1 to 0 over the last pixel inside the radius. For size 64, the
            // pixel centred at (63.5, 32.5) is about 31.5 from the middle and gets roughly 0.5.
            t->SetPixel(x, y,
                        Shade(Color::White(), std::clamp(r - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f)));
        }
    return render::Sprite::Create(t);
}

// The card table: felt inside a wooden rim, sliced.
std::shared_ptr<render::Sprite> TableSprite() {
    constexpr int kSize = 96;
    constexpr float kRim = 10;
    auto t = render::Texture::Create(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            // The outer shape decides where the sprite is opaque and the inner one where the rim
            // turns to felt. The inner radius is the outer less the rim, 40 - 10 = 30, which keeps
            // the rim equally wide around the corners.
            float outer = RoundedCoverage(px, py, kSize, kSize, 40);
            float inner = RoundedCoverage(px - kRim, py - kRim, kSize - 2 * kRim, kSize - 2 * kRim, 30);
            Color rim = Color::FromRgb(0x6B4226), felt = Color::FromRgb(0x1F7A3F);
            // Blends from rim to felt by the inner coverage: 0 gives pure wood, 1 pure felt, and
            // values between smooth the seam.
            Color c{rim.r + (felt.r - rim.r) * inner, rim.g + (felt.g - rim.g) * inner,
                    rim.b + (felt.b - rim.b) * inner};
            t->SetPixel(x, y, Shade(c, outer));
        }
    // Borders of 44 hold the whole corner of radius 40 and leave 96 - 88 = 8 pixels to stretch.
    return render::Sprite::Create(t, {0.5f, 0.5f}, render::Sprite::kDefaultPixelsPerUnit, {44, 44, 44, 44});
}

// One pair of sprites is drawn per UI build and shared by the controls, which hold them through
// shared pointers, so this struct need not outlive the build.
struct Sprites {
    std::shared_ptr<render::Sprite> rounded = RoundedSprite(48, 18);
    std::shared_ptr<render::Sprite> circle = CircleSprite(64);
};

// ---- world ----

render::SpriteRenderer* AddSprite(World& world, const char* name, GameObject* parent,
                                  std::shared_ptr<render::Sprite> sprite, Vector3 position, int order,
                                  float scale = 1, float rotation = 0) {
    auto* go = world.CreateGameObject(name, parent);
    go->transform().setLocalPosition(position);
    go->transform().setLocalScale({scale, scale, 1});
    go->transform().setLocalEulerAngles({0, 0, rotation});
    auto* sr = go->AddComponent<render::SpriteRenderer>();
    sr->sprite = std::move(sprite);
    // The sprites here all lie at z 0, so this order decides what covers what: felt 0, deck and
    // turned card 5, played cards 22, hand 23 to 25, with the points text above them at 30.
    sr->sortingOrder = order;
    return sr;
}

// The seated figure, facing the player, on the table's figure: its legs go under the felt.
void BuildFigure(World& world, DemoScene& scene, GameObject* root) {
    // The felt has sorting order 0, hence a negative base layer for the figure.
    constexpr int kBehindTheFelt = -12;
    auto* figure = world.CreateGameObject("Figure", root);
    figure->transform().setLocalPosition({0, 5.5f, 0});
    figure->transform().setLocalScale({1.4f, 1.4f, 1});
    scene.figure = figure;

    auto* visuals = Varnel::Games::PlayerVisuals::Create(*figure, Varnel::Games::PlayerDiretory::Front);
    visuals->position = Varnel::Games::PlayerPosition::TOP_SIDE_RIGHT;
    visuals->baseLayer = kBehindTheFelt;
    visuals->UpdatePlayerShop(DemoScene::kCharacterId, 1);
    // OnTruco sets its triggers on these two animators, so they are kept on the scene.
    scene.bodyAnimator = visuals->_animBody;
    scene.headAnimator = visuals->_animHead;
}

void BuildTable(World& world, DemoScene& scene) {
    auto* cameraObject = world.CreateGameObject("Main Camera");
    cameraObject->transform().setLocalPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<render::Camera>();
    camera->orthographicSize = 9.6f;  // 19.2 units over the reference height: 100 canvas units a unit
    camera->backgroundColor = Color::FromRgb(0x2B3A55);
    scene.camera = camera;

    auto* root = world.CreateGameObject("Table");
    auto* felt = AddSprite(world, "Felt", root, TableSprite(), {0, 1.8f, 0}, 0);
    // Sliced drawing lets the small square sprite fill 10.4 by 5.6 units without distorting the
    // rim's corners.
    felt->drawMode = render::DrawMode::Sliced;
    felt->setSize({10.4f, 5.6f});

    BuildFigure(world, scene, root);

    assets::SpriteLoader decks("Decks");
    // The number is not the face value: card(1, 0) loads "Front/0/1-0", the four of diamonds.
    auto card = [&](int number, int suit) { return decks.Load(fmt::format("Front/0/{}-{}", number, suit)); };
    // One played card of each suit, in suit order.
    const int played[4] = {1, 8, 7, 10};  // 4♦, A♠, K♥, 3♣
    // The x positions come out as -3.3, -1.1, 1.1 and 3.3, an even row centred on the table.
    for (int suit = 0; suit < 4; ++suit)
        scene.playedCards.emplace_back(AddSprite(world, "Played", root, card(played[suit], suit),
                                                 {-3.3f + 2.2f * suit, 2.75f, 0}, 22, 0.85f));
    // The hand, fanned; later cards over earlier ones.
    const int hand[3][2] = {{9, 1}, {5, 2}, {3, 3}};
    // The cards stand at x -1, 0 and 1 and are turned by 12, 0 and -12 degrees; the middle one
    // sits 0.1 higher to round the fan. Order 23 + i puts each over the one before and all of them
    // over the played cards.
    for (int i = 0; i < 3; ++i)
        scene.handCards.emplace_back(AddSprite(world, "Hand", root, card(hand[i][0], hand[i][1]),
                                               {-1.0f + i, i == 1 ? 0.15f : 0.05f, 0}, 23 + i, 0.7f,
                                               12.0f - 12.0f * i));
    AddSprite(world, "Deck", root, decks.Load("Deck/deck-0"), {-3.9f, 0.15f, 0}, 5, 0.6f);
    AddSprite(world, "Turned", root, decks.Load("Verse/verse-0"), {3.9f, 0.15f, 0}, 5, 0.6f, 90);

    auto* points = world.CreateGameObject("Points", root);
    points->transform().setLocalPosition({0, 1.33f, 0});
    auto* text = points->AddComponent<render::TextRenderer>();
    text->setText("Rodada 1 · Vira: <color=#FFD24A>7♦</color>");
    text->settings.size = 0.3f;
    text->size = {6, 0.4f};
    text->sortingOrder = 30;
}

// ---- UI ----

ui::RectTransform* MakeRect(World& world, const char* name, GameObject* parent) {
    return world.CreateGameObject(name, parent)->AddComponent<ui::RectTransform>();
}

// A rectangle at (x, y) from its parent's top-left corner, y downwards.
ui::RectTransform* PlaceTopLeft(ui::RectTransform* rt, float x, float y, float w, float h) {
    // Both anchors and the pivot are the parent's top-left corner. The rect transform counts y
    // upwards, so y is negated: 150 down becomes -150.
    rt->Configure({0, 1}, {0, 1}, {0, 1}, {x, -y}, {w, h});
    return rt;
}

// The size is relative to the stretched anchors, so the inset counts twice, once for each side: an
// inset of 14 in an 80-unit box leaves 80 - 28 = 52.
ui::RectTransform* Stretch(ui::RectTransform* rt, Vector2 inset = {}) {
    rt->Configure({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-2 * inset.x, -2 * inset.y});
    return rt;
}

ui::Image* AddImage(ui::RectTransform* rt, Color color,
                    const std::shared_ptr<render::Sprite>& sprite = nullptr) {
    auto* image = rt->gameObject().AddComponent<ui::Image>();
    image->color = color;
    image->sprite = sprite;
    // A sprite with a border is sliced without the caller asking; one without, like the circle,
    // keeps the image's default type.
    if (sprite && sprite->border().any()) image->type = ui::Image::Type::Sliced;
    return image;
}

ui::Label* AddLabel(ui::RectTransform* rt, std::string text, float size, Color color,
                    render::HorizontalAlign align = render::HorizontalAlign::Center) {
    auto* label = rt->gameObject().AddComponent<ui::Label>();
    label->setText(std::move(text));
    label->setFontSize(size);
    label->color = color;
    label->setAlignment(align);
    label->setVerticalAlignment(render::VerticalAlign::Middle);
    return label;
}

void BuildButtonAndToggle(World& world, DemoScene& scene, GameObject* panel, const Sprites& sprites) {
    auto* buttonRect = PlaceTopLeft(MakeRect(world, "TrucoButton", panel), 36, 150, 440, 120);
    AddImage(buttonRect, kGold, sprites.rounded);
    auto* button = buttonRect->gameObject().AddComponent<ui::Button>();
    button->colors.pressedColor = {0.6f, 0.6f, 0.6f, 1};
    scene.button = button;
    auto* label = AddLabel(Stretch(MakeRect(world, "Text", &buttonRect->gameObject())), "TRUCO!", 60, kInk);
    label->setBold(true);

    // The toggle's whole row takes taps: a clear image covers it.
    auto* toggleRect = PlaceTopLeft(MakeRect(world, "SoundToggle", panel), 540, 150, 456, 120);
    AddImage(toggleRect, Color::Clear());
    auto* box = PlaceTopLeft(MakeRect(world, "Background", &toggleRect->gameObject()), 0, 20, 80, 80);
    auto* boxImage = AddImage(box, kField, sprites.rounded);
    auto* check = AddImage(Stretch(MakeRect(world, "Checkmark", &box->gameObject()), {14, 14}),
                           Color::FromRgb(0x2EAD4B), sprites.rounded);
    // The checkmark lies on top of the box, so it is taken out of hit testing and leaves taps to
    // the row.
    check->raycastTarget = false;
    auto* toggle = toggleRect->gameObject().AddComponent<ui::Toggle>();
    // The visible box is the target graphic, because the row's own image is clear and could show
    // no change of colour.
    toggle->targetGraphic = boxImage;
    toggle->graphic = check;
    // No event is sent, so the label below has to be written to match the state by hand. The same
    // holds for the slider's 0.5 and its "50%".
    toggle->SetIsOnWithoutNotify(true);
    scene.toggle = toggle;
    scene.toggleText =
        AddLabel(PlaceTopLeft(MakeRect(world, "Label", &toggleRect->gameObject()), 104, 0, 352, 120),
                 "Som ligado", 44, Color::White(), render::HorizontalAlign::Left);
}

void BuildSlider(World& world, DemoScene& scene, GameObject* panel, const Sprites& sprites) {
    AddLabel(PlaceTopLeft(MakeRect(world, "VolumeLabel", panel), 36, 296, 210, 80), "Volume", 42,
             Color::White(), render::HorizontalAlign::Left);
    auto* root = PlaceTopLeft(MakeRect(world, "VolumeSlider", panel), 250, 296, 580, 80);
    AddImage(root, Color::Clear());
    auto* track = MakeRect(world, "Background", &root->gameObject());
    // The track takes the band from 35% to 65% of the slider's height, 24 of its 80 units; the
    // root's clear image still covers the full height. The fill area uses the same anchors, so the
    // fill lies exactly over the track.
    track->Configure({0, 0.35f}, {1, 0.65f}, {0.5f, 0.5f}, {}, {});
    AddImage(track, Color::FromRgb(0x3A4A66), sprites.rounded);
    auto* fillArea = MakeRect(world, "Fill Area", &root->gameObject());
    fillArea->Configure({0, 0.35f}, {1, 0.65f}, {0.5f, 0.5f}, {}, {});
    auto* fill = MakeRect(world, "Fill", &fillArea->gameObject());
    fill->Configure({0, 0}, {0, 1}, {0.5f, 0.5f}, {}, {});
    AddImage(fill, Color::FromRgb(0x4FA3FF), sprites.rounded);
    auto* handleArea = MakeRect(world, "Handle Slide Area", &root->gameObject());
    handleArea->Configure({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    auto* handle = MakeRect(world, "Handle", &handleArea->gameObject());
    // The handle is 64 wide and as high as its area less 16, so 80 - 16 = 64: a square, which
    // keeps the circle round. A change of the slider's height needs a change here too.
    handle->Configure({0, 0}, {0, 1}, {0.5f, 0.5f}, {}, {64, -16});
    auto* handleImage = AddImage(handle, Color::White(), sprites.circle);

    auto* slider = root->gameObject().AddComponent<ui::Slider>();
    slider->fillRect = fill;
    slider->handleRect = handle;
    slider->targetGraphic = handleImage;
    slider->SetValueWithoutNotify(0.5f);
    scene.slider = slider;
    scene.volumeText = AddLabel(PlaceTopLeft(MakeRect(world, "VolumeValue", panel), 846, 296, 150, 80), "50%",
                                42, Color::White(), render::HorizontalAlign::Right);
}

void BuildField(World& world, DemoScene& scene, GameObject* panel, const Sprites& sprites) {
    auto* box = PlaceTopLeft(MakeRect(world, "NameField", panel), 36, 410, 960, 110);
    AddImage(box, kField, sprites.rounded);
    // The typed text and the hint share the same inset, size and alignment, so the first letter
    // typed appears just where the hint stood.
    auto* text = AddLabel(Stretch(MakeRect(world, "Text", &box->gameObject()), {28, 10}), "", 46, kInk,
                          render::HorizontalAlign::Left);
    auto* hint = AddLabel(Stretch(MakeRect(world, "Placeholder", &box->gameObject()), {28, 10}),
                          "Digite seu nome", 46, Color::FromRgb(0x8A8F99), render::HorizontalAlign::Left);
    hint->setItalic(true);
    auto* field = box->gameObject().AddComponent<ui::InputField>();
    field->textComponent = text;
    field->placeholder = hint;
    field->setCharacterLimit(20);
    scene.nameField = field;
}

void BuildList(World& world, DemoScene& scene, GameObject* panel, const Sprites& sprites) {
    // A height of 244 shows three whole rows: 3 * 76 for the cells and 2 * 6 for the gaps make
    // 240.
    auto* view = PlaceTopLeft(MakeRect(world, "Matches", panel), 36, 548, 960, 244);
    AddImage(view, kListBack, sprites.rounded);
    // Clips the rows that are scrolled partly out of the view, which would otherwise be drawn over
    // the rest of the panel.
    view->gameObject().AddComponent<ui::RectMask2D>();
    auto* content = MakeRect(world, "Content", &view->gameObject());
    // The content hangs from the top edge at full width and starts with no height of its own.
    content->Configure({0, 1}, {1, 1}, {0.5f, 1}, {}, {});
    auto* list = view->gameObject().AddComponent<ui::RecyclableScrollRect>();
    list->content = content;
    list->horizontal = false;
    list->spacing = 6;
    // The list may make cells after BuildUi has returned and its Sprites are gone, so the callback
    // holds its own shared pointer. The world is held by reference and has to outlive the list.
    auto rounded = sprites.rounded;
    list->createCell = [&world, rounded](GameObject& parent) {
        auto* rt = MakeRect(world, "Cell", &parent);
        rt->setSizeDelta({960, 76});
        // The cell component must sit on the object that is returned, as SetCell fills the row
        // through it. The text starts empty until then.
        auto* cell = rt->gameObject().AddComponent<DemoCell>();
        cell->background = AddImage(rt, Color::White(), rounded);
        cell->text = AddLabel(Stretch(MakeRect(world, "Text", &rt->gameObject()), {24, 0}), "", 36,
                              Color::White(), render::HorizontalAlign::Left);
        return &rt->gameObject();
    };
    scene.list = list;
}

void BuildUi(World& world, DemoScene& scene) {
    Sprites sprites;
    auto* canvasObject = world.CreateGameObject("Canvas");
    auto* canvas = canvasObject->AddComponent<ui::Canvas>();
    canvas->UpdateLayout();
    scene.canvas = canvas;

    auto* banner = MakeRect(world, "Banner", canvasObject);
    banner->Configure({0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 120});
    scene.banner = AddImage(banner, kBanner);
    scene.status = AddLabel(Stretch(MakeRect(world, "Status", &banner->gameObject()), {30, 0}),
                            DemoScene::Greeting(""), 48, Color::White());

    auto* panel = MakeRect(world, "Panel", canvasObject);
    // The panel hangs on the bottom edge, 24 up from it and 24 in from either side. Its height of
    // 816 is the list's end, 548 + 244 = 792, plus a margin of 24, so a taller list needs a taller
    // panel.
    panel->Configure({0, 0}, {1, 0}, {0.5f, 0}, {0, 24}, {-48, 816});
    scene.panel = AddImage(panel, kPanel, sprites.rounded);
    scene.title = AddLabel(PlaceTopLeft(MakeRect(world, "Title", &panel->gameObject()), 36, 24, 960, 100),
                           "<size=60><b>Truco!</b></size> <i>Ação</i> e <b>Você</b>: "
                           "<color=#E8343C>♦ ♥</color> <#F4F1E8>♠ ♣</color>",
                           50, Color::FromRgb(0xFFD24A));
    BuildButtonAndToggle(world, scene, &panel->gameObject(), sprites);
    BuildSlider(world, scene, &panel->gameObject(), sprites);
    BuildField(world, scene, &panel->gameObject(), sprites);
    BuildList(world, scene, &panel->gameObject(), sprites);
}

}  // namespace

void DemoScene::Register(World& world, int index) {
    world.scenes().Register(index, kSceneName, [](World& w) { Build(w); });
}

DemoScene& DemoScene::Build(World& world) {
    // Input exists before the first frame so the window's events reach the controls.
    world.Service<ui::InputService>();
    // The world owns the scene object; the caller only gets a reference to its component.
    auto* scene = world.CreateGameObject("Demo")->AddComponent<DemoScene>();
    BuildTable(world, *scene);
    BuildUi(world, *scene);
    auto* audio = world.CreateGameObject("Audio")->AddComponent<audio::AudioSource>();
    scene->sound = audio;
    // Loaded once here, so that a press of the button only has to play it.
    scene->click_ = assets::AudioClipLoader("Sounds").Load("Button_click_in");
    return *scene;
}

// The name is typed by the player and the status line reads markup, so it is escaped: a typed tag
// shows as plain characters and does not style the line. An empty name gives the invitation to
// type one.
std::string DemoScene::Greeting(const std::string& name) {
    if (name.empty()) return "Olá, jogador! Digite seu nome.";
    return "Olá, <b>" + render::EscapeRichText(name) + "</b>!";
}

// Makes up a row from its index alone, so a recycled cell gets the same text whenever that row
// returns. Index 0 gives match 1, 12 points, diamonds, lost; index 13 gives match 14, 11 points,
// spades, won. The index must not be negative, as it picks from the suit table.
std::string DemoScene::ItemText(int index) {
    static const char* const kSuits[] = {"♦", "♠", "♥", "♣"};
    const char* result = index % 3 == 0 ? "Você perdeu" : "Você venceu";
    return fmt::format("Partida {} · {} pontos {} · {}", index + 1, 12 - index % 12, kSuits[index % 4],
                       result);
}

void DemoScene::Start() {
    // The callbacks hold a Ref and not the bare this, since a control may still fire after the
    // scene component is gone; the Ref then tests false and the event is dropped.
    Ref<DemoScene> self(this);
    if (auto* b = button.Get())
        b->onClick.Add([self] {
            if (self) self->OnTruco();
        });
    if (auto* t = toggle.Get())
        t->onValueChanged.Add([self](bool on) {
            if (self) self->OnSound(on);
        });
    if (auto* s = slider.Get())
        s->onValueChanged.Add([self](float v) {
            if (self) self->OnVolume(v);
        });
    if (auto* f = nameField.Get())
        f->onValueChanged.Add([self](const std::string& name) {
            if (self) self->OnName(name);
        });
    // Makes this component the list's data source, whose SetCell fills the rows.
    if (auto* l = list.Get()) l->Initialize(*this);
    // The toggle and slider were set without events, so the starting volume has to be applied once
    // by hand.
    ApplyVolume();
}

// Cells are reused for other rows, so both the colour and the text are written each time; anything
// left out would still show the former row. The cast throws if a cell is not a DemoCell, the kind
// createCell makes.
void DemoScene::SetCell(ui::ICell& cell, int index) {
    auto& c = dynamic_cast<DemoCell&>(cell);
    if (auto* back = c.background.Get())
        back->color = index % 2 == 0 ? Color::FromRgb(0x2A3750) : Color::FromRgb(0x24304A);
    if (auto* text = c.text.Get()) text->setText(ItemText(index));
}

void DemoScene::OnTruco() {
    ++trucoCount_;
    // The first press needs the singular "vez"; later ones show the count with "vezes".
    if (auto* s = status.Get())
        s->setText(trucoCount_ == 1 ? "<b>TRUCO!</b> pedido 1 vez"
                                    : fmt::format("<b>TRUCO!</b> pedido {} vezes", trucoCount_));
    if (auto* head = headAnimator.Get()) head->SetTrigger("SPEAK");
    if (auto* body = bodyAnimator.Get()) body->SetTrigger("PlayCard");
    if (auto* s = sound.Get()) s->PlayOneShot(click_);
    // The banner flashes gold and fades back.
    if (auto* b = banner.Get()) {
        // A fade still running from the last press is ended first, or it would go on writing the
        // colour against the new flash.
        anim::KillTweens(b->gameObject());
        b->color = Color(kGold.r, kGold.g, kGold.b, 0.9f);
        anim::TweenColor(b->gameObject(), kBanner, 0.6f)->SetEase(anim::Ease::QuadOut);
    }
}

void DemoScene::OnSound(bool on) {
    if (auto* t = toggleText.Get()) t->setText(on ? "Som ligado" : "Som desligado");
    ApplyVolume();
}

// The percentage is rounded, not cut off: 0.456 shows as 46%. The sound gets the exact value.
void DemoScene::OnVolume(float value) {
    if (auto* t = volumeText.Get())
        t->setText(fmt::format("{}%", static_cast<int>(std::lround(value * 100))));
    ApplyVolume();
}

// Runs on each change of the field and replaces whatever the status line showed, a TRUCO! message
// included.
void DemoScene::OnName(const std::string& name) {
    if (auto* s = status.Get()) s->setText(Greeting(name));
}

// Off means volume 0 while the slider keeps its place, so switching the sound on again brings back
// the former level. A missing toggle or slider also gives silence.
void DemoScene::ApplyVolume() {
    auto* s = sound.Get();
    if (!s) return;
    bool on = toggle && toggle->isOn();
    s->setVolume(on && slider ? slider->value() : 0.0f);
}
