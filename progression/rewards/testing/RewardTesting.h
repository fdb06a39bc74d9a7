#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "playerdata/catalogue/CatalogueLoader.h"
#include "playerdata/records/testing/RecordTesting.h"
#include "progression/rewards/DrawSource.h"
#include "progression/rewards/RewardService.h"

// A reward service over a signed-in player's records on a real backend, the shipped catalogue and
// a scripted draw source.
namespace rewards_testing {

// Numbers in the order given (then `fallback`); every draw's tickets are kept.
struct ScriptedDraws : IDrawSource {
    std::deque<double> next;
    double fallback = 0;
    std::vector<std::vector<std::pair<long long, double>>> seen;

    double Unit() override {
        if (next.empty()) return fallback;
        double r = next.front();
        next.pop_front();
        return r;
    }
    bool WantsTickets() const override { return true; }
    void Seen(const std::vector<std::pair<long long, double>>& tickets) override { seen.push_back(tickets); }
};

inline const Catalogue& ShippedCatalogue() {
    static const Catalogue catalogue = CatalogueLoader::Load(CatalogueLoader::DefaultFolder()).catalogue;
    return catalogue;
}

struct RewardsFixture : records_testing::RecordsFixture {
    explicit RewardsFixture(std::filesystem::path dir = {}, Catalogue c = ShippedCatalogue())
        : RecordsFixture(std::move(dir)), definitions(std::move(c)) {
        // The records cap pieces by the same catalogue.
        for (auto& d : definitions.frontDeckService.records()) catalogue->fronts[int(d.Deck)] = d.ToUnlock;
        for (auto& d : definitions.backDeckService.records()) catalogue->backs[int(d.Deck)] = d.ToUnlock;
        for (auto& l : definitions.gameLevel.records())
            catalogue->levels[int(l.GameLevel)] = l.PuzzleToUnlock;
    }

    // A signed-in player with the default records who owns character 110 (level 1); a new service.
    void Start() {
        OpenGate();
        LoadDefaults();
        profile->GetTruqueiro(RadivuririEnum::player110).SetAvailable(1);
        Drain();
        MakeService();
    }
    void MakeService() {
        auto scripted = std::make_unique<ScriptedDraws>();
        draws = scripted.get();
        service = std::make_unique<RewardService>(*profile, definitions, std::move(scripted));
    }

    // One collect of a source paid once.
    bool Grant(const std::function<void()>& grants, const std::string& key = "Test") {
        return service->Collect(RewardSource::Once(key + "/" + std::to_string(++collects), nullptr), grants);
    }

    Catalogue definitions;
    ScriptedDraws* draws = nullptr;
    std::unique_ptr<RewardService> service;
    int collects = 0;
};

}  // namespace rewards_testing
