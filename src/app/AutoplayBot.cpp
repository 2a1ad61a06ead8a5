#include "app/AutoplayBot.h"

#include <algorithm>
#include <cmath>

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
#include "platform/core/Time.h"
#include "platform/events/SceneEvent.h"
#include "platform/input/Input.h"
#include "platform/input/JoystickState.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace app {

namespace {

using platform::Vec2;
using platform::Vec3;

// Close enough to a place's centre to stand in its zone; drifting further than kLeaveRadius means
// walking back.
constexpr float kArriveRadius = 0.5f;
constexpr float kLeaveRadius = 1.0f;
// A corner counts as passed this near; the last leg slows down over kBrakeDistance.
constexpr float kCornerRadius = 0.35f;
constexpr float kBrakeDistance = 1.5f;
// Less than kStuckDistance walked in kStuckSeconds: sidestep for kNudgeSeconds, then plan again.
constexpr float kStuckSeconds = 1.5f;
constexpr float kStuckDistance = 0.3f;
constexpr float kNudgeSeconds = 0.4f;
// No goal lasts longer (a zone that never serves, a purchase that never completes).
constexpr float kGoalTimeout = 30.0f;
// At the giving counter: leave when full or after this long standing there.
constexpr float kGiveWait = 4.0f;
// At a table's pick-up zone or the cashier zone: leave when nothing came for this long.
constexpr float kQuietWait = 1.0f;
constexpr float kRescanSeconds = 3.0f;
constexpr float kIdleRetry = 0.5f;
// After a visit to the menu that bought nothing (no row to be tapped), the next waits this long.
constexpr float kMenuRest = 20.0f;
// The bot's finger, apart from any a person uses in the window.
constexpr int kFinger = 9;
// Each scan's room: far more of each kind than a station holds.
constexpr size_t kScanRoom = 64;
// The most corners a planned walk has.
constexpr size_t kMaxCorners = 64;

float Flat(Vec3 a, Vec3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

bool Usable(const platform::Behaviour* b) {
    return b && b->IsActiveAndEnabled();
}

// The first of a kind, into a list that keeps its room (the engine's FindFirst makes a new one).
template <class T>
T* First(const platform::Engine& engine, std::vector<T*>& scratch, bool includeInactive) {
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

const char* AutoplayBot::GoalName(Goal goal) {
    switch (goal) {
        case Goal::None:
            return "nothing";
        case Goal::Pile:
            return "money pile";
        case Goal::Pad:
            return "purchase pad";
        case Goal::StatStep:
            return "stat step";
        case Goal::Deliver:
            return "delivery zone";
        case Goal::Drop:
            return "table drop zone";
        case Goal::Pick:
            return "table pick-up zone";
        case Goal::Cashier:
            return "cashier zone";
        case Goal::Give:
            return "giving counter";
    }
    return "?";
}

AutoplayBot::AutoplayBot(platform::Engine& engine) : _engine(engine) {
    _tables.reserve(kScanRoom);
    _piles.reserve(kScanRoom);
    _pads.reserve(kScanRoom);
    _foundTables.reserve(kScanRoom);
    _foundPiles.reserve(kScanRoom);
    _foundPads.reserve(kScanRoom);
    _foundButtons.reserve(kScanRoom);
    _foundRows.reserve(kScanRoom);
    _foundInputs.reserve(kScanRoom);
    _foundGivers.reserve(kScanRoom);
    _foundReceivers.reserve(kScanRoom);
    _foundMenus.reserve(kScanRoom);
    _corners.reserve(kMaxCorners);
    platform::log::Info("autoplay bot: on; it steers the officer with the joystick and taps the menu");
}

AutoplayBot::~AutoplayBot() {
    Release();
}

void AutoplayBot::Release() {
    platform::JoystickState::ClearExternal();
    if (_fingerDown) platform::Input::TouchUp(kFinger, _fingerAt);
    _fingerDown = false;
}

// ---- Finding things -----------------------------------------------------------------------------

bool AutoplayBot::SceneChanged() const {
    const platform::Scene& scene = _engine.ActiveScene();
    return &scene != _scene || scene.BuildIndex() != _sceneIndex || !_officer;
}

void AutoplayBot::Scan() {
    const platform::Scene& scene = _engine.ActiveScene();
    const bool newScene = &scene != _scene || scene.BuildIndex() != _sceneIndex;
    _scene = &scene;
    _sceneIndex = scene.BuildIndex();
    _rescanIn = kRescanSeconds;

    // The officer: the player, or whoever the joystick steers.
    platform::SceneObject* officer = nullptr;
    DirectionalMovementInputProvider* input = First(_engine, _foundInputs, false);
    if (Player* player = Player::Instance()) officer = &player->GetSceneObject();
    if (!officer && input && input->Target()) officer = &input->Target()->GetSceneObject();
    if (officer != _officer.Get()) {
        _officer.Reset(officer);
        if (officer) platform::log::Debug("autoplay bot: the officer is '{}'", officer->Name());
    }
    _input.Reset(input);
    _broken.Reset(officer ? OnOrUnder<Worker_BrokenShieldCollector>(*officer) : nullptr);
    _restored.Reset(officer ? OnOrUnder<Worker_RestoredShieldCollector>(*officer) : nullptr);
    _cashier.Reset(officer ? OnOrUnder<Worker_Cashier>(*officer) : nullptr);
    _moneySource.Reset(officer ? OnOrUnder<Demo_MoneySource>(*officer) : nullptr);

    _giver.Reset(First(_engine, _foundGivers, true));
    _receiver.Reset(First(_engine, _foundReceivers, true));

    // Inactive ones too: purchases switch tables and pads on, and they are looked at when deciding.
    _foundTables.clear();
    _engine.FindAll(_foundTables, true);
    _tables.clear();
    for (ExchangeTable* t : _foundTables) _tables.emplace_back(t);
    _foundPiles.clear();
    _engine.FindAll(_foundPiles, true);
    _piles.clear();
    for (Demo_PickupableMoneyObjectStack* p : _foundPiles) _piles.emplace_back(p);
    _foundPads.clear();
    _engine.FindAll(_foundPads, true);
    _pads.clear();
    for (Demo_MoneyCollector* p : _foundPads) _pads.emplace_back(p);

    _menu.Reset(First(_engine, _foundMenus, true));
    FindMenuButtons();
    if (newScene)
        platform::log::Debug("autoplay bot: scene '{}': {} table(s), {} pile(s), {} pad(s), menu {}",
                             scene.Name(), _tables.size(), _piles.size(), _pads.size(),
                             _menu ? "found" : "none");
}

void AutoplayBot::FindMenuButtons() {
    _openButton.Reset();
    _closeButton.Reset();
    UI_StatUpgradeMenu* menu = _menu.Get();
    if (!menu) return;
    platform::SceneObject& panel = menu->GetSceneObject();
    _foundButtons.clear();
    _engine.FindAll(_foundButtons, true);
    platform::Button* anyInside = nullptr;
    for (platform::Button* b : _foundButtons) {
        const bool inside = b->GetTransform().IsChildOf(panel.GetTransform());
        if (!inside) {
            if (!_openButton && Targets(b->onClick, panel)) _openButton.Reset(b);
            continue;
        }
        // A row's own upgrade button is no way out.
        if (b->GetSceneObject().GetComponentInParent<UI_StatUpgradeItem>()) continue;
        if (!_closeButton && Targets(b->onClick, panel)) _closeButton.Reset(b);
        if (!anyInside) anyInside = b;
    }
    if (!_closeButton && anyInside) _closeButton.Reset(anyInside);
}

int AutoplayBot::Money() const {
    if (const Demo_MoneySource* source = _moneySource.Get())
        if (const Resource* money = source->GetResource()) return money->Amount();
    for (const auto& pad : _pads)
        if (const Demo_MoneyCollector* p = pad.Get())
            if (const Resource* money = p->GetResource()) return money->Amount();
    return 0;
}

// ---- The frame ----------------------------------------------------------------------------------

void AutoplayBot::Tick() {
    // A tap lasts one frame: the finger that went down before the last frame lifts now.
    if (_fingerDown) {
        platform::Input::TouchUp(kFinger, _fingerAt);
        _fingerDown = false;
    }
    const float dt = platform::Time::DeltaTime();
    _rescanIn -= dt;
    _menuRest -= dt;
    if (SceneChanged() || _rescanIn <= 0) {
        const bool hadOfficer = static_cast<bool>(_officer);
        Scan();
        if (!_officer || hadOfficer != static_cast<bool>(_officer)) {
            _goal = Goal::None;
            _decideIn = 0;
        }
    }
    if (!_officer || !_officer->ActiveInHierarchy()) {
        platform::JoystickState::ClearExternal();
        return;
    }

    if (_goal != Goal::None) {
        _goalTime += dt;
        if (GoalDone(dt)) {
            if (_goal == Goal::StatStep && !_stepBought) _menuRest = kMenuRest;
            platform::log::Debug("autoplay bot: done with the {} after {:.1f} s", GoalName(_goal), _goalTime);
            _goal = Goal::None;
            _decideIn = 0;
        }
    }
    if (_goal == Goal::None) {
        _decideIn -= dt;
        if (_decideIn <= 0) Decide();
        if (_goal == Goal::None) {
            _decideIn = _decideIn <= 0 ? kIdleRetry : _decideIn;
            Steer({0, 0, 0}, 0);
            return;
        }
    }
    if (_goal == Goal::StatStep) {
        Steer({0, 0, 0}, 0);  // hands on the menu, not the stick
        return;
    }
    Walk(dt);
}

// ---- Choosing -----------------------------------------------------------------------------------

void AutoplayBot::Decide() {
    const Vec3 at = _officer->GetTransform().Position();

    // Money lying about first: the nearest pile with notes.
    Demo_PickupableMoneyObjectStack* pile = nullptr;
    float pileDistance = 0;
    for (const auto& ref : _piles) {
        Demo_PickupableMoneyObjectStack* p = ref.Get();
        if (!Usable(p) || !p->Trigger() || !p->Stack() || p->Stack()->ObjectCount() == 0) continue;
        const float d = Flat(at, p->Trigger()->GetTransform().Position());
        if (!pile || d < pileDistance) pile = p, pileDistance = d;
    }
    if (pile) {
        _pile.Reset(pile);
        Begin(Goal::Pile, pile->Trigger()->GetTransform().Position());
        return;
    }

    // The cheapest pad the money pays for.
    const int money = Money();
    Demo_MoneyCollector* pad = nullptr;
    for (const auto& ref : _pads) {
        Demo_MoneyCollector* p = ref.Get();
        if (!Usable(p) || !p->Trigger() || !Usable(p->Trigger()) || p->IsCollected()) continue;
        const int remaining = p->RemainingValueIncludingPending();
        if (remaining <= 0 || remaining > money) continue;
        if (!pad || remaining < pad->RemainingValueIncludingPending()) pad = p;
    }
    if (pad) {
        _pad.Reset(pad);
        Begin(Goal::Pad, pad->Trigger()->GetTransform().Position());
        return;
    }

    // A stat step the money buys, through the menu.
    if (UI_StatUpgradeMenu* menu = _menu.Get();
        menu && menu->UpgradeSystem() && _openButton && _menuRest <= 0) {
        for (const auto& upgrade : menu->UpgradeSystem()->Upgrades()) {
            if (upgrade.IsMaxLevel() || !upgrade.CanAffordUpgrade()) continue;
            _menuStage = menu->GetSceneObject().ActiveInHierarchy() ? MenuStage::Row : MenuStage::Open;
            _menuWait = 0;
            _stepBought = false;
            Begin(Goal::StatStep, at);
            return;
        }
    }

    Worker_BrokenShieldCollector* broken = _broken.Get();
    Worker_RestoredShieldCollector* restored = _restored.Get();
    Queue_ShieldReceiver* receiver = _receiver.Get();
    if (restored && restored->HasRestoredShield() && Usable(receiver) && receiver->WorkerTrigger()) {
        Begin(Goal::Deliver, receiver->WorkerTrigger()->GetTransform().Position());
        return;
    }

    // Broken shields on the back: the nearest table with room.
    if (broken && broken->HasBrokenShieldOnStack()) {
        ExchangeTable* best = nullptr;
        float bestDistance = 0;
        for (const auto& ref : _tables) {
            ExchangeTable* t = ref.Get();
            if (!Usable(t) || !t->DropPoint() || !t->BrokenShields() ||
                t->BrokenShields()->ObjectCount() >= t->MaxBrokenShield())
                continue;
            const float d = Flat(at, t->DropPoint()->Position());
            if (!best || d < bestDistance) best = t, bestDistance = d;
        }
        if (best) {
            _table.Reset(best);
            Begin(Goal::Drop, best->DropPoint()->Position());
            return;
        }
    }

    // Repaired shields waiting and room to carry them: the table with the most.
    if (restored && restored->HasSpaceOnStack()) {
        ExchangeTable* best = nullptr;
        for (const auto& ref : _tables) {
            ExchangeTable* t = ref.Get();
            if (!Usable(t) || !t->PickPoint() || !t->RestoredShields() ||
                t->RestoredShields()->ObjectCount() == 0)
                continue;
            if (!best || t->RestoredShields()->ObjectCount() > best->RestoredShields()->ObjectCount())
                best = t;
        }
        if (best) {
            _table.Reset(best);
            Begin(Goal::Pick, best->PickPoint()->Position());
            return;
        }
    }

    // Shields on the counter and nobody hired to serve them: serve them himself.
    if (_cashier && Usable(receiver) && receiver->CashierTrigger() && receiver->ReceiveStack() &&
        receiver->ReceiveStack()->ObjectCount() > 0) {
        bool hired = false;
        for (const auto& c : receiver->Cashiers()) hired = hired || (c && c.Get() != _cashier.Get());
        if (!hired) {
            Begin(Goal::Cashier, receiver->CashierTrigger()->GetTransform().Position());
            return;
        }
    }

    Queue_ShieldGiver* giver = _giver.Get();
    if (broken && broken->HasSpaceOnStack() && Usable(giver) && giver->WorkerTrigger()) {
        Begin(Goal::Give, giver->WorkerTrigger()->GetTransform().Position());
        return;
    }
}

void AutoplayBot::Begin(Goal goal, Vec3 place) {
    _goal = goal;
    _place = place;
    _goalTime = 0;
    _idleTime = 0;
    _arrived = false;
    platform::log::Debug("autoplay bot: to the {} at ({:.1f}, {:.1f})", GoalName(goal), place.x, place.z);
    if (goal != Goal::StatStep) Plan();
}

bool AutoplayBot::GoalDone(float dt) {
    if (_goal == Goal::StatStep) return MenuStep() || _goalTime > kGoalTimeout;
    if (_goalTime > kGoalTimeout) {
        platform::log::Debug("autoplay bot: gave up on the {}", GoalName(_goal));
        return true;
    }
    switch (_goal) {
        case Goal::Pile: {
            const Demo_PickupableMoneyObjectStack* p = _pile.Get();
            return !Usable(p) || !p->Stack() || p->Stack()->ObjectCount() == 0;
        }
        case Goal::Pad: {
            const Demo_MoneyCollector* p = _pad.Get();
            if (!p) return true;
            if (p->IsCollected()) {
                ++_padsBought;
                platform::log::Info("autoplay bot: bought '{}' (money left {})", p->GetSceneObject().Name(),
                                    Money());
                return true;
            }
            if (!Usable(p)) return true;
            // Money gone with notes still in flight: let them land before giving up.
            if (Money() <= 0 && p->PendingValue() == 0) return true;
            return false;
        }
        case Goal::Deliver:
            return !_restored || !_restored->HasRestoredShield();
        case Goal::Drop: {
            const ExchangeTable* t = _table.Get();
            if (!Usable(t) || !_broken || !_broken->HasBrokenShieldOnStack()) return true;
            // Full and standing there: what is left waits for the next trip.
            return _arrived && t->BrokenShields()->ObjectCount() >= t->MaxBrokenShield();
        }
        case Goal::Pick: {
            const ExchangeTable* t = _table.Get();
            if (!Usable(t) || !_restored || !_restored->HasSpaceOnStack()) return true;
            const bool nothing = t->RestoredShields()->ObjectCount() == 0;
            _idleTime = (_arrived && nothing) ? _idleTime + dt : 0;
            return _idleTime > kQuietWait;
        }
        case Goal::Cashier: {
            const Queue_ShieldReceiver* r = _receiver.Get();
            if (!Usable(r) || !r->ReceiveStack()) return true;
            for (const auto& c : r->Cashiers())
                if (c && c.Get() != _cashier.Get()) return true;  // someone hired took over
            _idleTime = (_arrived && r->ReceiveStack()->ObjectCount() == 0) ? _idleTime + dt : 0;
            return _idleTime > kQuietWait;
        }
        case Goal::Give: {
            if (!_broken || !_broken->HasSpaceOnStack() || !Usable(_giver.Get())) return true;
            _idleTime = _arrived ? _idleTime + dt : 0;
            return _idleTime > kGiveWait;
        }
        case Goal::None:
        case Goal::StatStep:
            break;
    }
    return true;
}

// ---- The stat menu ------------------------------------------------------------------------------

void AutoplayBot::Tap(const platform::Button& button) {
    const auto* rect = button.GetSceneObject().GetComponent<platform::RectTransform>();
    if (!rect) return;
    _fingerAt = rect->ScreenRect().Center();
    platform::Input::TouchDown(kFinger, _fingerAt);
    _fingerDown = true;
}

// One step of opening the menu, tapping an affordable row and closing it again; true when finished.
bool AutoplayBot::MenuStep() {
    UI_StatUpgradeMenu* menu = _menu.Get();
    if (!menu) return true;
    platform::SceneObject& panel = menu->GetSceneObject();
    const float dt = platform::Time::DeltaTime();
    switch (_menuStage) {
        case MenuStage::Open: {
            platform::Button* open = _openButton.Get();
            if (!open || !open->IsInteractable()) return true;
            Tap(*open);
            _menuStage = MenuStage::WaitOpen;
            _menuWait = 0;
            return false;
        }
        case MenuStage::WaitOpen:
            _menuWait += dt;
            if (panel.ActiveInHierarchy()) {
                _menuStage = MenuStage::Row;
                _menuWait = 0;
            }
            return _menuWait > 1.0f;
        case MenuStage::Row: {
            // The rows are made when the menu first starts: give them a moment.
            _menuWait += dt;
            _foundRows.clear();
            panel.GetComponentsInChildren(_foundRows);
            UI_StatUpgradeItem* row = nullptr;
            for (UI_StatUpgradeItem* r : _foundRows) {
                const auto& agent = r->Agent();
                platform::Button* button = r->UpgradeButton();
                if (!agent || agent->IsMaxLevel() || !agent->CanAffordUpgrade() || !button ||
                    !button->IsInteractable())
                    continue;
                // Only a button a finger reaches: not one covered by another control.
                const auto* rect = button->GetSceneObject().GetComponent<platform::RectTransform>();
                if (rect && platform::Selectable::At(rect->ScreenRect().Center()) == button) {
                    row = r;
                    break;
                }
            }
            if (row) {
                _moneyBeforeStep = Money();
                _row.Reset(row);
                Tap(*row->UpgradeButton());
                _menuStage = MenuStage::WaitBought;
                _menuWait = 0;
            } else if (_menuWait > 0.5f) {
                _menuStage = MenuStage::Close;
            }
            return false;
        }
        case MenuStage::WaitBought:
            _menuWait += dt;
            if (Money() < _moneyBeforeStep) {
                ++_statStepsBought;
                _stepBought = true;
                const UI_StatUpgradeItem* row = _row.Get();
                platform::log::Info(
                    "autoplay bot: bought a step of '{}' (money left {})",
                    row && row->Agent() ? row->Agent()->UpgradeLabel() : std::string("a stat"), Money());
                _menuStage = MenuStage::Close;
            } else if (_menuWait > 1.0f) {
                _menuStage = MenuStage::Close;
            }
            return false;
        case MenuStage::Close: {
            platform::Button* close = _closeButton.Get();
            if (!panel.ActiveInHierarchy()) return true;
            if (!close || !close->IsInteractable()) return true;  // no way out: leave it open
            Tap(*close);
            _menuStage = MenuStage::WaitClosed;
            _menuWait = 0;
            return false;
        }
        case MenuStage::WaitClosed:
            _menuWait += dt;
            return !panel.ActiveInHierarchy() || _menuWait > 1.0f;
    }
    return true;
}

// ---- Walking ------------------------------------------------------------------------------------

void AutoplayBot::Plan() {
    const Vec3 from = _officer->GetTransform().Position();
    _corner = 0;
    _progressFrom = from;
    _progressTime = 0;
    _nudgeTime = 0;
    const platform::NavigationSystem* nav = platform::NavigationSystem::Current();
    // Without a surface (or a way over it) the bot heads straight for the place and lets the
    // collisions slide it along.
    if (!nav || !nav->CalculatePath("Humanoid", from, _place, _corners) || _corners.empty()) {
        _corners.clear();
        _corners.push_back(_place);
    }
}

void AutoplayBot::Walk(float dt) {
    const Vec3 at = _officer->GetTransform().Position();
    const float toPlace = Flat(at, _place);
    if (_arrived) {
        if (toPlace <= kLeaveRadius) {
            Steer({0, 0, 0}, 0);
            return;
        }
        _arrived = false;  // pushed off: walk back
        Plan();
    }
    if (toPlace <= kArriveRadius) {
        _arrived = true;
        Steer({0, 0, 0}, 0);
        return;
    }

    if (_nudgeTime > 0) {
        _nudgeTime -= dt;
        const Vec3 ahead = _corners[_corner] - at;
        Steer(Vec3{-ahead.z, 0, ahead.x} * _nudgeSide, 1);
        if (_nudgeTime <= 0) Plan();
        return;
    }
    _progressTime += dt;
    if (_progressTime >= kStuckSeconds) {
        if (Flat(at, _progressFrom) < kStuckDistance) {
            platform::log::Debug("autoplay bot: stuck on the way to the {}; sidestepping", GoalName(_goal));
            _nudgeTime = kNudgeSeconds;
            _nudgeSide = -_nudgeSide;
        }
        _progressFrom = at;
        _progressTime = 0;
    }

    const size_t last = _corners.size() - 1;
    while (_corner < last && Flat(at, _corners[_corner]) < kCornerRadius) ++_corner;
    // The path ends at the surface's nearest point; the place itself is the aim of the last leg.
    const Vec3 aim = _corner == last ? _place : _corners[_corner];
    const float amount = _corner == last ? std::clamp(toPlace / kBrakeDistance, 0.5f, 1.0f) : 1.0f;
    Steer(aim - at, amount);
}

void AutoplayBot::Steer(Vec3 worldDirection, float amount) {
    Vec3 w{worldDirection.x, 0, worldDirection.z};
    const float length = std::sqrt(w.x * w.x + w.z * w.z);
    if (length < 1e-4f || amount <= 0) {
        platform::JoystickState::SetExternal({0, 0});
        return;
    }
    w *= amount / length;
    // The input provider turns the stick by the camera's yaw; turning back by it gives the stick.
    const DirectionalMovementInputProvider* input = _input.Get();
    if (!input || input->AccountsForCameraRotation()) {
        if (const platform::Camera* camera = platform::Camera::Main()) {
            const float yaw = platform::ToEuler(camera->GetTransform().Rotation()).y;
            w = platform::AngleAxis(-yaw, {0, 1, 0}) * w;
        }
    }
    platform::JoystickState::SetExternal({w.x, w.z});
}

}  // namespace app
