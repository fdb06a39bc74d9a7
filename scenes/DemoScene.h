#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/World.h"
#include "platform/ui/RecyclableScrollRect.h"

namespace platform::anim {
class Animator;
}
namespace platform::audio {
class AudioClip;
class AudioSource;
}  // namespace platform::audio
namespace platform::render {
class Camera;
class SpriteRenderer;
}  // namespace platform::render
namespace platform::ui {
class Button;
class Canvas;
class Image;
class InputField;
class Label;
class Slider;
class Toggle;
}  // namespace platform::ui

// The engine's showcase until the game's own scenes exist: a table with cards of every suit and a
// figure, under a panel with a button, a toggle, a slider, an input field, a scrolling list and
// rich text with accents and suits. The component on its root wires the controls together and
// feeds the list; tests and benchmarks reach the parts through it.
class DemoScene : public platform::engine::Component, public platform::ui::IRecyclableScrollRectDataSource {
  public:
    static constexpr const char* kSceneName = "DEMO";
    static constexpr int kCharacterId = 110;
    static constexpr int kListItems = 40;

    // Registers the scene with the world's scene manager.
    static void Register(platform::engine::World& world, int index = 0);
    // Creates the scene's objects in `world` now (what the scene's builder does).
    static DemoScene& Build(platform::engine::World& world);

    // The four played cards, one of each suit (0 ♦, 1 ♠, 2 ♥, 3 ♣), and the rest of the table.
    std::vector<platform::engine::Ref<platform::render::SpriteRenderer>> playedCards;
    std::vector<platform::engine::Ref<platform::render::SpriteRenderer>> handCards;
    platform::engine::Ref<platform::engine::GameObject> figure;
    platform::engine::Ref<platform::anim::Animator> headAnimator, bodyAnimator;
    platform::engine::Ref<platform::render::Camera> camera;

    platform::engine::Ref<platform::ui::Canvas> canvas;
    platform::engine::Ref<platform::ui::Image> banner, panel;
    platform::engine::Ref<platform::ui::Label> status, title, volumeText, toggleText;
    platform::engine::Ref<platform::ui::Button> button;
    platform::engine::Ref<platform::ui::Toggle> toggle;
    platform::engine::Ref<platform::ui::Slider> slider;
    platform::engine::Ref<platform::ui::InputField> nameField;
    platform::engine::Ref<platform::ui::RecyclableScrollRect> list;
    platform::engine::Ref<platform::audio::AudioSource> sound;

    int trucoCount() const { return trucoCount_; }
    // The greeting shown for a name typed by the player (escaped: it is rich text).
    static std::string Greeting(const std::string& name);
    // The text of list item `index`.
    static std::string ItemText(int index);

    void Start() override;

    int GetItemCount() override { return kListItems; }
    int GetCurrentLevelIndex() override { return 0; }
    void SetCell(platform::ui::ICell& cell, int index) override;

  private:
    void OnTruco();
    void OnSound(bool on);
    void OnVolume(float value);
    void OnName(const std::string& name);
    void ApplyVolume();

    int trucoCount_ = 0;
    std::shared_ptr<const platform::audio::AudioClip> click_;
};
