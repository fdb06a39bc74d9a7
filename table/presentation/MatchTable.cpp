/*
 * Answers what the engines and bots ask about the table: stake, score, tutorial, names and voice
 * lines. Each answer comes from a linked display, view or catalogue when there is one, and
 * otherwise from the table's own values. Attach keeps the stake and score current by listening to
 * the turn and game managers. The rest builds the seat figures and places dealt cards at their
 * hands.
 */
#include "table/presentation/MatchTable.h"

#include "match/engine/GameManager.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/TurnManager.h"
#include "match/rules/TrucoModeExtensions.h"
#include "platform/engine/GameObject.h"
#include "table/cards/TableCard.h"
#include "table/score/GameUI.h"
#include "table/seats/SeatCatalogue.h"
#include "table/seats/TrucoCharacter.h"
#include "table/tutorial/TutorialView.h"
#include "table/voices/VoiceService.h"

namespace Varnel::Games {

namespace {
// One drawing order for all hand cards, whatever their slot.
constexpr int kHandOrder = 23;

// Where each table position's figure stands, in world units from the table's centre.
constexpr std::array<platform::engine::Vector3, 4> kSeatPlaces{{
    {0, -6.2f, 0},
    {3.9f, 0.6f, 0},
    {0, 6.0f, 0},
    {-3.9f, 0.6f, 0},
}};
}  // namespace

int MatchTable::tento() const {
    // The display wins while it is set; the value kept by Attach's handlers answers only without
    // it.
    if (auto* ui = gameUI.Get()) return ui->tento;
    return _tento;
}

int MatchTable::lastPoint01() const {
    if (auto* ui = gameUI.Get()) return ui->lastPoint01;
    return _lastPoint01;
}

int MatchTable::lastPoint02() const {
    if (auto* ui = gameUI.Get()) return ui->lastPoint02;
    return _lastPoint02;
}

KindOfTutorial MatchTable::kindOfTutorial() const {
    // Read live: the tutorial ends (or is skipped) during the match.
    if (auto* view = tutorialView.Get()) return view->kindOfTutorial;
    return tutorial;
}

void MatchTable::CreateFigures() {
    for (int i = 0; i < 4; ++i) {
        // Positions already filled are skipped, so a repeated call builds no second figure.
        if (_figures[static_cast<size_t>(i)]) continue;
        // Object names count from 1 while indices count from 0: Player_1 has index 0.
        auto* figure = TrucoCharacter::Create("Player_" + std::to_string(i + 1), &gameObject());
        figure->transform().setLocalPosition(kSeatPlaces[static_cast<size_t>(i)]);
        figure->SetIndex(i);
        _figures[static_cast<size_t>(i)] = figure;
    }
}

void MatchTable::Attach(TurnManager& turn, GameManager& game) {
    // A second call would add every handler again, so only the first one subscribes.
    if (_attached) return;
    _attached = true;
    // The handler holds the table and the turn manager by address, so both must be alive whenever
    // the event fires.
    turn.OnTurnStarted.Add([this, t = &turn](const TurnManager::Seats&, const std::vector<CardData>&,
                                             NetTrucoPlayer*, GameTeam) {
        _mode = t->Mode;
        // Each new turn puts the stake back to the mode's normal value, 2 in MINEIRO and 1 in
        // PAULISTA_SUJO, whatever the last raise was.
        _tento = TrucoModeExtensions::GetValue(t->Mode, TurnPoints::NORMAL);
    });
    turn.OnRaiseTurnPoints.Add(
        [this, t = &turn](TurnPoints points) { _tento = TrucoModeExtensions::GetValue(t->Mode, points); });
    game.OnUpdatePoints.Add([this](int p1, int p2) {
        _lastPoint01 = p1;
        _lastPoint02 = p2;
    });
}

void MatchTable::AddCardObject(NetTrucoPlayer& seat, int slot, TableCard* card, bool fromRecovery) {
    if (slot < 0 || slot > 2) return;
    // The seat hears of an empty slot too: a null card is passed on, and only the drawing steps
    // are skipped.
    seat.AddCardObject(slot, card, fromRecovery);
    if (!card) return;
    card->SetContentVisible(false);
    card->SetSortingOrder(kHandOrder);
    // A seat whose character is missing or of another type still gets the card, only without a
    // hand anchor.
    if (auto* figure = dynamic_cast<TrucoCharacter*>(seat.Character())) {
        auto* anchor = figure->CardHand()[static_cast<size_t>(slot)];
        if (anchor) card->AttachTo(anchor->transform());
    }
    // Set after attaching, so the scale is 1 relative to the final parent.
    card->transform().setLocalScale({1, 1, 1});
}

std::string MatchTable::CharacterName(int characterId) const {
    return SeatCatalogue::Of(world()).CharacterName(characterId);
}

int MatchTable::GetVoiceAmount(int characterId, VoiceClip clip) const {
    if (voices) return voices->GetVoiceAmount(characterId, clip);
    return linesPerKind;
}

bool MatchTable::IsVoiceAvailable(int characterId, VoiceClip clip, int index) const {
    if (voices) return voices->IsVoiceAvailable(characterId, clip, index);
    // With three lines per kind, indices 0 to 2 are available.
    return index >= 0 && index < linesPerKind;
}

float MatchTable::GetClipLength(int voiceId, VoiceClip clip, int index) const {
    if (voices) {
        const float length = voices->GetClipLength(voiceId, clip, index);
        // A length of zero or less counts as unknown and becomes one second, so callers always get
        // a positive length.
        if (length > 0) return length;
    }
    return 1.0f;
}

std::string MatchTable::GetClipText(int voiceId, VoiceClip clip, int index) const {
    if (voices) {
        auto text = voices->GetClipText(voiceId, clip, index);
        if (!text.empty()) return text;
    }
    return KindCaption(clip);
}

std::string MatchTable::KindCaption(VoiceClip clip) {
    switch (clip) {
        case VoiceClip::TrucoThree:
            return "Truco!";
        case VoiceClip::TrucoSix:
            return "Seis!";
        case VoiceClip::TrucoNine:
            return "Nove!";
        case VoiceClip::TrucoTwelve:
            return "Doze!";
        case VoiceClip::Decline:
            return "Não quero!";
        case VoiceClip::Accept:
            return "Aceito!";
        // Kinds without a word give an empty caption.
        default:
            return {};
    }
}

}  // namespace Varnel::Games
