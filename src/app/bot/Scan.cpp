/*
 * Takes a picture of the scene for the goals: Run finds the officer, the car, the station's and
 * city's places and the overlay buttons, and keeps them as references that goals read until the
 * next Run. The officer and the car are settled first, because the carriers, the driver and the
 * car's parts are looked up from them. The queries after Run work from those references or ask the
 * live managers, so amounts and positions are current between runs too. Where something is absent
 * they answer with zero, false or an empty list.
 */
#include "app/bot/Scan.h"

#include <algorithm>

#include "game/economy/Resource.h"
#include "game/movement/CharacterControllerDirection.h"
#include "game/movement/DirectionalMovementInputProvider.h"
#include "game/movement/player/Player.h"
#include "game/payments/Demo_MoneyPayment.h"
#include "game/progression/UI_StatUpgradeItem.h"
#include "game/progression/UI_StatUpgradeMenu.h"
#include "game/stacks/Demo_MoneyObjectPicker.h"
#include "game/station/AwayCredit.h"
#include "game/station/ExchangeTable.h"
#include "game/station/ShieldCarriers.h"
#include "game/station/ShieldQueues.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/CarMovementInput.h"
#include "game/vehicles/CarProgressTrigger.h"
#include "game/vehicles/CarStop.h"
#include "game/vehicles/Driver.h"
#include "game/vehicles/EnemyCar.h"
#include "game/vehicles/EnemyCarSpawner.h"
#include "game/vehicles/EnemyResource.h"
#include "game/vehicles/Jail.h"
#include "game/vehicles/PrisonerResourceManager.h"
#include "game/vehicles/RowDirector.h"
#include "game/zones/SimpleTrigger.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/events/SceneEvent.h"
#include "platform/ui/Selectable.h"

