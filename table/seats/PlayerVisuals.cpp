/*
 * Draws one character as a puppet of sprite parts moved by a head and a body animator. Create
 * builds the objects once, walking kParts and Slots() side by side, so entry i of one must
 * describe entry i of the other. Later calls reuse those objects: they choose a character, load
 * both controllers, fill the parts in AssembleSprites and set the depth in SortParts, which reads
 * playerID and so needs it set first. Speech is a routine that shares the mouth sprites and the
 * counter speaking_ with the clip event SpeakMouth and with OnDisable.
 */
#include "table/seats/PlayerVisuals.h"

#include <fmt/format.h>

#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "platform/anim/AnimationEvents.h"
#include "platform/assets/Loader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "table/seats/PlayerBalloon.h"
#include "table/seats/PlayerPanel.h"
#include "table/seats/PlayerParticleEffect.h"

namespace Varnel::Games {

using platform::engine::GameObject;
using platform::engine::Log;
using platform::engine::Vector3;
using platform::render::Sprite;
using platform::render::SpriteRenderer;

namespace {

constexpr const char* kIdleState = "Idle_CLIP";
constexpr const char* kSpeakTrigger = "SPEAK";
constexpr int kCharacter160 = 160;

// One sprite part: its field, where it sits seen from the front (x is mirrored from behind), its
// tilt and its sorting offsets (top, bottom; character 160's where it has its own).
struct PartDef {
    // The key FindPart matches, underscore included; Create drops that first character to name the
    // part's object.
    std::string_view field;
    bool head;
    float x, y, rotation;
    int top, bottom;
    int top160, bottom160;
};

// Any number outside the real offsets, which run from 10 to 25 in the table, would work as this
// mark.
constexpr int kSame = -1000;  // character 160 sorts the part like everyone else

// The head parts are children of the head, which follows the body's breathing.
constexpr PartDef kParts[] = {
    {"_Head", true, 0, 1.12f, 0, 17, 21, kSame, 22},
    {"_RightEyebrow", true, -0.22f, 1.34f, 0, 19, 22, kSame, 21},
    {"_RightEye", true, -0.22f, 1.16f, 0, 18, 20, kSame, 21},
    {"_RightPupil", true, -0.2f, 1.15f, 0, 19, 20, kSame, 21},
    {"_LeftEyebrow", true, 0.22f, 1.34f, 0, 19, 24, kSame, 23},
    {"_LeftEye", true, 0.22f, 1.16f, 0, 18, 22, kSame, 23},
    {"_LeftPupil", true, 0.24f, 1.15f, 0, 19, 23, kSame, 24},
    {"_Mouth", true, 0, 0.86f, 0, 18, 22, kSame, 23},
    {"_ItemHead01", true, 0, 1.62f, 0, 23, 24, kSame, kSame},
    {"_ItemHead02", true, 0, 1.45f, 0, 24, 25, kSame, kSame},
    {"_Torso", false, 0, 0, 0, 16, 22, kSame, kSame},
    {"_ItemBody01", false, 0, 0.3f, 0, 23, 24, kSame, kSame},
    {"_ItemBody02", false, 0, -0.3f, 0, 22, 23, kSame, kSame},
    {"_RightUpperArm", false, -0.62f, 0.16f, -8, 15, 17, kSame, kSame},
    {"_RightLowerArm", false, -0.68f, -0.38f, 0, 18, 18, kSame, kSame},
    {"_RightHand", false, -0.68f, -0.74f, 0, 19, 19, kSame, kSame},
    {"_LeftUpperArm", false, 0.62f, 0.16f, 8, 17, 23, 18, kSame},
    {"_LeftLowerArm", false, 0.68f, -0.38f, 0, 18, 22, 19, kSame},
    {"_LeftHand", false, 0.68f, -0.74f, 0, 19, 23, 20, kSame},
    {"_HandFinger", false, -0.56f, -0.78f, 0, 24, 24, kSame, kSame},
    {"_RightUpperLeg", false, -0.24f, -0.9f, 0, 10, 15, kSame, kSame},
    {"_RightLowerLeg", false, -0.24f, -1.5f, 0, 10, 14, kSame, kSame},
    {"_RightFeet", false, -0.3f, -1.88f, 0, 10, 13, kSame, kSame},
    {"_LeftUpperLeg", false, 0.24f, -0.9f, 0, 10, 16, kSame, kSame},
    {"_LeftLowerLeg", false, 0.24f, -1.5f, 0, 10, 15, kSame, kSame},
    {"_LeftFeet", false, 0.3f, -1.88f, 0, 10, 14, kSame, kSame},
};

// The pointer leads into the constant table, so it stays valid; an unknown name gives null and the
// caller has to check for it.
const PartDef* FindPart(std::string_view field) {
    for (const auto& p : kParts)
        if (p.field == field) return &p;
    return nullptr;
}

// The hand cards are held in front of the torso.
constexpr Vector3 kHandAnchors[3] = {{-0.45f, -0.5f, 0}, {0, -0.45f, 0}, {0.45f, -0.5f, 0}};

}  // namespace

// The order matters: the direction is stored before PlaceParts mirrors by it, the torso must exist
// before the shirt number hangs on it, and the sorting comes last so that it also reaches the
// number and the aura.
PlayerVisuals* PlayerVisuals::Create(GameObject& parent, PlayerDiretory direction) {
    auto* root = GameObject::Create("PlayerVisuals", &parent);
    auto* visuals = root->AddComponent<PlayerVisuals>();
    visuals->playerDiretory = direction;

    auto* body = GameObject::Create("Player", root);
    visuals->player = body;
    visuals->_animBody = body->AddComponent<platform::anim::Animator>();
    auto* head = GameObject::Create("Head", body);
    visuals->_animHead = head->AddComponent<platform::anim::Animator>();
    // The clip event is received on the head's object, beside the animator that plays the speaking
    // clip, and its string goes on to SpeakMouth as the mouth state.
    platform::anim::AnimationEventReceivers::On(
        *head, "SpeakMouth", [visuals](const std::string& state) { visuals->SpeakMouth(state); }, visuals);

    // Each slot is the address of a member Ref, so writing through it fills the field itself.
    // Index i pairs the field with its row in kParts.
    auto slots = visuals->Slots();
    for (size_t i = 0; i < std::size(kParts); ++i) {
        const auto& def = kParts[i];
        auto* go = GameObject::Create(std::string(def.field.substr(1)), def.head ? head : body);
        *slots[i] = go->AddComponent<SpriteRenderer>();
    }
    visuals->PlaceParts();

    // As a child of the torso the number follows the body's movement and turning. Its text stays
    // unset until AssembleSprites knows the character.
    auto* number = GameObject::Create("ShirtNumber", &visuals->_Torso->gameObject());
    auto* numberText = number->AddComponent<platform::render::TextRenderer>();
    numberText->size = {0.9f, 0.4f};
    numberText->settings.size = 0.26f;
    numberText->settings.bold = true;
    numberText->settings.richText = false;
    numberText->settings.color = platform::engine::Color::White();
    visuals->_shirtNumber = numberText;

    for (int i = 0; i < 3; ++i) {
        auto* anchor = GameObject::Create("CardHand" + std::to_string(i), root);
        anchor->transform().setLocalPosition(kHandAnchors[i]);
        // Fans the three cards evenly: anchors 0, 1 and 2 are tilted by 12, 0 and -12 degrees.
        anchor->transform().setLocalEulerAngles({0, 0, 12.0f - 12.0f * static_cast<float>(i)});
        visuals->CardHand[static_cast<size_t>(i)] = anchor;
    }
    visuals->_visualEffect = PlayerParticleEffect::Create(*root, visuals->baseLayer);
    // Uses the default place and character here; each later change of character or place sorts
    // again.
    visuals->SortParts(visuals->position);
    return visuals;
}

// Must list the fields in the same order as kParts. A swapped pair would still compile, but would
// give each part the other's name, position and depth.
std::array<PlayerVisuals::Part*, PlayerVisuals::kPartCount> PlayerVisuals::Slots() {
    return {&_Head,         &_RightEyebrow,  &_RightEye,      &_RightPupil,    &_LeftEyebrow,  &_LeftEye,
            &_LeftPupil,    &_Mouth,         &_ItemHead01,    &_ItemHead02,    &_Torso,        &_ItemBody01,
            &_ItemBody02,   &_RightUpperArm, &_RightLowerArm, &_RightHand,     &_LeftUpperArm, &_LeftLowerArm,
            &_LeftHand,     &_HandFinger,    &_RightUpperLeg, &_RightLowerLeg, &_RightFeet,    &_LeftUpperLeg,
            &_LeftLowerLeg, &_LeftFeet};
}

// Reuses the other overload so that the order is written once. The cast only serves to take
// addresses; they are handed out as pointers to const.
std::array<const PlayerVisuals::Part*, PlayerVisuals::kPartCount> PlayerVisuals::Slots() const {
    auto slots = const_cast<PlayerVisuals*>(this)->Slots();
    std::array<const Part*, kPartCount> out{};
    for (size_t i = 0; i < kPartCount; ++i) out[i] = slots[i];
    return out;
}

// The names are views into the constant table and outlive the figure. A renderer is null where its
// Ref is empty.
std::vector<std::pair<std::string_view, SpriteRenderer*>> PlayerVisuals::Parts() const {
    std::vector<std::pair<std::string_view, SpriteRenderer*>> parts;
    auto slots = Slots();
    for (size_t i = 0; i < kPartCount; ++i) parts.emplace_back(kParts[i].field, slots[i]->Get());
    return parts;
}

void PlayerVisuals::PlaceParts() {
    // Seen from behind, x and tilt change sign together. The right upper arm at x -0.62 and tilt
    // -8 moves to x 0.62 and tilt 8, while y stays the same.
    const float side = playerDiretory == PlayerDiretory::Back ? -1.0f : 1.0f;
    auto slots = Slots();
    for (size_t i = 0; i < kPartCount; ++i) {
        auto* part = slots[i]->Get();
        if (!part) continue;
        const auto& def = kParts[i];
        part->transform().setLocalPosition({side * def.x, def.y, 0});
        part->transform().setLocalEulerAngles({0, 0, side * def.rotation});
    }
}

bool PlayerVisuals::IsLeft(PlayerPosition place) {
    return place == PlayerPosition::TOP_SIDE_LEFT || place == PlayerPosition::BOTTOM_SIDE_LEFT;
}

// Picks the top or bottom column first, then lets character 160 override it. For "_LeftUpperArm"
// at a top place that character gets 18 and the others 17; at a bottom place its own entry is
// kSame, so it gets the common 23.
int PlayerVisuals::SortingOffset(std::string_view field, PlayerPosition place, int characterId) {
    const auto* def = FindPart(field);
    // An unknown part name sorts at the base layer itself instead of failing.
    if (!def) return 0;
    const bool top = place == PlayerPosition::TOP_SIDE_RIGHT || place == PlayerPosition::TOP_SIDE_LEFT;
    const int plain = top ? def->top : def->bottom;
    if (characterId != kCharacter160) return plain;
    const int own = top ? def->top160 : def->bottom160;
    return own == kSame ? plain : own;
}

void PlayerVisuals::SortParts(PlayerPosition place) {
    // The yaw is set to 180, not added to, so sorting twice does not turn the body back. Right
    // places leave the yaw as it is; SetPlace clears it before sorting.
    if (auto* body = player.Get(); body && IsLeft(place)) {
        auto angles = body->transform().localEulerAngles();
        body->transform().setLocalEulerAngles({angles.x, 180, angles.z});
    }
    // Left and right places share their offsets, since the turn already swaps the sides on screen.
    // playerID is read here, so callers set it before sorting.
    auto slots = Slots();
    for (size_t i = 0; i < kPartCount; ++i)
        if (auto* part = slots[i]->Get())
            part->sortingOrder = baseLayer + SortingOffset(kParts[i].field, place, playerID);
    // On the shirt, under whatever covers the shirt.
    if (auto* number = _shirtNumber.Get(); number && _Torso) number->sortingOrder = _Torso->sortingOrder;
    // The glow takes the bare base layer. The parts' offsets start at 10, so it stays behind the
    // whole figure.
    if (auto* aura = _visualEffect.Get())
        if (auto* glow = aura->particle.Get())
            if (auto* sprite = glow->GetComponent<SpriteRenderer>()) sprite->sortingOrder = baseLayer;
}

// The view's word comes from the enumerator's own name, so renaming a PlayerDiretory value changes
// which resources are looked up. Character 160, skin 2, body, from behind, with "_Left_Feet" gives
// "Players/Player_160/Body_2/Back_Left_Feet".
std::string PlayerVisuals::PartPath(int id, int skinId, PlayerDiretory dir, bool head,
                                    std::string_view suffix) {
    return fmt::format("Players/Player_{}/{}_{}/{}{}", id, head ? "Head" : "Body", skinId,
                       platform::engine::EnumName(dir), suffix);
}

// The path has no skin in it: the skins of a character share its controllers, one for each view
// and each of head and body.
std::string PlayerVisuals::ControllerPath(int id, PlayerDiretory dir, bool head) {
    return fmt::format("Players/Player_{}/Animations/{}_{}", id, platform::engine::EnumName(dir),
                       head ? "HEAD" : "BODY");
}

// Read straight from the resources each time: a figure is assembled only when it is seated.
std::shared_ptr<Sprite> PlayerVisuals::LoadPart(int id, int skinId, bool head,
                                                std::string_view suffix) const {
    platform::assets::SpriteLoader loader("", &world());
    return loader.LoadUncached(PartPath(id, skinId, playerDiretory, head, suffix));
}

// The head picture stands for the whole set: if it loads for the current view, the character and
// skin count as drawable. An unknown skin falls back to skin 1 of the same character, and an
// unknown character to kPlainBot. That last pair is returned without a check.
std::pair<int, int> PlayerVisuals::DrawnCharacter(int id, int skinId) const {
    if (LoadPart(id, skinId, true, "_Head")) return {id, skinId};
    if (LoadPart(id, 1, true, "_Head")) return {id, 1};
    return {kPlainBot, 1};
}

// Uses the current view, so playerDiretory has to be right before the call. Head and body are
// handled apart: a missing animator on one does not keep the other from getting its controller.
void PlayerVisuals::LoadAnimations(int id) {
    platform::assets::ControllerLoader loader("", &world());
    if (auto* head = _animHead.Get())
        head->SetController(loader.LoadUncached(ControllerPath(id, playerDiretory, true)));
    if (auto* body = _animBody.Get())
        body->SetController(loader.LoadUncached(ControllerPath(id, playerDiretory, false)));
}

// Rebuilds the figure's pictures from scratch for the current playerDiretory. The state lists are
// emptied first, because they are filled by appending and a second build would otherwise keep the
// old character's sprites at the front.
void PlayerVisuals::AssembleSprites(int id, int skinId) {
    // Remembered for SetPlace, which may have to draw the same skin in another view. Initialize
    // does not write the public skin field, so that one cannot serve here.
    drawnSkin_ = skinId;
    _Mouths.clear();
    _EyesLeft.clear();
    _EyesRight.clear();
    // A null sprite is assigned as well. This clears what the previous character showed there,
    // such as an add-on the new one does not have.
    auto show = [](Part& part, std::shared_ptr<Sprite> sprite) {
        if (auto* renderer = part.Get()) renderer->sprite = std::move(sprite);
    };
    auto head = [&](std::string_view suffix) { return LoadPart(id, skinId, true, suffix); };
    auto body = [&](std::string_view suffix) { return LoadPart(id, skinId, false, suffix); };
    auto eye = [&](Part& part, std::vector<std::shared_ptr<Sprite>>& states, std::string_view opened,
                   std::string_view closed) {
        auto open = head(opened);
        show(part, open);
        // The open eye is stored even when it is missing, so index 0 keeps its meaning. The closed
        // one is added only when it exists.
        states.push_back(open);
        if (auto shut = head(closed)) states.push_back(shut);
    };

    show(_Head, head("_Head"));
    show(_RightEyebrow, head("_Right_Eyebrow"));
    eye(_RightEye, _EyesRight, "_Right_Eye_Opened", "_Right_Eye_Closed");
    eye(_LeftEye, _EyesLeft, "_Left_Eye_Opened", "_Left_Eye_Closed");
    show(_RightPupil, head("_Right_Pupil"));
    show(_LeftEyebrow, head("_Left_Eyebrow"));
    show(_LeftPupil, head("_Left_Pupil"));
    auto mouthClosed = head("_Mouth_Closed");
    auto mouthOpened = head("_Mouth_Opened");
    show(_ItemHead01, head("_Addon01"));
    show(_ItemHead02, head("_Addon02"));
    // The closed mouth goes in even when null, so index 0 means closed and a size of 2 means that
    // an open mouth exists. Speak, SpeakMouth and OnDisable test that size before they touch the
    // mouth.
    _Mouths.push_back(mouthClosed);
    if (mouthOpened) _Mouths.push_back(mouthOpened);
    show(_Mouth, mouthClosed);

    show(_Torso, body("_Torso"));
    show(_RightUpperArm, body("_Right_Upper_Arm"));
    show(_RightLowerArm, body("_Right_Lower_Arm"));
    show(_RightHand, body("_Right_Hand"));
    show(_HandFinger, body("_Hand_Finger"));
    show(_LeftUpperArm, body("_Left_Upper_Arm"));
    show(_LeftLowerArm, body("_Left_Lower_Arm"));
    show(_LeftHand, body("_Left_Hand"));
    show(_RightUpperLeg, body("_Right_Upper_Leg"));
    show(_RightLowerLeg, body("_Right_Lower_Leg"));
    show(_RightFeet, body("_Right_Feet"));
    show(_LeftUpperLeg, body("_Left_Upper_Leg"));
    show(_LeftLowerLeg, body("_Left_Lower_Leg"));
    show(_LeftFeet, body("_Left_Feet"));
    show(_ItemBody01, body("_Addon01"));
    show(_ItemBody02, body("_Addon02"));
    // The number appears only on a shirt that is drawn; without a torso sprite the text is
    // emptied, so the last character's number does not linger.
    if (auto* number = _shirtNumber.Get())
        number->setText(_Torso && _Torso->sprite ? std::to_string(id) : "");
}

// The old state is read before the fields are overwritten; afterwards the two directions could no
// longer be compared.
void PlayerVisuals::SetPlace(PlayerPosition place, PlayerDiretory direction) {
    // A torso sprite is the sign that a character has been assembled. A figure fresh from Create
    // has none and is just laid out here, with its pictures left for a later call.
    const bool drawn = _Torso && _Torso->sprite;
    const bool turned = direction != playerDiretory;
    position = place;
    playerDiretory = direction;
    if (auto* body = player.Get()) {
        auto angles = body->transform().localEulerAngles();
        // Clears the turn of a former left place. SortParts below turns the body again if the new
        // place is on the left too.
        body->transform().setLocalEulerAngles({angles.x, 0, angles.z});
    }
    PlaceParts();
    // Pictures and controllers depend on the view, not on the place. A move that keeps the
    // direction therefore needs only the layout and sorting.
    if (drawn && turned) {
        LoadAnimations(playerID);
        AssembleSprites(playerID, drawnSkin_);
    }
    SortParts(position);
}

// userData keeps the record exactly as it came, while playerID takes the character really drawn. A
// record naming character 110 with a missing skin 7 gives playerID 110, drawn in skin 1.
void PlayerVisuals::Initialize(const UserData& def) {
    userData = def;
    // Clears what the seat's previous player may have left on show. Both can be null, as they are
    // attached from outside by SetBalloon and SetPanel.
    if (auto* balloon = Balloon()) balloon->DoHide();
    if (auto* panel = Panel()) panel->EndTurn();
    // A peer's record may name a character or skin without pictures: it is drawn as one that has them.
    auto [id, skinId] = DrawnCharacter(def.TruqueiroEquiped, def.RadivurirIkin);
    playerID = id;
    LoadAnimations(playerID);
    AssembleSprites(playerID, skinId);
    SortParts(position);
}

// Takes the ids as they are, without the fallback of DrawnCharacter: parts whose pictures are not
// found are left empty.
void PlayerVisuals::UpdatePlayerShop(int idPlayer, int _idSkin) {
    playerID = idPlayer;
    skin = _idSkin;
    LoadAnimations(playerID);
    AssembleSprites(playerID, skin);
    SortParts(position);
}

void PlayerVisuals::UpdatePlayerMenu(int idPlayer, int _idSkin) {
    playerID = idPlayer;
    skin = _idSkin;
    ApplyGoldenAura();
    LoadAnimations(playerID);
    AssembleSprites(playerID, skin);
    SortParts(position);
}

// The aura follows the player's own equipped character, whichever character the figure shows.
void PlayerVisuals::ApplyGoldenAura() {
    auto* aura = VisualEffect();
    if (!aura) return;
    const auto* records = VNTools::Get<IPlayerRecords>();
    // Without a records service the aura is hidden. With the golden state on, level 34 still hides
    // it and level 35 shows it.
    const bool golden =
        records && records->TruqueiroGoldenOn() && records->EquippedTruqueiroLevel() >= kGoldenLevel;
    if (golden)
        aura->Show();
    else
        aura->Hide();
}

// Position and scale are reset after the change of parent, so the figure sits exactly on its new
// slot. The position field is left alone: a later call that sorts by it goes back to that place's
// offsets.
void PlayerVisuals::SetTransformParent(platform::engine::Transform& newtransform, int newLayer) {
    gameObject().SetParent(&newtransform.gameObject());
    transform().setLocalPosition({0, 0, 0});
    transform().setLocalScale({1, 1, 1});
    baseLayer = newLayer;
    SortParts(PlayerPosition::TOP_SIDE_LEFT);
}

// A missing animator counts as not idle, which makes PlayCardAnim wait out its limit.
bool PlayerVisuals::BodyIsIdle() const {
    auto* body = _animBody.Get();
    return body && body->GetCurrentAnimatorStateInfo(0).IsName(kIdleState);
}

// Checked at once, then once a frame; a body that never comes back (no controller, or one without
// the idle state) holds the table only for a while.
platform::engine::Routine PlayerVisuals::PlayCardAnim() {
    if (auto* body = _animBody.Get()) body->SetTrigger(_playCardTrigger);
    // A fixed end time, worked out once: started at 10 s, the wait ends at 13 s however many
    // frames pass.
    const float limit = world().clock().time() + kGestureLimit;
    while (!BodyIsIdle()) {
        if (world().clock().time() >= limit) {
            Log::Error("PlayerVisuals: the card gesture did not come back to {} in {} s", kIdleState,
                       kGestureLimit);
            co_return;
        }
        co_await platform::engine::NextFrame{};
    }
}

// Fires the trigger and returns at once; unlike PlayCardAnim it does not wait for the body to come
// back.
void PlayerVisuals::DealerPlay(const std::string& _triggerValue) {
    if (auto* body = _animBody.Get()) body->SetTrigger(_triggerValue);
}

// The mouth moves even when no balloon is attached. With 1.5 the speech fires three triggers.
void PlayerVisuals::SendStickerSignal(StickersSignal signal) {
    if (auto* balloon = Balloon()) balloon->ShowBalloonSticker(signal);
    SpeakAnim(1.5f);
}

// The routine runs up to its first wait before this returns, so the mouth is already open when the
// caller goes on.
void PlayerVisuals::SpeakAnim(float speakTime) {
    StartRoutine(Speak(speakTime));
}

// Opens the mouth, fires the triggers, then closes it. With fewer than two mouth sprites the head
// still gets its triggers and the mouth is left alone.
platform::engine::Routine PlayerVisuals::Speak(float speakTime) {
    const bool moves = _Mouths.size() >= 2;
    // Each routine keeps the sprites it started with, so a rebuild in between changes nothing of it.
    auto closed = moves ? _Mouths[0] : nullptr;
    if (moves)
        if (auto* mouth = _Mouth.Get()) mouth->sprite = _Mouths[1];
    // A count, not a flag, because lines may overlap: SpeakMouth stays active until the last of
    // them has ended.
    ++speaking_;
    // Fires while i is below twice the time, with one pause after each trigger. A time of 1.5
    // gives i = 0, 1, 2, so three triggers over 1.2 s; 0.1 still gives one, and 0 gives none.
    for (int i = 0; static_cast<float>(i) < 2 * speakTime; ++i) {
        if (auto* head = _animHead.Get()) head->SetTrigger(kSpeakTrigger);
        co_await platform::engine::WaitForSeconds{kSpeakStep};
    }
    --speaking_;
    if (moves)
        if (auto* mouth = _Mouth.Get()) mouth->sprite = closed;
}

// An event that arrives after the line has ended is dropped, so it cannot leave the mouth open.
// Any state other than "open" shuts it.
void PlayerVisuals::SpeakMouth(const std::string& state) {
    if (speaking_ <= 0 || _Mouths.size() < 2) return;
    if (auto* mouth = _Mouth.Get()) mouth->sprite = state == "open" ? _Mouths[1] : _Mouths[0];
}

// Null until SetBalloon has been called, so users check it first.
PlayerBalloon* PlayerVisuals::Balloon() const {
    return _balloon.Get();
}
void PlayerVisuals::SetBalloon(PlayerBalloon* balloon) {
    _balloon = balloon;
}
PlayerPanel* PlayerVisuals::Panel() const {
    return _panel.Get();
}
void PlayerVisuals::SetPanel(PlayerPanel* panel) {
    _panel = panel;
}

// Create fills the reference. If it is empty, the children are searched and the result is kept;
// the answer can still be null.
PlayerParticleEffect* PlayerVisuals::VisualEffect() {
    if (!_visualEffect) _visualEffect = gameObject().GetComponentInChildren<PlayerParticleEffect>(true);
    return _visualEffect.Get();
}

// A hidden figure's speech stops with its routines: the mouth is closed again.
void PlayerVisuals::OnDisable() {
    // The stopped routines do not reach their own decrement. Left above zero, the count would let
    // SpeakMouth move the mouth with no line playing.
    speaking_ = 0;
    if (_Mouths.size() >= 2)
        if (auto* mouth = _Mouth.Get()) mouth->sprite = _Mouths[0];
}

// Setting runPlayerConstruct asks for one rebuild from playerID and skin on the next update. The
// flag is lowered before the work, so one request gives one rebuild. Sorting may come first
// because it depends on place, layer and character, not on the sprites.
void PlayerVisuals::Update() {
    if (!runPlayerConstruct) return;
    runPlayerConstruct = false;
    SortParts(position);
    LoadAnimations(playerID);
    Log::Error("BOT ATUALIZANDO 5");
    AssembleSprites(playerID, skin);
    Log::Error("CONSTRUIU");
}

}  // namespace Varnel::Games
