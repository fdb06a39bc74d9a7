#pragma once
#include <filesystem>

#include "platform/engine/Component.h"
#include "playerdata/catalogue/Catalogue.h"
#include "playerdata/catalogue/CatalogueLoader.h"

// The catalogue's holder: every screen and the reward code reach the lookup services through
// Instance. The newest holder wins: one that wakes while another is current destroys the older
// one's object, and the current one survives scene changes. Read-only once loaded.
class DefinitionsController : public platform::engine::Component, public Catalogue {
  public:
    // Null when no holder is awake in the current world.
    static DefinitionsController* Instance();

    // Loaded when the holder wakes; empty leaves the services as they were set.
    std::filesystem::path folder = CatalogueLoader::DefaultFolder();

    void Awake() override;
    void OnDestroy() override;
};
