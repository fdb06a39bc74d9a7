// Writes the placeholder art and sounds into the build's resources folder, and copies the animation
// data there. Runs in every build: files that exist from the same generator version are skipped.
//   truco_assetgen OUT_DIR ANIM_DATA_DIR FONT_DIR
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Generator.h"
#include "Sounds.h"
#include "platform/audio/AudioClip.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// Bump when any drawing or sound changes, so old files are written again.
constexpr const char* kVersion = "2";

// The characters with figures: the bot, the ten playable ones, the boss.
std::vector<int> CharacterIds() {
    // This list drives both the figure images and the copied animation templates, so an id added
    // here gets both.
    std::vector<int> ids{100};
    // The bound is inclusive: 110, 120 and so on up to 210.
    for (int id = 110; id <= 210; id += 10) ids.push_back(id);
    ids.push_back(1000);
    return ids;
}

// The position in this list sets the backdrop's hue in GenerateArt, so inserting a name recolours
// the levels after it. The hue step there divides by 21, the length of this list.
const char* const kLevels[] = {"salloon",    "bar",     "home",    "school",  "park",        "circus",
                               "facade",     "balcony", "stadium", "octagon", "slum",        "grassfield",
                               "florest",    "beach",   "ocean",   "desert",  "darkflorest", "dungeon",
                               "laboratory", "matrix",  "moon"};

// Each name is both the file name and the input of SynthesiseEffect, which picks the sound by
// substrings of it. Renaming an entry can therefore change how it sounds.
const char* const kSounds[] = {"Audiobrand_varnel",
                               "Audiobrand_feltro",
                               "Token_beggin_receive",
                               "Token_end_receive",
                               "Token_season_up",
                               "Trophy_beggin_receive",
                               "Trophy_end_receive",
                               "Trophy_points_up",
                               "Mission_receive",
                               "Mission_complete",
                               "User_receive",
                               "User_up",
                               "Truqueiro_receive",
                               "Truqueiro_points_up",
                               "Beans_on_buy",
                               "Beans_on_receive",
                               "Coins_on_receive",
                               "Coins_on_buy",
                               "Lootbox_box_beggin",
                               "Lootbox_box_end",
                               "Lootbox_box_end_cut",
                               "Lootbox_deck_start",
                               "Lootbox_deck_end",
                               "Lootbox_next_item",
                               "Lootbox_woosh",
                               "Currency_spent",
                               "Unlock_truqueiro",
                               "Rewarded",
                               "Type_text",
                               "Bought_season",
                               "Bought_clube",
                               "Button_click_in",
                               "Button_click_out",
                               "Truqueiro_equip",
                               "Button_deny",
                               "Button_ok",
                               "Truco_play_button",
                               "Options_blip_positive",
                               "Options_blip_negative",
                               "Game_lobby_beggin",
                               "Game_lobby_all_found",
                               "Game_timer_ticks",
                               "Game_start",
                               "Game_turn_win",
                               "Game_turn_loss",
                               "Game_turn_draw",
                               "Game_round_win",
                               "Game_round_loss",
                               "Game_impact_punch",
                               "Game_impact_glass",
                               "Game_cheer_bad_move",
                               "Game_cheer_good_move",
                               "Game_turn_out",
                               "Card_deal",
                               "Card_shuffle",
                               "Rudured_angry",
                               "Rudured_happy",
                               "Rudured_mockery",
                               "Rudured_sad",
                               "Rudured_thumbs",
                               "Fire_extinguish",
                               "Thunder"};

// Sounds played from a set of clips: members "_1".."_N" beside the plain name.
struct SoundSet {
    // Given without the number suffix; the plain name is also listed in kSounds, which produces
    // the unnumbered file.
    const char* name;
    // The numbered files run from 1 to this count, inclusive.
    int members;
};
// The ticks need only two members, since their pitch alternates between two values.
const SoundSet kSoundSets[] = {
    {"Mission_receive", 3},      {"User_receive", 3}, {"Truqueiro_receive", 3}, {"Game_cheer_bad_move", 3},
    {"Game_cheer_good_move", 3}, {"Card_deal", 3},    {"Game_timer_ticks", 2}};

// SynthesiseMusic looks for "Loss" to lower the melody and for "Game", with a capital, to quicken
// the beat. Of these names only "Game_01" gets the quicker one.
const char* const kMusic[] = {
    "Menu",   "Win_game", "Loss_game_intro", "Loss_game_loop", "Lobby_waiting_normal", "Lobby_waiting_event",
    "Game_01"};

