#pragma once
#include <memory>
#include <span>
#include <vector>

#include "framework/widgets/UiLayout.h"

namespace platform::engine {
class GameObject;
class World;
}  // namespace platform::engine
namespace platform::render {
class Sprite;
}
namespace platform::ui {
class Button;
}
class CutsceneController;
class LoginAccountView;
class ChangeNameGameView;
class ChangeNameView;
class PerfilHeaderView;

// The layouts of the login scene's screens and of the nick name panels, and their builders.
namespace LoginScreens {

std::span<const Varnel::Games::UiRow> StoryRows();
std::span<const Varnel::Games::UiRow> LoginRows();
std::span<const Varnel::Games::UiRow> EmailRows();
std::span<const Varnel::Games::UiRow> NamePromptRows();
std::span<const Varnel::Games::UiRow> RenameRows();
std::span<const Varnel::Games::UiRow> PerfilHeaderRows();

// The story's seven pictures: a sky and a scene of simple shapes each.
std::vector<std::shared_ptr<platform::render::Sprite>> StoryPictures();

// The story, with its choice panel hidden until the last page.
CutsceneController* BuildStory(platform::engine::World& world, platform::engine::GameObject& parent);

// The login screen (the new-game, e-mail and support entries); the story, when shown, covers it.
struct LoginScreen {
    platform::engine::GameObject* screen = nullptr;
    platform::ui::Button* newGame = nullptr;
    platform::ui::Button* emailEntry = nullptr;
    platform::ui::Button* support = nullptr;
};
LoginScreen BuildLoginScreen(platform::engine::World& world, platform::engine::GameObject& parent);
// The e-mail panel, shut; `openButton` opens it.
LoginAccountView* BuildEmailPanel(platform::engine::World& world, platform::engine::GameObject& parent,
                                  platform::ui::Button* openButton);

ChangeNameGameView* BuildNamePrompt(platform::engine::World& world, platform::engine::GameObject& parent);
ChangeNameView* BuildRename(platform::engine::World& world, platform::engine::GameObject& parent);
PerfilHeaderView* BuildPerfilHeader(platform::engine::World& world, platform::engine::GameObject& parent);

}  // namespace LoginScreens
