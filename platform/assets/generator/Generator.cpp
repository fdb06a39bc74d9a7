#include "Generator.h"

#include <algorithm>
#include <cstring>

namespace assetgen {

std::vector<ArtSet>& ArtSets() {
    static std::vector<ArtSet> sets;
    return sets;
}

bool RegisterArtSet(const char* name, const char* version, void (*make)(Generator&)) {
    auto& sets = ArtSets();
    sets.push_back({name, version, make});
    // Registration order depends on the link; the stamp must not.
    std::sort(sets.begin(), sets.end(),
              [](const ArtSet& a, const ArtSet& b) { return std::strcmp(a.name, b.name) < 0; });
    return true;
}

}  // namespace assetgen