struct Icon {
    const char* name;
    const char* label;
    // In degrees around the colour wheel, as passed to Hsv.
    float hue;
};
const Icon kIcons[] = {{"coin", "$", 45},    {"bean", "F", 110}, {"trophy", "T", 50}, {"token", "XP", 200},
                       {"lock", "L", 0},     {"star", "★", 55},  {"chest", "B", 25},  {"gift", "G", 320},
                       {"ticket", "P", 280}, {"clock", "C", 190}};

const Rgba kWhite{255, 255, 255, 255};
const Rgba kInk{30, 30, 36, 255};
const Rgba kRed{200, 30, 40, 255};

// Card faces: rank labels of the numbers 1..10 (four to three) and the suits 0..3.
const char* const kRanks[] = {"", "4", "5", "6", "7", "Q", "J", "K", "A", "2", "3"};
// Even indexes are the red suits and odd ones the dark suits; DrawCard relies on this order for
// its ink.
const char* const kSuits[] = {"♦", "♠", "♥", "♣"};

// Expects a 180 by 270 canvas, a number from 1 to 10 and a suit from 0 to 3. Both index the label
// tables without a check.
void DrawCard(Canvas& c, int number, int suit) {
    Rgba ink = suit % 2 == 0 ? kRed : kInk;
    c.FillRoundRect(0, 0, 180, 270, 16, {150, 150, 150, 255});
    c.FillRoundRect(2, 2, 176, 266, 14, kWhite);
    c.Text(kRanks[number], 36, ink, 24, 28, true);
    c.Text(kSuits[suit], 28, ink, 24, 62);
    // The lower corner mirrors the upper one in position: 180 - 24 is 156 and 270 - 28 is 242. The
    // text itself stays upright.
    c.Text(kRanks[number], 36, ink, 156, 242, true);
    c.Text(kSuits[suit], 28, ink, 156, 208);
    c.Text(kSuits[suit], 110, ink, 90, 135);
}

void DrawBack(Canvas& c) {
    c.FillRoundRect(0, 0, 180, 270, 16, {150, 150, 150, 255});
    c.FillRoundRect(2, 2, 176, 266, 14, {28, 60, 140, 255});
    c.FillRoundRect(12, 12, 156, 246, 10, {230, 230, 240, 255});
    c.FillRoundRect(16, 16, 148, 238, 8, {40, 80, 170, 255});
    // Four columns at x 34 to 145 and six rows at y 40 to 230 keep the dots inside the inner
    // panel.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x) c.FillCircle(34 + x * 37.0f, 40 + y * 38.0f, 9, {70, 110, 200, 255});
    // Drawn after the dots so that it hides those behind the emblem.
    c.FillCircle(90, 135, 34, {230, 230, 240, 255});
    c.Text("T", 44, {40, 80, 170, 255}, 90, 135, true);
}

// One image of a figure, drawn at its own size. The tables below list the parts, GenerateArt
// builds the file names from them and DrawPart chooses the shape from the suffix.
struct Part {
    // Follows "Front" or "Back" in the file name, and also selects the drawing in DrawPart.
    const char* suffix;
    int w, h;
    bool face;  // drawn only seen from the front
};

const Part kHeadParts[] = {{"_Head", 110, 110, false},          {"_Right_Eyebrow", 30, 10, true},
                           {"_Right_Eye_Opened", 24, 24, true}, {"_Right_Eye_Closed", 24, 8, true},
                           {"_Left_Eye_Opened", 24, 24, true},  {"_Left_Eye_Closed", 24, 8, true},
                           {"_Right_Pupil", 10, 10, true},      {"_Left_Eyebrow", 30, 10, true},
                           {"_Left_Pupil", 10, 10, true},       {"_Mouth_Closed", 34, 10, true},
                           {"_Mouth_Opened", 34, 20, true}};
// These are drawn for both sides; GenerateArt does not test `face` for this table.
const Part kBodyParts[] = {{"_Torso", 100, 120, false},         {"_Right_Upper_Arm", 28, 64, false},
                           {"_Right_Lower_Arm", 24, 58, false}, {"_Right_Hand", 28, 28, false},
                           {"_Hand_Finger", 12, 20, false},     {"_Left_Upper_Arm", 28, 64, false},
                           {"_Left_Lower_Arm", 24, 58, false},  {"_Left_Hand", 28, 28, false},
                           {"_Right_Upper_Leg", 32, 68, false}, {"_Right_Lower_Leg", 28, 62, false},
                           {"_Right_Feet", 42, 20, false},      {"_Left_Upper_Leg", 32, 68, false},
                           {"_Left_Lower_Leg", 28, 62, false},  {"_Left_Feet", 42, 20, false}};

