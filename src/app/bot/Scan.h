#pragma once
// What the bot knows of the scene: the officer, what he carries and pays with, the police car he
// drives, and the places its goals go to. It reads whatever game state it likes; acting is for the
// stick and the finger. Run() looks again (on a new scene and every few seconds, as purchases switch
// places on); it keeps the room of its lists, so a scan allocates nothing once warm. What changes
// faster than that (whether he drives, the enemy cars, the criminals lying about) is read live.
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace platform {
class Button;
class Engine;
class Scene;
class SceneObject;
}  // namespace platform

class AwayCredit;
class Car;
class CarMovementInput;
class CarStop;
class CharacterControllerDirection;
class Demo_MoneyCollector;
class Demo_MoneySource;
class Demo_PickupableMoneyObjectStack;
class DirectionalMovementInputProvider;
class Driver;
class EnemyCar;
class EnemyResource;
class ExchangeTable;
class Jail;
class Queue_ShieldGiver;
class Queue_ShieldReceiver;
class RowDirector;
class SimpleTrigger;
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

    // He sits in the police car and drives it (hidden in it, as the car keeps him while driven).
    bool Riding() const;
    // Jumping into the car's seat or out of it: neither walking nor driving yet.
    bool Jumping() const;
    // Where the bot's body is: the car while he drives, the officer otherwise.
    platform::Vec3 BodyPosition() const;
    // Carries shields on his back (which nobody else would take to where they go).
    bool CarriesShields() const;
    // Prisoners the car carries, and how many more it takes (none without the prisoners' manager).
    int Carried() const;
    int CarRoom() const;
    // Leads prisoners on foot.
    bool LeadsPrisoners() const;
    // An enemy car alive (one that is not a wreck), and a criminal lying to be driven over.
    static bool Alive(const EnemyCar* car);
    static bool Lying(const EnemyResource* criminal);
    // The enemy cars the spawner keeps (dead ones among them until it drops them), and the criminals
    // the prisoners' manager counts as uncaught (flying ones among them); empty without either.
    const std::vector<platform::Ref<EnemyCar>>& EnemyCars() const;
    const std::vector<platform::Ref<EnemyResource>>& Uncaught() const;
    // Any enemy car alive; any criminal lying.
    bool AnyEnemyCar() const;
    bool AnyLying() const;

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
    // The "welcome back" credit and the button that collects it.
    platform::Ref<AwayCredit> awayCredit;
    platform::Ref<platform::Button> collectButton;

    // The police car, the thumb it reads, what moves it and the zone where he gets in; his seat and
    // his row. The car's parking stops (switched on by a purchase) and the jails with their check-in
    // zones (the volume whose entry checks him in).
    platform::Ref<Car> car;
    platform::Ref<CarMovementInput> carInput;
    platform::Ref<CharacterControllerDirection> carMotor;
    platform::Ref<platform::Transform> getInZone;
    platform::Ref<Driver> driver;
    platform::Ref<RowDirector> row;
    std::vector<platform::Ref<CarStop>> stops;
    struct JailPlace {
        platform::Ref<Jail> jail;
        platform::Ref<SimpleTrigger> zone;
    };
    std::vector<JailPlace> jails;

private:
    void FindMenuButtons(platform::Engine& engine);
    void FindCity(platform::Engine& engine);
    void FindAwayCredit(platform::Engine& engine);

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
    std::vector<Car*> _foundCars;
    std::vector<AwayCredit*> _foundCredits;
    std::vector<CarStop*> _foundStops;
    std::vector<Jail*> _foundJails;
    std::vector<SimpleTrigger*> _foundZones;
};

}  // namespace app::bot
