/*
 * Builds the profile and rename panels, then connects them to what the menu already holds under
 * `content`. One shared callback opens the player's own profile, from the home character or from
 * the header's avatar image. Both are searched for once, here, so they must exist before this
 * runs; a missing one is skipped.
 */
#include "scenes/MenuProfile.h"

#include "framework/hub/VNTools.h"
#include "menus/LoginScreens.h"
#include "menus/MainCharacterView.h"
#include "menus/NickNameView.h"
#include "menus/PerfilHeaderView.h"
#include "menus/profile/ProfileScreens.h"
#include "menus/profile/ProfileViews.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "playerdata/records/VNProfileController.h"
#include "scenes/MenuNickName.h"

using platform::engine::GameObject;
using platform::engine::Ref;
using platform::engine::World;

void BuildMenuProfile(World& world, GameObject& content) {
    auto built = ProfileScreens::Build(world, content);
    auto* profile = built.profile;
    profile->gradientStops = MenuNickGradient;
    built.colours->gradientStops = MenuNickGradient;
    profile->_ChangeNameView = LoginScreens::BuildRename(world, content);

    Ref<AvatarView> view = profile;
    // The user record is looked up at each tap, not when the menu is built; without a panel or a
    // user the tap does nothing.
    auto openOwn = [view] {
        auto* panel = view.Get();
        auto* records = VNTools::Profile();
        auto* user = records ? records->User() : nullptr;
        if (panel && user) panel->OpenPanel(user->AccountUid, user);
    };
    if (auto* character = content.GetComponentInChildren<MainCharacterView>(true))
        character->openOwnProfile = openOwn;
    if (auto* header = content.GetComponentInChildren<PerfilHeaderView>(true)) {
        profile->perfilHeaderView = header;
        if (auto* avatar = header->_avatarImage.Get())
            avatar->gameObject().GetOrAddComponent<platform::ui::Button>()->onClick.Add(openOwn);
    }
}
