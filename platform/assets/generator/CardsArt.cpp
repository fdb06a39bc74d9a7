// Placeholder faces and backs of the catalogue's card decks beyond deck 0, each in a colour of its
// own, so a player's equipped decks show at the table.
#include <string>

#include "Canvas.h"
#include "Generator.h"

namespace {

using namespace assetgen;

// Decks are numbered from 1 to this value inclusive.
constexpr int kDecks = 6;
constexpr int kW = 180, kH = 270;
// Indexed by the card number used in the file names, 1 to 10, so slot 0 is a filler: number 1
// shows "4" and number 10 shows "3".
const char* const kRanks[] = {"", "4", "5", "6", "7", "Q", "J", "K", "A", "2", "3"};
// The order matters: DrawFace inks even indexes red and odd ones black.
const char* const kSuits[] = {"♦", "♠", "♥", "♣"};

float DeckHue(int deck) {
    // Steps of 57 degrees keep neighbouring decks apart: deck 1 gets 77, deck 2 gets 134, and deck
    // 6 wraps from 362 to 2.
    return static_cast<float>((deck * 57 + 20) % 360);
}

void DrawFace(Canvas& c, int deck, int number, int suit) {
    Rgba frame = Hsv(DeckHue(deck), 0.6f, 0.7f);
    Rgba paper = Mix({255, 255, 255, 255}, Hsv(DeckHue(deck), 0.25f, 1), 0.35f);
    Rgba ink = suit % 2 == 0 ? Rgba{200, 30, 40, 255} : Rgba{25, 25, 35, 255};
    // Painted back to front: the paper is inset by 6 pixels, which leaves the frame visible as a
    // border.
    c.FillRoundRect(0, 0, kW, kH, 16, frame);
    c.FillRoundRect(6, 6, kW - 12, kH - 12, 12, paper);
    c.Text(kRanks[number], 36, ink, 26, 30, true);
    c.Text(kSuits[suit], 28, ink, 26, 64);
    c.Text(kRanks[number], 36, ink, kW - 26, kH - 30, true);
    c.Text(kSuits[suit], 28, ink, kW - 26, kH - 64);
    // The disc must come before the large suit symbol, or it would cover it.
    c.FillCircle(kW / 2.0f, kH / 2.0f, 58, Mix(paper, frame, 0.25f));
    c.Text(kSuits[suit], 100, ink, kW / 2.0f, kH / 2.0f);
}

void DrawBack(Canvas& c, int deck) {
    float hue = DeckHue(deck);
    c.FillRoundRect(0, 0, kW, kH, 16, {150, 150, 150, 255});
    c.FillRoundRect(2, 2, kW - 4, kH - 4, 14, Hsv(hue, 0.7f, 0.45f));
    c.FillRoundRect(12, 12, kW - 24, kH - 24, 10, {235, 235, 235, 255});
    c.FillRoundRect(16, 16, kW - 32, kH - 32, 8, Hsv(hue, 0.65f, 0.6f));
    // A checkerboard of 18-pixel tiles; adding the deck number to the parity swaps the filled
    // squares between odd and even decks.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 5; ++x)
            if ((x + y + deck) % 2 == 0)
                c.FillRoundRect(24 + x * 27.0f, 26 + y * 32.0f, 18, 18, 4, Hsv(hue, 0.5f, 0.8f));
    // Covers the middle of the pattern so the deck number stands on a plain ground.
    c.FillCircle(kW / 2.0f, kH / 2.0f, 34, {235, 235, 235, 255});
    c.Text(std::to_string(deck), 40, Hsv(hue, 0.7f, 0.45f), kW / 2.0f, kH / 2.0f, true);
}

void Make(Generator& g) {
    for (int deck = 1; deck <= kDecks; ++deck) {
        // The drawing lambdas refer to the loop variables, so they may run only during the Image
        // call. Each deck yields 40 faces and one back.
        std::string front = "Decks/Front/" + std::to_string(deck) + "/";
        for (int number = 1; number <= 10; ++number)
            for (int suit = 0; suit < 4; ++suit)
                g.Image(front + std::to_string(number) + "-" + std::to_string(suit) + ".png", kW, kH,
                        [&](Canvas& c) { DrawFace(c, deck, number, suit); });
        g.Image("Decks/Verse/verse-" + std::to_string(deck) + ".png", kW, kH,
                [&](Canvas& c) { DrawBack(c, deck); });
    }
}

// Initialising this constant registers Make during static initialisation; nothing else in this
// file calls it.
const bool registered = assetgen::RegisterArtSet("cards", "1", Make);

}  // namespace