bool Ends(const std::string& s, const char* tail) {
    std::string t(tail);
    // The size test must come first: "_Head" is shorter than "_Eyebrow", and the unsigned
    // subtraction would wrap to a huge position.
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// Left and right parts share one drawing because the tests look at the end of the suffix. A new
// suffix that matches no test falls through to the limb shape at the bottom.
void DrawPart(Canvas& c, const Part& part, int id, bool front) {
    std::string s = part.suffix;
    // Gives each character its own colour. For id 110, 4070 % 360 is 110; as the ids are multiples
    // of ten, the result equals id % 360, so neighbours lie 10 degrees apart.
    float hue = static_cast<float>((id * 37) % 360);
    Rgba main = Hsv(hue, 0.65f, 0.85f), dark = Hsv(hue, 0.7f, 0.45f);
    // Hair takes the opposite side of the colour wheel. The sum can pass 360, as with 390 for id
    // 210.
    Rgba skin{240, 200, 160, 255}, hair = Hsv(hue + 180, 0.5f, 0.35f);
    float w = static_cast<float>(part.w), h = static_cast<float>(part.h);
    if (s == "_Head") {
        // From behind the whole head is hair; from the front it is skin, with a band of hair added
        // on top.
        c.FillCircle(w / 2, h / 2, w / 2 - 1, front ? skin : hair);
        if (front) c.FillRoundRect(10, 4, w - 20, 22, 10, hair);
    } else if (s == "_Torso") {
        // No number on the shirt: the figure is drawn mirrored on the left places, and the figure
        // writes its number itself.
        c.FillRoundRect(0, 0, w, h, 18, main);
    } else if (Ends(s, "_Eyebrow") || Ends(s, "_Eye_Closed")) {
        c.FillRoundRect(0, 0, w, h, h / 2, kInk);
    } else if (Ends(s, "_Eye_Opened")) {
        c.FillCircle(w / 2, h / 2, w / 2 - 1, kInk);
        // The white disc is 2 pixels smaller in radius, which leaves an ink ring around the eye.
        c.FillCircle(w / 2, h / 2, w / 2 - 3, kWhite);
    } else if (Ends(s, "_Pupil")) {
        c.FillCircle(w / 2, h / 2, w / 2 - 0.5f, kInk);
    } else if (Ends(s, "_Mouth_Closed")) {
        c.FillRoundRect(0, 0, w, h, h / 2, {150, 30, 40, 255});
    } else if (Ends(s, "_Mouth_Opened")) {
        c.FillEllipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1, {120, 20, 30, 255});
    } else if (Ends(s, "_Hand") || Ends(s, "_Finger")) {
        // Half the shorter side as radius gives a capsule, or a circle for the 28 by 28 hands.
        c.FillRoundRect(0, 0, w, h, std::min(w, h) / 2, skin);
    } else if (Ends(s, "_Feet")) {
        c.FillRoundRect(0, 0, w, h, h / 2, kInk);
    } else {
        // Legs use the dark shade; arms are what remains and take the torso's colour.
        c.FillRoundRect(0, 0, w, h, std::min(w, h) / 2, Ends(s, "_Leg") ? dark : main);
    }
}

