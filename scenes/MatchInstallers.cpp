/*
 * Registers the match scene's objects in the dependency container by their types. Both installers
 * are plain sets of fields that the caller fills before calling InstallBindings; a field left null
 * is skipped, so its type gets no binding here. The match objects and the catalogue are held by
 * bare pointer, so the installers neither own nor free them.
 */
#include "scenes/MatchInstallers.h"

#include "match/engine/GameRoomManager.h"
#include "match/engine/MatchManager.h"
#include "match/engine/PlayerManager.h"
#include "platform/di/Container.h"
#include "table/cards/CustomizationServices.h"
#include "table/controls/UIPlayerController.h"
#include "table/seats/BalloonAnswers.h"
#include "table/seats/PlayerVisualService.h"
#include "table/voices/VoiceService.h"

using namespace Varnel::Games;

void ResourcesInstaller::InstallBindings(platform::di::Container& container) const {
    // Made anew on each call and bound without a test, unlike the fields after it.
    container.Bind<PlayerVisualService>().FromInstance(std::make_shared<PlayerVisualService>());
    // The table's own instance: every card of the table shows the same back.
    if (_customization) container.Bind<CustomizationServices>().FromInstance(_customization);
    if (_answers) container.Bind<BalloonAnswers>().FromInstance(_answers);
    // The catalogue is held as a pointer to const, while the binding is for the non-const type,
    // hence the cast.
    if (_playerDefs) container.Bind<PlayersService>().FromInstance(const_cast<PlayersService&>(*_playerDefs));
    if (_avatarImagesDefs)
        container.Bind<AvatarsImagesService>().FromInstance(
            const_cast<AvatarsImagesService&>(*_avatarImagesDefs));
}

void GameInstaller::InstallBindings(platform::di::Container& container) const {
    if (_playerManager) container.Bind<PlayerManager>().FromInstance(*_playerManager);
    if (_gameRoomManager) container.Bind<GameRoomManager>().FromInstance(*_gameRoomManager);
    if (_matchManager) container.Bind<MatchManager>().FromInstance(*_matchManager);
    if (_uiController) container.Bind<UIPlayerController>().FromInstance(*_uiController);
    if (_voices) container.Bind<VoiceService>().FromInstance(*_voices);
}
