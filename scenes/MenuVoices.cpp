/*
 * Leaves the building of the voice list entirely to PlayerVoiceView::Build.
 */
#include "scenes/MenuVoices.h"

#include "menus/voices/PlayerVoiceView.h"

PlayerVoiceView* BuildMenuVoices(platform::engine::World& world, platform::engine::GameObject& content) {
    return PlayerVoiceView::Build(world, content);
}
