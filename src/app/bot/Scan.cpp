#include "app/bot/Scan.h"

#include "game/economy/Resource.h"
#include "game/movement/DirectionalMovementInputProvider.h"
#include "game/movement/player/Player.h"
#include "game/payments/Demo_MoneyPayment.h"
#include "game/progression/UI_StatUpgradeItem.h"
#include "game/progression/UI_StatUpgradeMenu.h"
#include "game/stacks/Demo_MoneyObjectPicker.h"
#include "game/station/ExchangeTable.h"
#include "game/station/ShieldCarriers.h"
#include "game/station/ShieldQueues.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/events/SceneEvent.h"
#include "platform/ui/Selectable.h"

namespace app::bot {

namespace {

// Each list's room: far more of each kind than a station holds.
constexpr size_t kScanRoom = 64;

// The first of a kind, into a list that keeps its room (the engine's FindFirst makes a new one).
template <class T>
T* First(platform::Engine& engine, std::vector<T*>& scratch, bool includeInactive) {
    scratch.clear();
    engine.FindAll(scratch, includeInactive);
    return scratch.empty() ? nullptr : scratch.front();
}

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
        if (const auto* c = dynamic_cast<const platform::Component*>(target);
            c && &c->GetSceneObject() == &panel)
            return true;
    }
    return false;
}

}  // namespace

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
}

bool Scan::SceneChanged(platform::Engine& engine) const {
    const platform::Scene& scene = engine.ActiveScene();
    return &scene != _scene || scene.BuildIndex() != _sceneIndex || !officer;
}

void Scan::Run(platform::Engine& engine) {
    const platform::Scene& scene = engine.ActiveScene();
    const bool newScene = &scene != _scene || scene.BuildIndex() != _sceneIndex;
    _scene = &scene;
    _sceneIndex = scene.BuildIndex();

    // The officer: the player, or whoever the joystick steers.
    platform::SceneObject* found = nullptr;
    DirectionalMovementInputProvider* stick = First(engine, _foundInputs, false);
    if (Player* player = Player::Instance()) found = &player->GetSceneObject();
    if (!found && stick && stick->Target()) found = &stick->Target()->GetSceneObject();
    if (found != officer.Get()) {
        officer.Reset(found);
        if (found) platform::log::Debug("autoplay bot: the officer is '{}'", found->Name());
    }
    input.Reset(stick);
    broken.Reset(found ? OnOrUnder<Worker_BrokenShieldCollector>(*found) : nullptr);
    restored.Reset(found ? OnOrUnder<Worker_RestoredShieldCollector>(*found) : nullptr);
    cashier.Reset(found ? OnOrUnder<Worker_Cashier>(*found) : nullptr);
    moneySource.Reset(found ? OnOrUnder<Demo_MoneySource>(*found) : nullptr);

    giver.Reset(First(engine, _foundGivers, true));
    receiver.Reset(First(engine, _foundReceivers, true));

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
    FindMenuButtons(engine);
    if (newScene)
        platform::log::Debug("autoplay bot: scene '{}': {} table(s), {} pile(s), {} pad(s), menu {}",
                             scene.Name(), tables.size(), piles.size(), pads.size(), menu ? "found" : "none");
}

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
        if (!anyInside) anyInside = b;
    }
    if (!closeButton && anyInside) closeButton.Reset(anyInside);
}

int Scan::Money() const {
    if (const Demo_MoneySource* source = moneySource.Get())
        if (const Resource* money = source->GetResource()) return money->Amount();
    for (const auto& pad : pads)
        if (const Demo_MoneyCollector* p = pad.Get())
            if (const Resource* money = p->GetResource()) return money->Amount();
    return 0;
}

}  // namespace app::bot
