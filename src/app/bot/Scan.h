#pragma once
// What the bot knows of the scene: the officer, what he carries and pays with, and the places its
// goals go to. It reads whatever game state it likes; acting is for the stick and the finger. Run()
// looks again (on a new scene and every few seconds, as purchases switch places on); it keeps the
// room of its lists, so a scan allocates nothing once warm.
#include <vector>

#include "platform/core/Object.h"

namespace platform {
class Button;
class Engine;
class Scene;
class SceneObject;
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

namespace app::bot {

class Scan {
public:
    Scan();

    // The scene is another one than the last scan saw, or the officer has gone.
    bool SceneChanged(platform::Engine& engine) const;
    void Run(platform::Engine& engine);
    // The money the officer pays with.
    int Money() const;

    // The officer and what he carries and pays with.
    platform::Ref<platform::SceneObject> officer;
    platform::Ref<DirectionalMovementInputProvider> input;
    platform::Ref<Worker_BrokenShieldCollector> broken;
    platform::Ref<Worker_RestoredShieldCollector> restored;
    platform::Ref<Worker_Cashier> cashier;
    platform::Ref<Demo_MoneySource> moneySource;

    // The places; inactive ones too, since purchases switch tables and pads on.
    platform::Ref<Queue_ShieldGiver> giver;
    platform::Ref<Queue_ShieldReceiver> receiver;
    std::vector<platform::Ref<ExchangeTable>> tables;
    std::vector<platform::Ref<Demo_PickupableMoneyObjectStack>> piles;
    std::vector<platform::Ref<Demo_MoneyCollector>> pads;
    platform::Ref<UI_StatUpgradeMenu> menu;
    platform::Ref<platform::Button> openButton;
    platform::Ref<platform::Button> closeButton;

private:
    void FindMenuButtons(platform::Engine& engine);

    const platform::Scene* _scene = nullptr;
    int _sceneIndex = -1;

    // Scratch for the engine's searches, kept so that a scan reuses its room.
    std::vector<ExchangeTable*> _foundTables;
    std::vector<Demo_PickupableMoneyObjectStack*> _foundPiles;
    std::vector<Demo_MoneyCollector*> _foundPads;
    std::vector<platform::Button*> _foundButtons;
    std::vector<DirectionalMovementInputProvider*> _foundInputs;
    std::vector<Queue_ShieldGiver*> _foundGivers;
    std::vector<Queue_ShieldReceiver*> _foundReceivers;
    std::vector<UI_StatUpgradeMenu*> _foundMenus;
};

}  // namespace app::bot
