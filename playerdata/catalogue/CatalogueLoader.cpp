/*
 * Builds the catalogue from a folder with one JSON file per kind of record. Load calls LoadKind
 * for most files: it takes the "records" list through ReadList and gives each entry its own Fields
 * reader, which the Read overload for that record type uses to fill the record. Fields checks the
 * values and reports the first problem it meets; a failed record is left out and the rest still
 * load. Voices take their own path through LoadVoices, because their profiles are found by
 * position. Errors and warnings gather in one Result, in load order, and are logged once every
 * file has been tried.
 */
#include "playerdata/catalogue/CatalogueLoader.h"

#include <fmt/format.h>

#include <cctype>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "platform/engine/Enum.h"
#include "platform/engine/Log.h"

#ifndef TRUCO_CATALOGUE_DIR
// The build can define another folder. This default is relative, so it depends on the working
// directory of the process.
#define TRUCO_CATALOGUE_DIR "data/catalogue"
#endif

using nlohmann::json;

namespace {

// Ceilings for one text, in bytes, and for one list inside a record. The number of records in a
// file is not held to kMaxList.
constexpr std::size_t kMaxText = 2000;
constexpr std::size_t kMaxList = 1000;

// A resource path: relative, inside the resources, of plain characters.
bool SafeResourcePath(const std::string& path) {
    // An empty path means no picture. It must pass, because Picture also checks the empty text it
    // gets for a missing field.
    if (path.empty()) return true;
    if (path.size() > 260 || path.front() == '/') return false;
    // The character is unsigned because isalnum is undefined for negative values. Backslashes and
    // colons are refused here too.
    for (unsigned char c : path)
        if (!(std::isalnum(c) || c == '/' || c == '_' || c == '-' || c == '.' || c == ' ')) return false;
    std::istringstream parts(path);
    // Dots are allowed as characters, so parent steps are caught part by part: "ui/../x" fails on
    // "..", and "ui//x" on its empty part.
    for (std::string part; std::getline(parts, part, '/');)
        if (part.empty() || part == "." || part == "..") return false;
    return true;
}

// Takes only the form with six digits: "#FFAA00" passes, while "#FA0" and a colour with an alpha
// pair do not.
bool HexColour(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return false;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

// Reads the fields of one record; the first problem marks the record as failed. Missing fields
// keep their defaults, except the key.
class Fields {
  public:
    // The node and the error list are held by reference and must outlive the reader. For a node
    // that is not an object, Find gives null for every field, so the later reads return defaults
    // and add no further errors.
    Fields(const json& node, std::string where, std::vector<std::string>& errors)
        : node_(node), where_(std::move(where)), errors_(errors) {
        if (!node_.is_object()) Fail("is not an object");
    }
    bool failed() const { return failed_; }

    // Reads an enum value given by name or by number. A missing key, or one that does not convert,
    // fails the record; the E{} returned then is only a filler, since failed records are dropped
    // by LoadKind.
    template <class E>
    E Key(const char* name) {
        const json* v = Find(name);
        if (!v) {
            Fail(fmt::format("has no {}", name));
            return E{};
        }
        if (v->is_string()) {
            if (auto e = platform::engine::EnumFromName<E>(v->get<std::string>())) return *e;
        } else if (v->is_number_integer()) {
            auto n = v->get<long long>();
            // The whole 16-bit range is accepted, so a new picture number needs no change to the
            // enum.
            if constexpr (std::is_same_v<E, AvatarImages>) {
                // Avatar pictures are numbered, not named.
                if (n >= std::numeric_limits<std::int16_t>::min() &&
                    n <= std::numeric_limits<std::int16_t>::max())
                    return static_cast<E>(n);
            } else if (auto e = platform::engine::EnumFromInt<E>(n)) {
                return *e;
            }
        }
        Fail(
            fmt::format("{} {} is not a {}", name, v->dump(), platform::engine::EnumTableOf<E>().TypeName()));
        return E{};
    }

    std::string Text(const char* name) {
        const json* v = Find(name);
        if (!v) return {};
        // The size is in bytes, so an accented letter counts as two. A text over the ceiling gets
        // the same message as a value of the wrong type.
        if (!v->is_string() || v->get_ref<const std::string&>().size() > kMaxText) {
            Fail(fmt::format("{} is not a text", name));
            return {};
        }
        return v->get<std::string>();
    }
    std::string Picture(const char* name) {
        // If Text has already failed it returns an empty string, which passes the path check, so
        // the first message stands.
        auto path = Text(name);
        if (!SafeResourcePath(path)) Fail(fmt::format("{} \"{}\" is not a resource path", name, path));
        return path;
    }
    std::vector<std::string> Texts(const char* name) {
        return List<std::string>(name, [&](const json& e) {
            return e.is_string() && e.get_ref<const std::string&>().size() <= kMaxText;
        });
    }
    std::vector<std::string> Pictures(const char* name) {
        return List<std::string>(
            name, [](const json& e) { return e.is_string() && SafeResourcePath(e.get<std::string>()); });
    }
    // Each entry has to be a "#RRGGBB" string; one that is not fails the record.
    std::vector<std::string> Colours(const char* name) {
        return List<std::string>(
            name, [](const json& e) { return e.is_string() && HexColour(e.get<std::string>()); });
    }
    // A missing field gives 0 without being held against `min`; the bound applies only to a value
    // that is present.
    std::int32_t Int(const char* name, std::int32_t min = 0) {
        const json* v = Find(name);
        if (!v) return 0;
        if (!InRange(*v, min)) {
            Fail(fmt::format("{} {} is not a whole number from {}", name, v->dump(), min));
            return 0;
        }
        return v->get<std::int32_t>();
    }
    std::vector<std::int32_t> Ints(const char* name) {
        return List<std::int32_t>(name, [](const json& e) { return InRange(e, 0); });
    }
    bool Bool(const char* name) {
        const json* v = Find(name);
        if (!v) return false;
        if (!v->is_boolean()) {
            Fail(fmt::format("{} is not true or false", name));
            return false;
        }
        return v->get<bool>();
    }
    // An explicit null counts as missing. The pointer leads into the parsed JSON and is valid only
    // as long as that is kept unchanged.
    const json* Find(const char* name) const {
        if (!node_.is_object()) return nullptr;
        auto it = node_.find(name);
        return it == node_.end() || it->is_null() ? nullptr : &*it;
    }
    // Only the first problem is reported, so a fault that follows from an earlier one does not add
    // noise. Reading goes on after it, and the caller has to ask failed() before using the record.
    void Fail(const std::string& why) {
        if (!failed_) errors_.push_back(fmt::format("{} {}", where_, why));
        failed_ = true;
    }

  private:
    // Compared as 64-bit before any narrowing, so 2147483648 is refused rather than wrapped. A
    // number written as 2.0 is a floating-point value in JSON terms here and is refused as well.
    static bool InRange(const json& v, long long min) {
        return v.is_number_integer() && v.get<long long>() >= min &&
               v.get<long long>() <= std::numeric_limits<std::int32_t>::max();
    }
    // Shared by the list readers; `check` must ensure that the entry converts to T. One bad entry
    // discards the whole list and fails the record, so that positions never shift against a
    // parallel list. A missing list is simply empty.
    template <class T, class Check>
    std::vector<T> List(const char* name, Check check) {
        const json* v = Find(name);
        if (!v) return {};
        if (!v->is_array() || v->size() > kMaxList) {
            Fail(fmt::format("{} is not a list", name));
            return {};
        }
        std::vector<T> out;
        for (const auto& e : *v) {
            if (!check(e)) {
                Fail(fmt::format("{} holds a bad entry {}", name, e.dump()));
                return {};
            }
            out.push_back(e.get<T>());
        }
        return out;
    }

    const json& node_;
    std::string where_;
    std::vector<std::string>& errors_;
    bool failed_ = false;
};

// The Read overloads map JSON fields to record members, and LoadKind picks one by the record type.
// Names must match exactly: an unknown field is ignored, so a misspelt optional one is treated as
// missing without a message.
void Read(Fields& f, CurrencyData& r) {
    r.Currency = f.Key<CurrenciesEnum>("Currency");
    r.Name = f.Text("Name");
    r.Desc = f.Text("Desc");
    r.Sprite = f.Pictures("Sprite");
}
void Read(Fields& f, ItensData& r) {
    r.Item = f.Key<Itens>("Item");
    r.Name = f.Text("Name");
    r.Description = f.Text("Description");
    r.Sprite = f.Picture("Sprite");
}
void Read(Fields& f, PlayerData& r) {
    r.Player = f.Key<RadivuririEnum>("Player");
    r.Name = f.Texts("Name");
    r.Desc = f.Text("Desc");
    r.Title = f.Text("Title");
    r.DescToUnlock = f.Text("DescToUnlock");
    // Key fails on a missing field, so these two optional enums are read only when present;
    // otherwise the record keeps its own default.
    if (f.Find("Rarity")) r.Rarity = f.Key<EnumRarity>("Rarity");
    if (f.Find("Gender")) r.Gender = f.Key<Gender>("Gender");
    r.UnlockSkinAtSeason = f.Ints("UnlockSkinAtSeason");
    r.Sprite = f.Pictures("Sprite");
    r.AvatarImage = f.Pictures("AvatarImage");
    r.PuzzleImage = f.Picture("PuzzleImage");
    r.PuzzleAmountNeeded = f.Int("PuzzleAmountNeeded");
    r.HasLootBox = f.Bool("HasLootBox");
    // Screens index a skin's name and picture together.
    if (r.Name.size() != r.Sprite.size()) f.Fail("has not one Name per Sprite");
}
void Read(Fields& f, BadgesData& r) {
    r.Badges = f.Key<Badges>("Badges");
    r.Name = f.Text("Name");
    r.Tier = f.Ints("Tier");
    r.Sprite = f.Picture("Sprite");
}
void Read(Fields& f, GameModeData& r) {
    r.GameMode = f.Key<GameMode>("GameMode");
    r.Name = f.Text("Name");
    r.Desc = f.Text("Desc");
    r.Sprite = f.Picture("Sprite");
}
void Read(Fields& f, AvatarImagesData& r) {
    r.Avatar = f.Key<AvatarImages>("Avatar");
    r.Description = f.Text("Description");
    r.Sprite = f.Picture("Sprite");
    r.itensRequired = f.Int("itensRequired");
    r.required = f.Int("required");
    r.availabled = f.Bool("availabled");
}
void Read(Fields& f, TrucoModeData& r) {
    r.TrucoMode = f.Key<TrucoMode>("TrucoMode");
    r.Name = f.Text("Name");
    r.Desc = f.Text("Desc");
    r.Sprite = f.Picture("Sprite");
}
void Read(Fields& f, GameLevelData& r) {
    r.GameLevel = f.Key<GameLevel>("GameLevel");
    r.Name = f.Text("Name");
    r.Desc = f.Text("Desc");
    r.Sprite = f.Picture("Sprite");
    r.SpriteSubIcon = f.Picture("SpriteSubIcon");
    r.SpritePuzzle = f.Picture("SpritePuzzle");
    r.PuzzleToUnlock = f.Int("PuzzleToUnlock");
}
void Read(Fields& f, FrontData& r) {
    r.Deck = f.Key<FrontCardEnum>("Deck");
    r.Name = f.Text("Name");
    r.ToUnlock = f.Int("ToUnlock");
    r.HasLootBox = f.Bool("HasLootBox");
    r.Image = f.Picture("Image");
    r.PuzzleIcon = f.Picture("PuzzleIcon");
}
void Read(Fields& f, BackData& r) {
    r.Deck = f.Key<BackCardEnum>("Deck");
    r.Name = f.Text("Name");
    r.Creator = f.Text("Creator");
    r.ToUnlock = f.Int("ToUnlock");
    r.HasLootBox = f.Bool("HasLootBox");
    r.Image = f.Picture("Image");
    r.PuzzleIcon = f.Picture("PuzzleIcon");
}
void Read(Fields& f, GradientNameData& r) {
    r.GradientName = f.Key<GradientName>("GradientName");
    r.ColorFree = f.Colours("ColorFree");
    r.ColorPremium = f.Colours("ColorPremium");
}
void Read(Fields& f, RarityData& r) {
    r.Name = f.Text("Name");
    r.Rarity = f.Key<EnumRarity>("Rarity");
    r.PatternSprite = f.Picture("PatternSprite");
    r.HeaderSprite = f.Picture("HeaderSprite");
}
void Read(Fields& f, AchievementStruct& r) {
    r.Achievement = f.Key<AchievementsEnum>("Achievement");
    r.Name = f.Text("Name");
    r.Desc = f.Text("Desc");
    r.ToUnlock = f.Ints("ToUnlock");
    r.Image = f.Pictures("Image");
    r.Available = f.Bool("Available");
    // Each threshold must be greater than the one before: 10, 50, 100 passes, while 10, 10, 50
    // fails at index 1. An empty list or a single tier has nothing to compare.
    for (std::size_t i = 1; i < r.ToUnlock.size(); ++i)
        if (r.ToUnlock[i] <= r.ToUnlock[i - 1]) f.Fail("has tier thresholds that do not rise");
    // Images pair with tiers by position, so three thresholds need three images. If either list
    // was bad it is empty by now, and the mismatch adds no second message.
    if (r.Image.size() != r.ToUnlock.size()) f.Fail("has not one Image per tier");
}
// The file's parsed JSON, or null with an error.
std::optional<json> ReadFile(const std::filesystem::path& file, std::vector<std::string>& errors) {
    // Opened as binary so that the bytes reach the parser without line-end translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back(fmt::format("{}: the file cannot be read", file.filename().string()));
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns parse exceptions off; a syntax error gives a discarded value, which
    // is tested next.
    auto parsed = json::parse(text.str(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        errors.push_back(fmt::format("{}: the file is not a JSON object", file.filename().string()));
        return std::nullopt;
    }
    return parsed;
}

// The named list of the file, or null with an error.
std::optional<json> ReadList(const std::filesystem::path& folder, const char* fileName, const char* list,
                             std::vector<std::string>& errors) {
    auto parsed = ReadFile(folder / fileName, errors);
    if (!parsed) return std::nullopt;
    auto it = parsed->find(list);
    if (it == parsed->end() || !it->is_array()) {
        errors.push_back(fmt::format("{}: no \"{}\" list", fileName, list));
        return std::nullopt;
    }
    // Moves the list out of the local document instead of copying it; the rest of the document is
    // dropped on return.
    return std::move(*it);
}

template <class Record>
ProfileService<Record> LoadKind(const std::filesystem::path& folder, const char* fileName,
                                CatalogueLoader::Result& result) {
    // An unreadable file or a missing list has already been reported, so this kind just gets an
    // empty service and the other files still load.
    auto parsed = ReadList(folder, fileName, "records", result.errors);
    if (!parsed) return {};
    const json& list = *parsed;
    std::vector<Record> records;
    std::set<long long> keys;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The message prefix counts records from 0, as in "badges.json record 0".
        Fields fields(list[i], fmt::format("{} record {}", fileName, i), result.errors);
        Record record;
        Read(fields, record);
        // Skipped before its key is noted, so a bad record does not make a later good one with the
        // same key look like a duplicate.
        if (fields.failed()) continue;
        // A repeated key is only a warning and the record is still added below. The set serves the
        // message alone and removes nothing.
        if (!keys.insert(platform::engine::EnumToInt(record.Key())).second)
            result.warnings.push_back(
                fmt::format("{} record {}: duplicate key, the first one serves", fileName, i));
        records.push_back(std::move(record));
    }
    return ProfileService<Record>(std::move(records));
}

TruqueiroVoiceService LoadVoices(const std::filesystem::path& folder, const char* fileName,
                                 CatalogueLoader::Result& result) {
    auto parsed = ReadList(folder, fileName, "profiles", result.errors);
    if (!parsed) return {};
    const json& list = *parsed;
    std::vector<VoiceProfileData> profiles;
    for (std::size_t i = 0; i < list.size(); ++i) {
        Fields profile(list[i], fmt::format("{} profile {}", fileName, i), result.errors);
        VoiceProfileData data;
        // Goes by the declared voice kinds rather than by the fields in the file, so a field with
        // any other name is ignored. A kind the profile leaves out gets no entry.
        for (const auto& kind : platform::engine::EnumTableOf<VoiceClip>().Declared()) {
            const json* node = profile.Find(kind.name.c_str());
            if (!node) continue;
            // The nested object has its own reader, so its message names the voice kind as well as
            // the profile.
            Fields lines(*node, fmt::format("{} profile {} {}", fileName, i, kind.name), result.errors);
            VoiceProfileData::Lines read{lines.Pictures("clips"), lines.Texts("texts")};
            // Clips and texts belong together by position: two clips with one text fail the kind.
            if (read.clips.size() != read.texts.size()) lines.Fail("has not one text per clip");
            if (lines.failed()) {
                // Marks the outer reader too, so a bad kind leaves two errors: one with the cause
                // and one for the profile. The remaining kinds are not read, because the whole
                // profile will be replaced by an empty one.
                profile.Fail("has a bad voice kind");
                break;
            }
            data.kinds[static_cast<VoiceClip>(kind.value)] = std::move(read);
        }
        // The array is indexed by position, so a bad profile keeps its place, empty.
        profiles.push_back(profile.failed() ? VoiceProfileData{} : std::move(data));
    }
    // Bad profiles count here, as they keep their place. Too short a list is an error, yet the
    // service is still built from what was read; profiles beyond kProfiles draw no message.
    if (profiles.size() < TruqueiroVoiceService::kProfiles)
        result.errors.push_back(fmt::format("{}: {} profiles, fewer than {}", fileName, profiles.size(),
                                            TruqueiroVoiceService::kProfiles));
    return TruqueiroVoiceService(std::move(profiles));
}

}  // namespace

std::filesystem::path CatalogueLoader::DefaultFolder() {
    return TRUCO_CATALOGUE_DIR;
}

CatalogueLoader::Result CatalogueLoader::Load(const std::filesystem::path& folder) {
    Result result;
    // The services are filled in place, and each load stands alone: a failure in one file leaves
    // the others untouched. The caller gets a catalogue even when there are errors, so it has to
    // look at result.errors to know whether it is complete.
    auto& c = result.catalogue;
    c.currencies = LoadKind<CurrencyData>(folder, "currencies.json", result);
    c.itens = LoadKind<ItensData>(folder, "itens.json", result);
    c.players = LoadKind<PlayerData>(folder, "players.json", result);
    c.badges = LoadKind<BadgesData>(folder, "badges.json", result);
    c.gameMode = LoadKind<GameModeData>(folder, "gamemodes.json", result);
    c.avatarImages = LoadKind<AvatarImagesData>(folder, "avatars.json", result);
    c.trucoMode = LoadKind<TrucoModeData>(folder, "trucomodes.json", result);
    c.gameLevel = LoadKind<GameLevelData>(folder, "gamelevels.json", result);
    c.frontDeckService = LoadKind<FrontData>(folder, "frontdecks.json", result);
    c.backDeckService = LoadKind<BackData>(folder, "backdecks.json", result);
    c.gradientNames = LoadKind<GradientNameData>(folder, "gradients.json", result);
    c.truqueiroVoices = LoadVoices(folder, "voices.json", result);
    c.rarity = LoadKind<RarityData>(folder, "rarities.json", result);
    c.achievementServices = LoadKind<AchievementStruct>(folder, "achievements.json", result);
    // Passed as an argument and not as the format string, because messages can quote JSON, whose
    // braces would be read as placeholders.
    for (const auto& e : result.errors) platform::engine::Log::Error("Catálogo: {}", e);
    for (const auto& w : result.warnings) platform::engine::Log::Warning("Catálogo: {}", w);
    return result;
}
