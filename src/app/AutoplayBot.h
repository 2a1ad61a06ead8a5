#pragma once
// The autoplay bot: plays the station the way a player would, for unattended runs and for watching.
// It reads whatever game state it likes but acts only as a player can: it deflects the shared
// joystick (camera-relative, like a thumb on the screen) and taps overlay buttons with a finger. It
// walks the officer between the places the scene names: money piles, purchase pads, the stat menu,
// the counters and the exchange tables.
//
// Call Tick() once before each engine frame. A goal is chosen whenever the last one ends; the walk to
// it follows a path over the "Humanoid" surface (straight on when the scene has none) and is planned
// again when the officer stops making progress. Nothing is allocated per frame once it is warm.
#include <cstdint>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace platform {
class Button;
class Engine;
class Scene;
class SceneObject;
class Transform;
}  // namespace platform

class Demo_MoneyCollector;
class Demo_MoneySource;
class Demo_PickupableMoneyObjectStack;
class DirectionalMovementInputProvider;
class ExchangeTable;
class Queue_ShieldGiver;
class Queue_ShieldReceiver;
class UI_StatUpgradeItem;
class UI_StatUpgradeMenu;
class Worker_BrokenShieldCollector;
class Worker_Cashier;
class Worker_RestoredShieldCollector;

namespace app {

class AutoplayBot {
public:
    enum class Goal { None, Pile, Pad, StatStep, Deliver, Drop, Pick, Cashier, Give };

    explicit AutoplayBot(platform::Engine& engine);
    // Lets go of the stick and lifts the finger.
    ~AutoplayBot();
    AutoplayBot(const AutoplayBot&) = delete;
    AutoplayBot& operator=(const AutoplayBot&) = delete;

    void Tick();
    // Lets go of the stick and lifts the finger; Tick() takes over again.
    void Release();

    Goal CurrentGoal() const { return _goal; }
    int PadsBought() const { return _padsBought; }
    int StatStepsBought() const { return _statStepsBought; }
    static const char* GoalName(Goal goal);

private:
    enum class MenuStage { Open, WaitOpen, Row, WaitBought, Close, WaitClosed };

    bool SceneChanged() const;
    void Scan();
    void FindMenuButtons();
    int Money() const;

    void Decide();
    void Begin(Goal goal, platform::Vec3 place);
    // True when the current goal is over.
    bool GoalDone(float dt);
    bool MenuStep();

    void Walk(float dt);
    void Plan();
    void Steer(platform::Vec3 worldDirection, float amount);

    void Tap(const platform::Button& button);
    bool FingerBusy() const { return _fingerDown; }

    platform::Engine& _engine;
    const platform::Scene* _scene = nullptr;
    int _sceneIndex = -1;
    float _rescanIn = 0;

    // The officer and what he carries and pays with.
    platform::Ref<platform::SceneObject> _officer;
    platform::Ref<DirectionalMovementInputProvider> _input;
    platform::Ref<Worker_BrokenShieldCollector> _broken;
    platform::Ref<Worker_RestoredShieldCollector> _restored;
    platform::Ref<Worker_Cashier> _cashier;
    platform::Ref<Demo_MoneySource> _moneySource;

    // The places.
    platform::Ref<Queue_ShieldGiver> _giver;
    platform::Ref<Queue_ShieldReceiver> _receiver;
    std::vector<platform::Ref<ExchangeTable>> _tables;
    std::vector<platform::Ref<Demo_PickupableMoneyObjectStack>> _piles;
    std::vector<platform::Ref<Demo_MoneyCollector>> _pads;
    platform::Ref<UI_StatUpgradeMenu> _menu;
    platform::Ref<platform::Button> _openButton;
    platform::Ref<platform::Button> _closeButton;

    // Scratch for the scans, kept so that a scan reuses its room.
    std::vector<ExchangeTable*> _foundTables;
    std::vector<Demo_PickupableMoneyObjectStack*> _foundPiles;
    std::vector<Demo_MoneyCollector*> _foundPads;
    std::vector<platform::Button*> _foundButtons;
    std::vector<UI_StatUpgradeItem*> _foundRows;
    std::vector<DirectionalMovementInputProvider*> _foundInputs;
    std::vector<Queue_ShieldGiver*> _foundGivers;
    std::vector<Queue_ShieldReceiver*> _foundReceivers;
    std::vector<UI_StatUpgradeMenu*> _foundMenus;

    // The goal.
    Goal _goal = Goal::None;
    platform::Vec3 _place{0};
    float _goalTime = 0;  // since it began
    float _idleTime = 0;  // arrived and nothing moving (per goal's meaning)
    float _decideIn = 0;  // with nothing to do, look again after a pause
    platform::Ref<ExchangeTable> _table;
    platform::Ref<Demo_PickupableMoneyObjectStack> _pile;
    platform::Ref<Demo_MoneyCollector> _pad;
    MenuStage _menuStage = MenuStage::Open;
    float _menuWait = 0;
    int _moneyBeforeStep = 0;
    bool _stepBought = false;
    float _menuRest = 0;  // after a visit that bought nothing, the menu waits a while
    platform::Ref<UI_StatUpgradeItem> _row;

    // The walk.
    std::vector<platform::Vec3> _corners;
    size_t _corner = 0;
    bool _arrived = false;
    platform::Vec3 _progressFrom{0};
    float _progressTime = 0;
    float _nudgeTime = 0;
    float _nudgeSide = 1;

    // The finger: down in one frame, up in the next.
    bool _fingerDown = false;
    platform::Vec2 _fingerAt{0, 0};

    int _padsBought = 0;
    int _statStepsBought = 0;
};

}  // namespace app