namespace app::bot {

namespace {

// Each list's room: far more of each kind than a station holds (zones: every trigger of the scene).
constexpr size_t kScanRoom = 64;
constexpr size_t kZoneRoom = 512;

// EnemyCars and Uncaught return references, so their empty answers need lists that outlive the
// call.
const std::vector<platform::Ref<EnemyCar>> kNoEnemyCars;
const std::vector<platform::Ref<EnemyResource>> kNoCriminals;

// The first of a kind, into a list that keeps its room (the engine's FindFirst makes a new one).
template <class T>
T* First(platform::Engine& engine, std::vector<T*>& scratch, bool includeInactive) {
    // Clearing a vector keeps its capacity, so repeated scans reuse the same memory.
    scratch.clear();
    engine.FindAll(scratch, includeInactive);
    return scratch.empty() ? nullptr : scratch.front();
}

// The object's own component wins over one on a child, and the children are searched even when
// switched off.
template <class T>
T* OnOrUnder(platform::SceneObject& o) {
    if (T* t = o.GetComponent<T>()) return t;
    return o.GetComponentInChildren<T>(true);
}

// The call targets the panel's object itself or one of its components.
bool Targets(const platform::SceneEventBase& event, const platform::SceneObject& panel) {
    for (const platform::PersistentCall& call : event.PersistentCalls()) {
        const platform::Object* target = call.target.Get();
        if (target == &panel) return true;
        // An empty target passes through here harmlessly: a dynamic_cast of null gives null, and
        // the condition then fails before the dereference.
        if (const auto* c = dynamic_cast<const platform::Component*>(target);
            c && &c->GetSceneObject() == &panel)
            return true;
    }
    return false;
}

}  // namespace

// Room is set aside once, so the repeated scans need not grow these lists until a kind exceeds its
// reserve.
Scan::Scan() {
    tables.reserve(kScanRoom);
    piles.reserve(kScanRoom);
    pads.reserve(kScanRoom);
    _foundTables.reserve(kScanRoom);
    _foundPiles.reserve(kScanRoom);
    _foundPads.reserve(kScanRoom);
    _foundButtons.reserve(kScanRoom);
    _foundInputs.reserve(kScanRoom);
    _foundGivers.reserve(kScanRoom);
    _foundReceivers.reserve(kScanRoom);
    _foundMenus.reserve(kScanRoom);
    stops.reserve(kScanRoom);
    jails.reserve(kScanRoom);
    _foundCars.reserve(kScanRoom);
    _foundStops.reserve(kScanRoom);
    _foundJails.reserve(kScanRoom);
    _foundZones.reserve(kZoneRoom);
}

// The address alone does not tell scenes apart, since a new one may be created where the old one
// stood, so the build index is compared as well. Without an officer this stays true, even in the
// same scene, until a Run finds him.
bool Scan::SceneChanged(platform::Engine& engine) const {
    const platform::Scene& scene = engine.ActiveScene();
    return &scene != _scene || scene.BuildIndex() != _sceneIndex || !officer;
}

void Scan::Run(platform::Engine& engine) {
    const platform::Scene& scene = engine.ActiveScene();
    // Must be worked out before the two members below are overwritten, or it would be false every
    // time.
    const bool newScene = &scene != _scene || scene.BuildIndex() != _sceneIndex;
    _scene = &scene;
    _sceneIndex = scene.BuildIndex();

    // The officer: the player, or whoever the joystick steers, or whoever drives the car (hidden in it,
    // with his stick switched off).
    platform::SceneObject* found = nullptr;
    // Only a stick that is switched on counts, while the car is looked up on or off.
    DirectionalMovementInputProvider* stick = First(engine, _foundInputs, false);
    Car* theCar = First(engine, _foundCars, true);
    if (Player* player = Player::Instance()) found = &player->GetSceneObject();
    if (!found && stick && stick->Target()) found = &stick->Target()->GetSceneObject();
    if (!found && theCar && theCar->IsDriven() && theCar->CurrentDriver())
        found = &theCar->CurrentDriver()->DriverTransform().GetSceneObject();
    // The reference is replaced only on a change, which keeps the log to one line per new officer
    // instead of one per scan.
    if (found != officer.Get()) {
        officer.Reset(found);
        if (found) platform::log::Debug("autoplay bot: the officer is '{}'", found->Name());
    }
    input.Reset(stick);
    // These are looked up again on every run, even for the same officer, and all become empty when
    // there is none.
    broken.Reset(found ? OnOrUnder<Worker_BrokenShieldCollector>(*found) : nullptr);
    restored.Reset(found ? OnOrUnder<Worker_RestoredShieldCollector>(*found) : nullptr);
    cashier.Reset(found ? OnOrUnder<Worker_Cashier>(*found) : nullptr);
    moneySource.Reset(found ? OnOrUnder<Demo_MoneySource>(*found) : nullptr);
    driver.Reset(found ? OnOrUnder<Driver>(*found) : nullptr);
    row.Reset(found ? OnOrUnder<RowDirector>(*found) : nullptr);
    car.Reset(theCar);

    giver.Reset(First(engine, _foundGivers, true));
    receiver.Reset(First(engine, _foundReceivers, true));

    // The found lists hold raw pointers and serve only within the run; goals get the reference
    // lists built from them.
    _foundTables.clear();
    engine.FindAll(_foundTables, true);
    tables.clear();
    for (ExchangeTable* t : _foundTables) tables.emplace_back(t);
    _foundPiles.clear();
    engine.FindAll(_foundPiles, true);
    piles.clear();
    for (Demo_PickupableMoneyObjectStack* p : _foundPiles) piles.emplace_back(p);
    _foundPads.clear();
    engine.FindAll(_foundPads, true);
    pads.clear();
    for (Demo_MoneyCollector* p : _foundPads) pads.emplace_back(p);

    menu.Reset(First(engine, _foundMenus, true));
    // Reads the menu reference set just above, as FindCity reads the car set earlier; called
    // sooner, they would work from the previous scan.
    FindMenuButtons(engine);
    FindCity(engine);
    FindAwayCredit(engine);
    if (newScene)
        platform::log::Debug(
            "autoplay bot: scene '{}': {} table(s), {} pile(s), {} pad(s), menu {}, car {}, {} stop(s), {} "
            "jail(s)",
            scene.Name(), tables.size(), piles.size(), pads.size(), menu ? "found" : "none",
            car ? "found" : "none", stops.size(), jails.size());
}

void Scan::FindCity(platform::Engine& engine) {
    Car* theCar = car.Get();
    carInput.Reset(theCar ? theCar->GetComponent<CarMovementInput>() : nullptr);
    carMotor.Reset(theCar ? theCar->GetComponent<CharacterControllerDirection>() : nullptr);
    // The zone is switched off while the car is driven: looked for among the car's parts, off or on.
    const CarProgressTrigger* zone =
        theCar ? theCar->GetSceneObject().GetComponentInChildren<CarProgressTrigger>(true) : nullptr;
    getInZone.Reset(zone ? &zone->GetTransform() : nullptr);

    _foundStops.clear();
    engine.FindAll(_foundStops, true);
    stops.clear();
    for (CarStop* s : _foundStops) stops.emplace_back(s);

    // A jail's check-in zone is whichever volume checks the officer in on entering it.
    _foundJails.clear();
    engine.FindAll(_foundJails, true);
    jails.clear();
    // Without a jail there is nothing to match, so the search through every trigger of the scene
    // is skipped.
    if (_foundJails.empty()) return;
    _foundZones.clear();
    engine.FindAll(_foundZones, true);
    for (Jail* j : _foundJails) {
        SimpleTrigger* checkIn = nullptr;
        // The loop does not stop at a match, so if several volumes target one jail the last found
        // is kept. With none the zone stays empty, and JailGoal passes that jail over.
        for (SimpleTrigger* t : _foundZones)
            if (Targets(t->OnSceneEnter, j->GetSceneObject())) checkIn = t;
        // JailGoal holds a pointer to one of these entries between Want and Begin, so the list
        // must not be rebuilt between those two calls.
        jails.push_back({platform::Ref<Jail>(j), platform::Ref<SimpleTrigger>(checkIn)});
    }
}

void Scan::FindAwayCredit(platform::Engine& engine) {
    AwayCredit* credit = First(engine, _foundCredits, true);
    awayCredit.Reset(credit);
    // Emptied before the early return, so a button from an earlier scan does not linger once the
    // credit is gone.
    collectButton.Reset();
    if (!credit) return;
    // Its panel is switched off while nothing waits: looked for among the credit's parts, off or on.
    _foundButtons.clear();
    engine.FindAll(_foundButtons, true);
    for (platform::Button* b : _foundButtons)
        if (Targets(b->onClick, credit->GetSceneObject())) {
            collectButton.Reset(b);
            break;
        }
}

// Sorts the buttons by where they sit: one outside the panel that calls it opens the menu, one
// inside that calls it closes it. The first match of each sort is kept.
void Scan::FindMenuButtons(platform::Engine& engine) {
    openButton.Reset();
    closeButton.Reset();
    UI_StatUpgradeMenu* panelMenu = menu.Get();
    if (!panelMenu) return;
    platform::SceneObject& panel = panelMenu->GetSceneObject();
    _foundButtons.clear();
    engine.FindAll(_foundButtons, true);
    platform::Button* anyInside = nullptr;
    for (platform::Button* b : _foundButtons) {
        const bool inside = b->GetTransform().IsChildOf(panel.GetTransform());
        if (!inside) {
            if (!openButton && Targets(b->onClick, panel)) openButton.Reset(b);
            continue;
        }
        // A row's own upgrade button is no way out.
        if (b->GetSceneObject().GetComponentInParent<UI_StatUpgradeItem>()) continue;
        if (!closeButton && Targets(b->onClick, panel)) closeButton.Reset(b);
        // Remembered as a fallback: if no inside button calls the panel directly, the first one
        // that is not part of an upgrade row is taken as the way out.
        if (!anyInside) anyInside = b;
    }
    if (!closeButton && anyInside) closeButton.Reset(anyInside);
}

int Scan::Money() const {
    if (const Demo_MoneySource* source = moneySource.Get())
        if (const Resource* money = source->GetResource()) return money->Amount();
    // With no money source on the officer, any pad that has its resource can tell the amount; 0 if
    // none can.
    for (const auto& pad : pads)
        if (const Demo_MoneyCollector* p = pad.Get())
            if (const Resource* money = p->GetResource()) return money->Amount();
    return 0;
}

}  // namespace app::bot

