/*
 * Hides the whole list at Start, then on each timer tick shows one drawn entry for the length of
 * its current animator state. The delay and the period are drawn once, from the constructor's
 * ranges.
 */
#include "table/level/SpiderShow.h"

#include "platform/anim/Animator.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

void SpiderShow::Start() {
    for (auto& spider : spiders)
        if (spider) spider->gameObject().SetActive(false);
    InvokeRepeating([this] { SetSpiderSize(); }, ambience::Between(*this, firstFrom_, firstTo_),
                    ambience::Between(*this, everyFrom_, everyTo_));
}

void SpiderShow::SetSpiderSize() {
    StartRoutine(SetSpiderSizeRoutine());
}

platform::engine::Routine SpiderShow::SetSpiderSizeRoutine() {
    if (spiders.empty()) co_return;
    auto spider = spiders[ambience::Pick(*this, spiders.size())];
    if (!spider) co_return;
    spider->gameObject().SetActive(true);
    // The state's length is read one frame after the object is switched on, and that length sets
    // when it hides.
    co_await platform::engine::NextFrame{};
    float length = spider ? spider->GetCurrentAnimatorStateInfo(0).length : 0;
    co_await platform::engine::WaitForSeconds{length};
    if (spider) spider->gameObject().SetActive(false);
}

}  // namespace Varnel::Games