// Many of the drawing lambdas here hold loop variables by reference, so they must run before the
// Image call returns and cannot be stored for later.
void GenerateArt(Generator& g) {
    // Forty faces, named number first: "1-0.png" to "10-3.png".
    for (int number = 1; number <= 10; ++number)
        for (int suit = 0; suit < 4; ++suit)
            g.Image("Decks/Front/0/" + std::to_string(number) + "-" + std::to_string(suit) + ".png", 180, 270,
                    [&](Canvas& c) { DrawCard(c, number, suit); });
    g.Image("Decks/Verse/verse-0.png", 180, 270, DrawBack);
    g.Image("Decks/Deck/deck-0.png", 196, 286, [](Canvas& c) {
        // The cards are offset by 8 pixels each, which is why the canvas is 196 by 286 rather than
        // 180 by 270. Counting down draws the rearmost card first and leaves the one at the top
        // left in front.
        for (int k = 2; k >= 0; --k) {
            c.FillRoundRect(k * 8.0f, k * 8.0f, 180, 270, 16, {150, 150, 150, 255});
            c.FillRoundRect(k * 8.0f + 2, k * 8.0f + 2, 176, 266, 14, {28, 60, 140, 255});
        }
        // Only the front card gets the pattern, as the others show just their edges.
        c.FillRoundRect(12, 12, 156, 246, 10, {230, 230, 240, 255});
        c.FillRoundRect(16, 16, 148, 238, 8, {40, 80, 170, 255});
        c.Text("T", 60, {230, 230, 240, 255}, 90, 135, true);
    });

    // Each character gets 40 images: 11 head parts from the front, only the head itself from the
    // back, and 14 body parts for each side. One path is
    // "Players/Player_110/Head_1/Front_Mouth_Closed.png".
    for (int id : CharacterIds()) {
        std::string base = "Players/Player_" + std::to_string(id) + "/";
        for (bool front : {true, false}) {
            std::string dir = front ? "Front" : "Back";
            for (auto& p : kHeadParts)
                if (front || !p.face)
                    g.Image(base + "Head_1/" + dir + p.suffix + ".png", p.w, p.h,
                            [&](Canvas& c) { DrawPart(c, p, id, front); });
            for (auto& p : kBodyParts)
                g.Image(base + "Body_1/" + dir + p.suffix + ".png", p.w, p.h,
                        [&](Canvas& c) { DrawPart(c, p, id, front); });
        }
    }

    int index = 0;
    for (const char* level : kLevels) {
        // Spreads the 21 levels evenly round the colour wheel, about 17 degrees apart, starting at
        // 0.
        float hue = index++ * 360.0f / 21;
        g.Image(std::string("Levels/level-") + level + ".png", 360, 640, [&](Canvas& c) {
            c.VerticalGradient(Hsv(hue, 0.35f, 0.9f), Hsv(hue + 20, 0.6f, 0.35f));
            // Reaches past the left, right and bottom of the 360 by 640 canvas, so those edges
            // fall outside the picture.
            c.FillRoundRect(-20, 420, 400, 260, 40, Hsv(hue + 40, 0.45f, 0.3f));
            c.FillRoundRect(30, 470, 300, 120, 50, {30, 110, 60, 255});
        });
    }

    for (int n = 0; n < 12; ++n)
        g.Image("Avatars/avatar-" + std::to_string(n) + ".png", 128, 128, [&](Canvas& c) {
            // Twelve avatars at 30 degrees each go once round the colour wheel.
            c.FillCircle(64, 64, 63, Hsv(n * 30.0f, 0.55f, 0.85f));
            c.FillCircle(64, 50, 22, {250, 230, 210, 255});
            c.FillEllipse(64, 112, 40, 30, {250, 230, 210, 255});
            c.Text(std::to_string(n), 22, kInk, 64, 50, true);
        });
    for (int n = 0; n < 10; ++n)
        g.Image("Badges/badge-" + std::to_string(n) + ".png", 96, 96, [&](Canvas& c) {
            // Ten badges are 36 degrees apart, starting at 15. The lighter shape that follows is
            // inset by 6, leaving this one as a border.
            c.FillRoundRect(8, 4, 80, 88, 24, Hsv(n * 36.0f + 15, 0.7f, 0.6f));
            c.FillRoundRect(14, 10, 68, 76, 20, Hsv(n * 36.0f + 15, 0.5f, 0.9f));
            c.Text("★", 30, kWhite, 48, 38);
            c.Text(std::to_string(n), 20, kInk, 48, 68, true);
        });
    for (auto& icon : kIcons)
        g.Image(std::string("Icons/") + icon.name + ".png", 64, 64, [&](Canvas& c) {
            // The stronger colour stays visible as a ring 5 pixels wide.
            c.FillCircle(32, 32, 31, Hsv(icon.hue, 0.75f, 0.9f));
            c.FillCircle(32, 32, 26, Hsv(icon.hue, 0.55f, 1.0f));
            c.Text(icon.label, 26, kInk, 32, 32, true);
        });
}

void GenerateSounds(Generator& g) {
    for (const char* name : kSounds) {
        std::string n = name;
        // Generator receives a function rather than finished samples, so nothing is synthesised
        // unless it makes the call. The captures are by reference, so that call has to happen
        // before Sound returns.
        g.Sound("Sounds/" + n + ".wav", [&] { return SynthesiseEffect(n, 0); });
    }
    for (auto& set : kSoundSets)
        for (int k = 1; k <= set.members; ++k) {
            // The name is passed on without its number, so all members share one hash and differ
            // only by variant. Member 1 uses variant 0 and so has the same samples as the plain
            // file.
            std::string n = set.name;
            g.Sound("Sounds/" + n + "_" + std::to_string(k) + ".wav",
                    [&] { return SynthesiseEffect(n, k - 1); });
        }
    for (const char* name : kMusic) {
        std::string n = name;
        g.Sound("Music/" + n + ".wav", [&] { return SynthesiseMusic(n); });
    }
}

