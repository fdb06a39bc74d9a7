/*
 * Turns a level's description into a tree of game objects. Check walks the lights and props and
 * refuses a behaviour name that the binder table lacks; Build creates the level root with its
 * LevelController, backdrop, props, lights and turn markers. Each described object goes through
 * BuildObject, which adds the plain components, builds the children and only then runs the binder
 * that adds the behaviour and fills its references from what is already there. A picture or
 * animation that fails to load is logged and building goes on. The level is returned inactive, and
 * switching it on is left to the caller.
 */
#include "table/level/SceneryBuilder.h"

#include <functional>
#include <map>

#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/TapArea.h"
#include "table/level/AdvertisingController.h"
#include "table/level/AdvertisingDrink.h"
#include "table/level/AdvertisingFutebol.h"
#include "table/level/AdvertisingJewelry.h"
#include "table/level/AdvertisingMascot.h"
#include "table/level/AllFishes.h"
#include "table/level/AudienceControllerStadium.h"
#include "table/level/BalconyAirplane.h"
#include "table/level/BalconySkyVelocity.h"
#include "table/level/BallController.h"
#include "table/level/BallControllerStadium.h"
#include "table/level/BlackoutController.h"
#include "table/level/BusController.h"
#include "table/level/CannonController.h"
#include "table/level/CircusLightController.h"
#include "table/level/CometsController.h"
#include "table/level/CrowdBedindController.h"
#include "table/level/CrowdController.h"
#include "table/level/DarkflorestEyes.h"
#include "table/level/DarkflorestSpiders.h"
#include "table/level/DarkflorestThunder.h"
#include "table/level/DesertWormController.h"
#include "table/level/DoorBar.h"
#include "table/level/DungeonSpiders.h"
#include "table/level/ElementsController.h"
#include "table/level/FanBar.h"
#include "table/level/FarmSkyVelocity.h"
#include "table/level/HeavenController.h"
#include "table/level/HomeAdsBoard.h"
#include "table/level/HomeAdsJewelry.h"
#include "table/level/KiteController.h"
#include "table/level/LightController.h"
#include "table/level/LightControllerStadium.h"
#include "table/level/LightRayObserver.h"
#include "table/level/LightRaysController.h"
#include "table/level/LightSceneController.h"
#include "table/level/MatrixTextController.h"
#include "table/level/MotocycleController.h"
#include "table/level/MotocycleRandomTimer.h"
#include "table/level/OctagonoCrowdController.h"
#include "table/level/OffsetController.h"
#include "table/level/OffsetTVScroll.h"
#include "table/level/OutsideDayTimer.h"
#include "table/level/ParkCloudController.h"
#include "table/level/PigeonController.h"
#include "table/level/RoachRandomTimer.h"
#include "table/level/SchoolSignalController.h"
#include "table/level/SleepingCrowdController.h"
#include "table/level/SlumSkyController.h"
#include "table/level/SpiderControllerMenu.h"
#include "table/level/ThunderAnimation.h"
#include "table/level/TreeSpikeController.h"
#include "table/score/LevelController.h"