namespace app::bot {

// Both signs are needed: the car has a driver, and the officer's own object is switched off, as it
// is while he is hidden inside.
bool Scan::Riding() const {
    const Car* c = car.Get();
    const platform::SceneObject* o = officer.Get();
    return c && o && c->IsDriven() && !o->ActiveSelf();
}

// The time between: the driver already has a car, or still has one, but Riding does not hold.
bool Scan::Jumping() const {
    const Driver* d = driver.Get();
    return d && d->CurrentCar() && !Riding();
}

// While riding, distances must be measured from the car, not from the hidden officer. With
// neither, the origin is returned, which is no real place.
platform::Vec3 Scan::BodyPosition() const {
    if (Riding()) return car->GetTransform().Position();
    return officer ? officer->GetTransform().Position() : platform::Vec3(0);
}

bool Scan::CarriesShields() const {
    const Worker_BrokenShieldCollector* b = broken.Get();
    const Worker_RestoredShieldCollector* r = restored.Get();
    return (b && b->HasBrokenShieldOnStack()) || (r && r->HasRestoredShield());
}

int Scan::Carried() const {
    const PrisonerResourceManager* m = PrisonerResourceManager::Instance();
    return m ? m->GetPrisonerCount() : 0;
}

// Never negative: with a capacity of 4 and 5 prisoners carried it gives 0, not -1. Without a
// manager it is 0 too, so RamGoal does not want to drive out.
int Scan::CarRoom() const {
    const PrisonerResourceManager* m = PrisonerResourceManager::Instance();
    return m ? std::max(0, m->Capacity() - m->GetPrisonerCount()) : 0;
}

bool Scan::LeadsPrisoners() const {
    const RowDirector* r = row.Get();
    return r && r->HasPrisoner();
}

// Takes null on purpose: NearestOf hands over whatever a reference yields, and this check is what
// keeps RamGoal's search from dereferencing an empty one.
bool Scan::Alive(const EnemyCar* c) {
    return c && !c->IsDead() && c->GetSceneObject().ActiveInHierarchy();
}

bool Scan::Lying(const EnemyResource* criminal) {
    // Handed out by the criminals' pool and with its pick-up volume on: thrown out and landed, not
    // flying into a car.
    return criminal && criminal->GetSceneObject().ActiveInHierarchy() && criminal->IsWaitingForCollect();
}

// The list belongs to the spawner and is not filtered; wrecks and inactive cars may be in it, so
// callers test each entry with Alive.
const std::vector<platform::Ref<EnemyCar>>& Scan::EnemyCars() const {
    const EnemyCarSpawner* spawner = EnemyCarSpawner::Instance();
    return spawner ? spawner->EnemyCars() : kNoEnemyCars;
}

const std::vector<platform::Ref<EnemyResource>>& Scan::Uncaught() const {
    const PrisonerResourceManager* m = PrisonerResourceManager::Instance();
    return m ? m->UncaughtPrisoners() : kNoCriminals;
}

bool Scan::AnyEnemyCar() const {
    for (const auto& c : EnemyCars())
        if (Alive(c.Get())) return true;
    return false;
}

// Uncaught criminals still in the air do not count here, because Lying wants their pick-up volume
// on.
bool Scan::AnyLying() const {
    for (const auto& c : Uncaught())
        if (Lying(c.Get())) return true;
    return false;
}

}  // namespace app::bot
