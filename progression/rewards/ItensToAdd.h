#pragma once
#include <cstdint>
#include <string>

#include "playerdata/catalogue/CatalogueEnums.h"

// One granted reward waiting to be presented, or one box waiting to be opened.
struct ItensToAdd {
    Itens itemName = Itens::none;
    std::int32_t idItem = 0;
    std::int32_t amount = 0;
    std::int32_t auxID = 0;
    std::string sprItem;  // picture path; empty: none

    // The key of the source whose collect granted it.
    std::string source;
    // A box: its entry in the records' pending boxes (-1 for anything else).
    std::int32_t pendingIndex = -1;
    // smartPoints, which are applied when granted: the character's level and experience before
    // them, and the points that took effect (none above level 34, at most the next five levels'
    // worth), so the reveal animates what the records now hold.
    std::int32_t fromLevel = 0;
    std::int32_t fromExperience = 0;
    std::int32_t applied = 0;

    ItensToAdd() = default;
    ItensToAdd(Itens item, std::int32_t id, std::int32_t count, std::int32_t aux, std::string sprite)
        : itemName(item), idItem(id), amount(count), auxID(aux), sprItem(std::move(sprite)) {}
};
