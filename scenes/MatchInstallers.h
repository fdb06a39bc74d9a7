#pragma once
#include <memory>

#include "playerdata/catalogue/ProfileService.h"

namespace platform::di {
class Container;
}
namespace Varnel::Games {
class BalloonAnswers;
class CustomizationServices;
class GameRoomManager;
class MatchManager;
class PlayerManager;
class UIPlayerController;
class VoiceService;
}  // namespace Varnel::Games

// The match scene's shared looks: the figures' sprites, the card looks every card of the table uses,
// the balloons' answer icons and the catalogue's characters and avatars.
class ResourcesInstaller {
  public:
    std::shared_ptr<Varnel::Games::CustomizationServices> _customization;
    std::shared_ptr<Varnel::Games::BalloonAnswers> _answers;
    const PlayersService* _playerDefs = nullptr;
    const AvatarsImagesService* _avatarImagesDefs = nullptr;

    void InstallBindings(platform::di::Container& container) const;
};

// The match scene's objects, so the objects built with the scene receive them in their Constructor.
class GameInstaller {
  public:
    Varnel::Games::PlayerManager* _playerManager = nullptr;
    Varnel::Games::GameRoomManager* _gameRoomManager = nullptr;
    Varnel::Games::MatchManager* _matchManager = nullptr;
    Varnel::Games::UIPlayerController* _uiController = nullptr;
    Varnel::Games::VoiceService* _voices = nullptr;

    void InstallBindings(platform::di::Container& container) const;
};
