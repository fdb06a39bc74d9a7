#include "framework/widgets/FixTextFonts.h"

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Label.h"

void FixTextFonts::Update() {
    if (!run) return;
    run = false;
    for (auto* label : world().FindObjectsOfType<platform::ui::Label>(true)) label->setFont(TextFont);
    // Error level so the line stands out in the developer's log.
    platform::engine::Log::Error("completed");
}