namespace Varnel::Games {

namespace {

using platform::anim::Animator;
using platform::engine::GameObject;
using platform::engine::Ref;
using platform::render::SpriteRenderer;

// The result may be null, and callers store it all the same. In a list of pictures the failed one
// thus keeps its place, and the entries after it do not move up to a wrong index.
std::shared_ptr<platform::render::Sprite> LoadSprite(const std::string& path) {
    auto sprite = platform::assets::SpriteLoader().Load(path);
    if (!sprite) platform::engine::Log::Warning("scenery: picture '{}' is missing", path);
    return sprite;
}

// Takes direct children only, in index order and whatever components they have. Binders that give
// places a meaning, such as the first child being the lamp, count in the same order.
std::vector<Ref<GameObject>> Children(GameObject& o) {
    std::vector<Ref<GameObject>> out;
    for (int i = 0; i < o.childCount(); ++i) out.emplace_back(o.GetChild(i));
    return out;
}

// Children without a T are left out, so a position here can differ from the child's index: with a
// T on children 0 and 2 only, child 2 comes out at position 1.
template <class T>
std::vector<Ref<T>> ChildComponents(GameObject& o) {
    std::vector<Ref<T>> out;
    for (int i = 0; i < o.childCount(); ++i)
        if (auto* c = o.GetChild(i)->GetComponent<T>()) out.emplace_back(c);
    return out;
}

// Finds a component that BuildObject has already added from the description. If the field for it
// was left empty, say `animator`, the lookup gives null and the behaviour has to cope with an
// empty reference.
template <class T>
Ref<T> Own(GameObject& o) {
    return Ref<T>(o.GetComponent<T>());
}

// Settings are read as floats, so the fallback goes in as one and the cast back drops any
// fraction: 2.9 becomes 2 and -2.9 becomes -2.
int IntValue(const SceneryObject& d, const std::string& key, int fallback) {
    return static_cast<int>(d.Value(key, static_cast<float>(fallback)));
}

// A TapArea exists only when the description sets `tap`; without it nothing is connected and the
// behaviour gets no taps from here. T must have an OnTapped member that the event can call.
template <class T>
void WireTap(GameObject& o, T* behaviour) {
    if (auto* tap = o.GetComponent<platform::ui::TapArea>()) tap->onTapped.Add(behaviour, &T::OnTapped);
}

using Binder = std::function<void(GameObject&, const SceneryObject&)>;

// Maps a behaviour's name to the code that adds the component and fills its fields. The table is
// built on first use and shared by CheckObjects and BuildObject, so a name that one accepts is
// found by the other. A new behaviour needs an entry here, under the exact name used in the
// descriptions. A binder may rely on the object's own components and its finished children, but
// the object's active flag is not set yet.
const std::map<std::string, Binder>& Binders() {
    static const std::map<std::string, Binder> binders = {
        {"AdvertisingController",
         [](GameObject& o, const SceneryObject&) {
             auto* b = o.AddComponent<AdvertisingController>();
             // Every child counts as an advert, so any other object placed under this one would
             // join the list.
             b->advertisings = Children(o);
             WireTap(o, b);
         }},
        {"BlackoutController",
         [](GameObject& o, const SceneryObject&) {
             auto* b = o.AddComponent<BlackoutController>();
             if (o.childCount() > 0) b->darkImage = o.GetChild(0);
         }},
        {"DoorBar",
         [](GameObject& o, const SceneryObject&) {
             auto* b = o.AddComponent<DoorBar>();
             b->transformDoor = &o;
             WireTap(o, b);
         }},
        {"FanBar",
         [](GameObject& o, const SceneryObject&) {
             auto* b = o.AddComponent<FanBar>();
             b->anim = Own<Animator>(o);
             WireTap(o, b);
         }},
        {"SleepingCrowdController",
         [](GameObject& o, const SceneryObject&) {
             auto* b = o.AddComponent<SleepingCrowdController>();
             b->audio = Own<platform::audio::AudioSource>(o);
             WireTap(o, b);
         }},
        {"LightSceneController",
         [](GameObject& o, const SceneryObject&) {
             o.AddComponent<LightSceneController>()->lightAnimator = Own<Animator>(o);
         }},
        {"LightController",
         [](GameObject& o, const SceneryObject&) {
             // The lamp is the first child: a failure hides the lamp, not the object that runs it.
             auto* b = o.AddComponent<LightController>();
             // With no children the object serves as its own lamp. Animator and sprite are both
             // taken from the lamp, so the description has to put the two on the same object.
             GameObject& lamp = o.childCount() > 0 ? *o.GetChild(0) : o;
             b->animLight = Own<Animator>(lamp);
             b->lightName = Own<SpriteRenderer>(lamp);
         }},
        {"MotocycleRandomTimer",
         [](GameObject& o, const SceneryObject&) {
             o.AddComponent<MotocycleRandomTimer>()->_motocyclehAnim = Own<Animator>(o);
         }},
        {"RoachRandomTimer",
         [](GameObject& o, const SceneryObject&) {
             // RoachRandomTimer picks an index from the size of this list, so a child without an
             // Animator can never be drawn.
             o.AddComponent<RoachRandomTimer>()->_roachAnim = ChildComponents<Animator>(o);
         }},
        {"OutsideDayTimer",
         [](GameObject& o, const SceneryObject& d) {
             auto* b = o.AddComponent<OutsideDayTimer>();
             b->_outsideSpr = Own<SpriteRenderer>(o);
             // The order carries the meaning: SpriteFor returns 0 for day, 1 for dusk and 2 for
             // night, and Start uses that number as the index. The description must list its
             // pictures the same way.
             for (auto& path : d.sprites) b->_dayTimeList.push_back(LoadSprite(path));
         }},
        {"OffsetTVScroll",
         [](GameObject& o, const SceneryObject& d) {
             auto* b = o.AddComponent<OffsetTVScroll>();
             b->_renderer = Own<SpriteRenderer>(o);
             // The component's own defaults are the fallbacks, so a setting left out keeps the
             // header's value: 0.05 for the speed and 1 for both sizes.
             b->speedScroll = d.Value("speedScroll", b->speedScroll);
             b->sizeX = d.Value("sizeX", b->sizeX);
             b->sizeY = d.Value("sizeY", b->sizeY);
         }},
        {"OffsetController",
         [](GameObject& o, const SceneryObject& d) {
             auto* b = o.AddComponent<OffsetController>();
             b->renderer = Own<SpriteRenderer>(o);
             b->speed = d.Value("speed", b->speed);
         }},
        {"CrowdController",
         [](GameObject& o, const SceneryObject& d) {
             auto* b = o.AddComponent<CrowdController>();
             b->anim = Own<Animator>(o);
             b->crowd = Own<SpriteRenderer>(o);
             // Keeps what follows the last slash: "a/b/c" gives "c". Without a slash find_last_of
             // returns npos, adding 1 wraps it to 0, and the whole string is kept.
             b->spriteName = d.sprite.substr(d.sprite.find_last_of('/') + 1);
         }},
        {"CrowdBedindController",
         [](GameObject& o, const SceneryObject& d) {
             auto* b = o.AddComponent<CrowdBedindController>();
             // This works because BuildObject finishes the children, binders included, before it
             // binds the parent. In the opposite order no child would have a CrowdController yet
             // and the list would be empty.
             b->crowdsController = ChildComponents<CrowdController>(o);
             for (auto& path : d.sprites) b->crowds.push_back(LoadSprite(path));
         }},
        {"AdvertisingFutebol",
         [](GameObject& o, const SceneryObject& d) {
             auto* b = o.AddComponent<AdvertisingFutebol>();
             b->idScenery = IntValue(d, "idScenery", 0);
             b->idTv = IntValue(d, "idTv", 0);
             b->anim = Own<Animator>(o);
         }},
        {"AdvertisingDrink",
         [](GameObject& o, const SceneryObject& d) {
             auto* b = o.AddComponent<AdvertisingDrink>();
             b->anim = Own<Animator>(o);
             b->id = IntValue(d, "id", 0);
         }},
        {"AdvertisingMascot",
         [](GameObject& o, const SceneryObject& d) {
             auto* b = o.AddComponent<AdvertisingMascot>();
             if (o.childCount() > 0) b->mouth = Own<SpriteRenderer>(*o.GetChild(0));
             for (auto& path : d.sprites) b->newMouth.push_back(LoadSprite(path));
         }},
        {"AdvertisingJewelry",
         [](GameObject& o, const SceneryObject& d) {
             auto* b = o.AddComponent<AdvertisingJewelry>();
             b->anim = Own<Animator>(o);
             // Only the first child is looked at. If it has no sprite, a later child that has one
             // is not tried.
             if (o.childCount() > 0) b->Jewelry = Own<SpriteRenderer>(*o.GetChild(0));
             for (auto& path : d.sprites) b->newJewelry.push_back(LoadSprite(path));
             b->id = IntValue(d, "id", 0);
             b->idScenery = IntValue(d, "idScenery", 0);
         }},
        {"CannonController",
         [](GameObject& o, const SceneryObject&) {
             o.AddComponent<CannonController>()->animCannon = Own<Animator>(o);
         }},
        {"BallController",
         [](GameObject& o, const SceneryObject&) {
             auto* b = o.AddComponent<BallController>();
             b->animBall = Own<Animator>(o);
             WireTap(o, b);
         }},
        {"HomeAdsBoard",
         [](GameObject& o, const SceneryObject&) { o.AddComponent<HomeAdsBoard>()->mouth = Children(o); }},
        {"HomeAdsJewelry",
         [](GameObject& o, const SceneryObject&) {
             o.AddComponent<HomeAdsJewelry>()->jewelrys = Children(o);
         }},
        {"AllFishes",
         [](GameObject& o, const SceneryObject&) {
             auto* b = o.AddComponent<AllFishes>();
             b->animator = Own<Animator>(o);
             b->objects = Children(o);
             // The first three children also fill the named fields: child 0 goes to countFishes2,
             // child 1 to countFishes3 and child 2 to countFishes4. With two children the last
             // field stays unset; a fourth child is found only through `objects`.
             Ref<GameObject>* schools[3] = {&b->countFishes2, &b->countFishes3, &b->countFishes4};
             for (int i = 0; i < 3 && i < o.childCount(); ++i) *schools[i] = o.GetChild(i);
         }},
        {"CometsController",
         [](GameObject& o, const SceneryObject&) {
             auto* b = o.AddComponent<CometsController>();
             b->animator = Own<Animator>(o);
             b->objects = Children(o);
         }},
        {"ElementsController",
         [](GameObject& o, const SceneryObject&) {
             auto* b = o.AddComponent<ElementsController>();
             b->animator = Own<Animator>(o);
             b->objects = Children(o);
         }},
        {"DarkflorestSpiders",
         [](GameObject& o, const SceneryObject&) {
             o.AddComponent<DarkflorestSpiders>()->spiders = ChildComponents<Animator>(o);
         }},
        {"DungeonSpiders",
         [](GameObject& o, const SceneryObject&) {
             o.AddComponent<DungeonSpiders>()->spiders = ChildComponents<Animator>(o);
         }},
        {"BalconySkyVelocity",
         [](GameObject& o, const SceneryObject& d) {
             auto* b = o.AddComponent<BalconySkyVelocity>();
             b->animator = Own<Animator>(o);
             b->velocity = d.Value("velocity", b->velocity);
         }},
        {"SlumSkyController",
         [](GameObject& o, const SceneryObject&) {
             o.AddComponent<SlumSkyController>()->animator = Own<Animator>(o);
         }},
        {"ParkCloudController",
         [](GameObject& o, const SceneryObject&) {
             o.AddComponent<ParkCloudController>()->animator = Own<Animator>(o);
         }},
        {"AudienceControllerStadium",
         [](GameObject& o, const SceneryObject&) {
             o.AddComponent<AudienceControllerStadium>()->animAudience = ChildComponents<Animator>(o);
         }},
        {"OctagonoCrowdController",
         [](GameObject& o, const SceneryObject&) {
             auto* b = o.AddComponent<OctagonoCrowdController>();
             b->animCrowd = Own<Animator>(o);
             // OctagonoCrowdController uses just the name of this child, as the animator state to
             // play, so renaming the child in the description changes the animation.
             if (o.childCount() > 0) b->animName = o.GetChild(0);
         }},
        {"MatrixTextController",
         [](GameObject& o, const SceneryObject&) {
             // The TextRenderer comes from the description's `text`. Without it
             // MatrixTextController still updates its digits but has nowhere to show them.
             o.AddComponent<MatrixTextController>()->_text = Own<platform::render::TextRenderer>(o);
         }},
        {"BalconyAirplane",
         [](GameObject& o, const SceneryObject&) {
             o.AddComponent<BalconyAirplane>()->animator = Own<Animator>(o);
         }},
        {"SchoolSignalController",
         [](GameObject& o, const SceneryObject&) {
             o.AddComponent<SchoolSignalController>()->animator = Own<Animator>(o);
         }},
        {"CircusLightController",
         [](GameObject& o, const SceneryObject&) {
             o.AddComponent<CircusLightController>()->animator = Own<Animator>(o);
         }},
        {"DesertWormController",
         [](GameObject& o, const SceneryObject&) {
             auto* b = o.AddComponent<DesertWormController>();
             b->earthWorms = Children(o);
             b->anim = Own<Animator>(o);
         }},
        {"DarkflorestThunder",
         [](GameObject& o, const SceneryObject&) {
             auto* b = o.AddComponent<DarkflorestThunder>();
             // The child named Fade is kept apart, and the others count as bolts if they have a
             // sprite. The name must match exactly: a child called "fade" with a sprite would
             // become a bolt. Of two children named Fade, the later one is kept.
             for (int i = 0; i < o.childCount(); ++i) {
                 GameObject* child = o.GetChild(i);
                 if (child->name() == "Fade") {
                     b->fade = child;
                 } else if (auto* bolt = child->GetComponent<SpriteRenderer>()) {
                     b->thunders.emplace_back(bolt);
                     // Gives the bolt a way back to the controller on its parent. The fade gets no
                     // such component.
                     child->AddComponent<ThunderAnimation>()->darkflorestThunder = b;
                 }
             }
         }},
        {"DarkflorestEyes",
         [](GameObject& o, const SceneryObject&) {
             o.AddComponent<DarkflorestEyes>()->eyes = Own<SpriteRenderer>(o);
         }},
        {"LightRaysController",
         [](GameObject& o, const SceneryObject&) {
             auto* b = o.AddComponent<LightRaysController>();
             b->lightRays = ChildComponents<SpriteRenderer>(o);
             // Animation events arrive on the ray, while the list of lit rays is kept by the
             // controller on the parent, so each ray needs an observer that points back. Children
             // without a sprite are not rays and get none.
             for (auto& ray : b->lightRays)
                 ray->gameObject().AddComponent<LightRayObserver>()->LightRaysController = b;
         }},
        {"BallControllerStadium",
         [](GameObject& o, const SceneryObject&) {
             o.AddComponent<BallControllerStadium>()->animBall = Own<Animator>(o);
         }},
        {"LightControllerStadium",
         [](GameObject& o, const SceneryObject& d) {
             auto* b = o.AddComponent<LightControllerStadium>();
             b->animLight = ChildComponents<Animator>(o);
             b->id = IntValue(d, "id", 0);
         }},
        {"SpiderControllerMenu",
         [](GameObject& o, const SceneryObject&) {
             o.AddComponent<SpiderControllerMenu>()->spiders = ChildComponents<Animator>(o);
         }},
        {"FarmSkyVelocity",
         [](GameObject& o, const SceneryObject& d) {
             auto* b = o.AddComponent<FarmSkyVelocity>();
             b->animator = Own<Animator>(o);
             b->velocity = d.Value("velocity", b->velocity);
         }},
        {"PigeonController",
         [](GameObject& o, const SceneryObject&) {
             o.AddComponent<PigeonController>()->animPigeon = ChildComponents<Animator>(o);
         }},
        {"KiteController",
         [](GameObject& o, const SceneryObject&) {
             o.AddComponent<KiteController>()->animKite = ChildComponents<Animator>(o);
         }},
        {"TreeSpikeController",
         [](GameObject& o, const SceneryObject& d) {
             auto* b = o.AddComponent<TreeSpikeController>();
             b->anim = Own<Animator>(o);
             // Settings hold numbers, so any value other than 0 means true, and a setting left out
             // means false.
             b->canRotate = d.Value("canRotate", 0) != 0;
         }},
        {"HeavenController",
         [](GameObject& o, const SceneryObject&) {
             auto* b = o.AddComponent<HeavenController>();
             // Only children with an Animator count: the first three fill the front layers and the
             // fourth the back. If the second of four layers had none, the third would move into
             // animFront2, the fourth into animFront3, and animBack would stay unset.
             auto layers = ChildComponents<Animator>(o);
             Ref<Animator>* slots[4] = {&b->animFront1, &b->animFront2, &b->animFront3, &b->animBack};
             for (std::size_t i = 0; i < 4 && i < layers.size(); ++i) *slots[i] = layers[i];
         }},
        {"BusController",
         [](GameObject& o, const SceneryObject&) {
             o.AddComponent<BusController>()->animBus = Own<Animator>(o);
         }},
        {"MotocycleController",
         [](GameObject& o, const SceneryObject&) {
             o.AddComponent<MotocycleController>()->anim = Own<Animator>(o);
         }},
    };
    return binders;
}

// Walks the tree depth first and stops at the first unknown name. `error` is written only then, so
// on success the caller's string is unchanged. An empty behaviour is allowed and means plain
// scenery.
bool CheckObjects(const std::vector<SceneryObject>& objects, std::string& error) {
    for (auto& o : objects) {
        if (!o.behaviour.empty() && !Binders().count(o.behaviour)) {
            error = "object '" + o.name + "': unknown behaviour '" + o.behaviour + "'";
            return false;
        }
        // On failure the inner call has already put the nested object's name into `error`, so the
        // result is just passed up.
        if (!CheckObjects(o.children, error)) return false;
    }
    return true;
}

// Builds one object and everything below it. The binders dictate the order of steps: own
// components, then children, then the behaviour, which looks up both. `baseOrder` is handed down
// unchanged, so a child's `order` counts from the same base as its parent's and is not added to
// it: with base 10, a parent of order 5 gets 15 and its child of order 2 gets 12.
GameObject* BuildObject(const SceneryObject& d, GameObject& parent, int baseOrder) {
    auto* o = GameObject::Create(d.name, &parent);
    o->transform().setLocalPosition(d.position);
    o->transform().setLocalScale({d.scale, d.scale, 1});
    if (!d.sprite.empty()) {
        auto* sprite = o->AddComponent<SpriteRenderer>();
        // The renderer is added even when the picture fails to load, so binders that ask for a
        // SpriteRenderer still find one.
        sprite->sprite = LoadSprite(d.sprite);
        sprite->sortingOrder = baseOrder + d.order;
    }
    if (!d.animator.empty()) {
        // Added before the load is tried and kept if it fails. Lists made by ChildComponents
        // therefore keep their positions when an animation file cannot be loaded.
        auto* animator = o->AddComponent<Animator>();
        if (auto controller = platform::assets::ControllerLoader().Load(d.animator))
            animator->SetController(controller);
        else
            platform::engine::Log::Warning("scenery: animation '{}' is missing", d.animator);
    }
    if (!d.sound.empty()) {
        auto* audio = o->AddComponent<platform::audio::AudioSource>();
        audio->clip = platform::assets::AudioClipLoader().Load(d.sound);
    }
    // Tests whether a text was given, not whether it has letters: an empty string still adds the
    // renderer, which suits a text that a behaviour fills in later.
    if (d.text) {
        auto* text = o->AddComponent<platform::render::TextRenderer>();
        text->setText(*d.text);
        // Size, alignment and colour are the same for every scenery text; the description chooses
        // only the words and the order.
        text->size = {10, 1};
        text->settings.size = 0.5f;
        text->settings.align = platform::render::HorizontalAlign::Center;
        text->settings.color = platform::engine::Color::FromRgb(0x33FF66);
        text->sortingOrder = baseOrder + d.order;
    }
    // Has to come before the binder runs, because WireTap looks for the TapArea at that moment and
    // connects nothing if there is none.
    if (d.tap) o->AddComponent<platform::ui::TapArea>()->size = *d.tap;
    for (auto& child : d.children) BuildObject(child, *o, baseOrder);
    // The lookup throws std::out_of_range for a name that is not in the table, so a description
    // should have passed Check before it gets here.
    if (!d.behaviour.empty()) Binders().at(d.behaviour)(*o, d);
    // Comes last, so the description's flag is applied to a finished object with its children and
    // behaviour in place.
    o->SetActive(d.active);
    return o;
}

}  // namespace

// Meant to run before Build. Lights are searched first, and if one fails the objects are not
// looked at, so `error` names the first bad object found. Only behaviour names are tested; a
// picture or animation that cannot be loaded shows up as a warning during Build.
bool SceneryBuilder::Check(const SceneryDescription& description, std::string& error) {
    return CheckObjects(description.lights, error) && CheckObjects(description.objects, error);
}

// The returned pointer is to the component on the new root, which hangs under `parent`; the caller
// gets no separate object to keep.
LevelController* SceneryBuilder::Build(const SceneryDescription& description, GameObject& parent) {
    std::string name = "level-" + std::string(platform::engine::EnumName(description.level));
    auto* root = GameObject::Create(name, &parent);
    // Switched off before anything is added, so a half-built level is not on show. Nothing below
    // switches it on again.
    root->SetActive(false);
    auto* controller = root->AddComponent<LevelController>();
    // The id is the enum's numeric value, so renumbering the levels changes the ids too.
    controller->id = static_cast<int>(description.level);

    auto* backdrop = GameObject::Create("Backdrop", root);
    backdrop->transform().setLocalPosition({0, 0, kSceneryDepth});
    backdrop->transform().setLocalScale({kBackdropScale, kBackdropScale, 1});
    auto* picture = backdrop->AddComponent<SpriteRenderer>();
    picture->sprite = LoadSprite(description.backdrop);
    picture->sortingOrder = kBackdropOrder;

    // Behind the table in depth too, so the table's own touch areas win where a prop overlaps them.
    auto* props = GameObject::Create("Props", root);
    props->transform().setLocalPosition({0, 0, kSceneryDepth});
    // Props and lights share one base order, so between a prop and a light it is their own `order`
    // values that count, not the group they belong to.
    for (auto& o : description.objects) BuildObject(o, *props, kPropOrder);
    auto* lights = GameObject::Create("Lights", root);
    lights->transform().setLocalPosition({0, 0, kSceneryDepth});
    // Lights are built like props but are also handed to the controller, so entry i of _lightProbe
    // is light i of the description. Objects nested inside a light are built with it but get no
    // entry of their own.
    for (auto& light : description.lights)
        controller->_lightProbe.emplace_back(BuildObject(light, *lights, kPropOrder));

    // Unlike the groups above, this one is not moved to the scenery depth, so turn positions count
    // from the level's root.
    auto* turns = GameObject::Create("TableTurns", root);
    // Markers are made in the description's order, so Turn_0 is entry 0 of tableTurns. With no
    // turns the group stays empty.
    for (std::size_t i = 0; i < description.turns.size(); ++i) {
        auto* marker = GameObject::Create("Turn_" + std::to_string(i), turns);
        marker->transform().setLocalPosition(description.turns[i]);
        auto* sprite = marker->AddComponent<SpriteRenderer>();
        sprite->sprite = LoadSprite("Level/TurnMarker");
        sprite->sortingOrder = kTurnOrder;
        controller->tableTurns.emplace_back(marker);
    }
    return controller;
}

}  // namespace Varnel::Games
