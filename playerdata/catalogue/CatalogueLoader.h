#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "playerdata/catalogue/Catalogue.h"

// Reads the catalogue from its folder of JSON files, one per kind, and validates every record. A
// missing or malformed file leaves its service empty (it answers placeholders); a record that fails
// validation is left out. Every problem is logged and listed, nothing throws.
class CatalogueLoader {
  public:
    struct Result {
        Catalogue catalogue;
        std::vector<std::string> errors;
        std::vector<std::string> warnings;  // duplicate keys: the first one serves
        bool ok() const { return errors.empty(); }
    };

    // The shipped catalogue's folder in the source tree.
    static std::filesystem::path DefaultFolder();

    static Result Load(const std::filesystem::path& folder);
};
