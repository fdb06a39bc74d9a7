/*
 * When a group starts, trims its school to a drawn number of fish, always the first ones in child
 * order.
 */
#include "table/level/AllFishes.h"

#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

void AllFishes::Started(int group) {
    platform::engine::Ref<platform::engine::GameObject>* schools[3] = {&countFishes2, &countFishes3,
                                                                       &countFishes4};
    if (group >= 1 && group <= 3 && *schools[group - 1]) ShowSchool(**schools[group - 1]);
}

void AllFishes::ShowSchool(platform::engine::GameObject& school) {
    int size = school.childCount();
    // With fewer than three fish the range from 2 to size - 1 would be reversed, so such a school
    // is left as it is.
    if (size < 3) return;
    int last = ambience::WholeNumber(*this, 2, size - 1);
    for (int i = 0; i < size; ++i) school.GetChild(i)->SetActive(i <= last);
}

}  // namespace Varnel::Games