// Animation data: data/anim/<path>.json becomes the resource <path>; the figure templates under
// Figure/ become every character's "Players/Player_<id>/Animations/<name>".
void CopyAnimationData(Generator& g, const fs::path& animDir) {
    std::error_code ec;
    // A missing folder is not an error: the step is left out and no failure is counted.
    if (!fs::is_directory(animDir, ec)) return;
    for (auto& entry : fs::recursive_directory_iterator(animDir, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        // The generic form uses forward slashes on every platform, which the "Figure/" test below
        // depends on.
        std::string rel = fs::relative(entry.path(), animDir, ec).generic_string();
        // With a start position of 0, rfind only tests whether the path begins with this text.
        if (rel.rfind("Figure/", 0) == 0) {
            // Only the file name is kept, so folders below Figure/ are flattened, and two
            // templates with the same name would share one target. Figure/a/Walk.json, for
            // example, goes to Players/Player_100/Animations/Walk.json and likewise for the other
            // ids.
            for (int id : CharacterIds())
                g.Copy(entry.path(), "Players/Player_" + std::to_string(id) + "/Animations/" +
                                         entry.path().filename().string());
        } else {
            g.Copy(entry.path(), rel);
        }
    }
}

}  // namespace

// Returns 2 for a wrong argument count, 1 when the setup or any file fails, and 0 on success, so a
// build step can stop on a failure.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s OUT_DIR ANIM_DATA_DIR FONT_DIR\n", argv[0]);
        return 2;
    }
    fs::path out = argv[1];
    fs::path stamp = out / ".placeholders";
    std::string previous;
    // Without a stamp, `previous` stays empty and cannot equal the version, so a first run asks
    // for a full rewrite.
    if (std::ifstream in(stamp); in) std::getline(in, previous);
    std::string version = kVersion;
    // The generator's own version comes first, then each registered set as " name:version", for
    // example " waiting:2". Only one line is read back, so names and versions must not contain a
    // line break.
    for (const auto& set : ArtSets()) version += std::string(" ") + set.name + ":" + set.version;
    // There is one flag for the whole run: a change in a single set's version, or in which sets
    // are registered, turns it on for everything.
    bool rewrite = previous != version;

    if (TTF_Init() != 0) {
        std::fprintf(stderr, "assetgen: SDL_ttf: %s\n", TTF_GetError());
        return 1;
    }
    fs::path fonts = argv[3];
    Canvas::SetFontFiles(fonts / "DejaVuSans.ttf", fonts / "DejaVuSans-Bold.ttf");
    // Tested before any drawing starts, so a wrong font folder stops the run before any file is
    // produced.
    if (!fs::exists(fonts / "DejaVuSans.ttf")) {
        std::fprintf(stderr, "assetgen: DejaVuSans.ttf not found in %s\n", argv[3]);
        return 1;
    }

    Generator g(out, rewrite);
    // The animation data folder is data/anim: its parent is the data folder.
    fs::path anim = fs::path(argv[2]).lexically_normal();
    // A path with a trailing slash has no file name: "data/anim/" first becomes "data/anim" here,
    // so that the next parent_path gives "data" and not "data/anim".
    if (!anim.has_filename()) anim = anim.parent_path();
    // Has to come before the art sets run, since they receive this same Generator.
    g.SetDataDir(anim.parent_path());
    GenerateArt(g);
    GenerateSounds(g);
    for (const auto& set : ArtSets()) set.make(g);
    CopyAnimationData(g, argv[2]);
    // SDL_ttf fonts must be closed while the library is still initialised, so this precedes
    // TTF_Quit.
    Canvas::CloseFonts();
    TTF_Quit();
    // Leaving here keeps the old stamp. If the version had changed, the next run still sees the
    // difference and asks for the rewrite again.
    if (g.failed_ > 0) {
        std::fprintf(stderr, "assetgen: %d files could not be written\n", g.failed_);
        return 1;
    }
    std::error_code ec;
    fs::create_directories(out, ec);
    // Written last, once every step has finished without a counted failure, so the stamp never
    // names a version whose run reported failed files.
    std::ofstream(stamp) << version << "\n";
    // Prints nothing when all files were up to date, which keeps repeated builds quiet.
    if (g.written_ > 0) std::printf("assetgen: %d files written, %d up to date\n", g.written_, g.skipped_);
    return 0;
}
