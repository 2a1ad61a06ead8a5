/*
 * Enters the vehicle and prisoner types into the type registry in a single function, each under a
 * text name. The calls sort them into components, plain records and abstract interfaces, and one
 * component also declares its base. The registry passed in is the only state touched. Since the
 * names are literals, renaming a class in C++ leaves its registered name as it was, and data that
 * uses the name keeps depending on that literal.
 */
#include "game/vehicles/VehiclesTypes.h"

#include "game/vehicles/Car.h"
#include "game/vehicles/CarAlertLight.h"
#include "game/vehicles/CarFinderCamera.h"
#include "game/vehicles/CarMovementInput.h"
#include "game/vehicles/CarPoint.h"
#include "game/vehicles/CarPointFinder.h"
#include "game/vehicles/CarProgressTrigger.h"
#include "game/vehicles/CarReseter.h"
#include "game/vehicles/CarStop.h"
#include "game/vehicles/CarTilter.h"
#include "game/vehicles/CarWarning_UI.h"
#include "game/vehicles/DelayVirtualCamera.h"
#include "game/vehicles/Driver.h"
#include "game/vehicles/Enemy.h"
#include "game/vehicles/EnemyCar.h"
#include "game/vehicles/EnemyCarDestroyer.h"
#include "game/vehicles/EnemyCarLevelHandler.h"
#include "game/vehicles/EnemyCarSpawner.h"
#include "game/vehicles/EnemyResource.h"
#include "game/vehicles/IResetable.h"
#include "game/vehicles/Jail.h"
#include "game/vehicles/LevelManager.h"
#include "game/vehicles/Prisoner.h"
#include "game/vehicles/PrisonerFollowTargetProvider.h"
#include "game/vehicles/PrisonerLevelHandler.h"
#include "game/vehicles/PrisonerReleaser.h"
#include "game/vehicles/PrisonerResourceLevelHandler.h"
#include "game/vehicles/PrisonerResourceManager.h"
#include "game/vehicles/PrisonerUI.h"
#include "game/vehicles/RowDirector.h"
#include "game/vehicles/WheelRotate.h"
#include "game/vehicles/WheelSpin.h"

// A new type needs its header included above and a line here. Some types have no header of their
// own name and come in with a related one, such as PrisonerReceiveUI and UI_PrisonerResourceView,
// which both live in PrisonerUI.h.
void RegisterVehiclesTypes(platform::TypeRegistry& r) {
    r.Component<EnemyResource>("EnemyResource");
    r.Component<EnemyResourcePool>("EnemyResourcePool");
    // Registered as a record, unlike the handler on the next line, which is a component; the two
    // similar names are separate entries.
    r.Record<PrisonerResourceLevels>("PrisonerResourceLevels");
    r.Component<PrisonerResourceLevelHandler>("PrisonerResourceLevelHandler");

    r.Component<PrisonerResourceManager>("PrisonerResourceManager");
    r.Component<Prisoner>("Prisoner");
    r.Component<PrisonerFollowTargetProvider>("PrisonerFollowTargetProvider");
    r.Component<RowDirector>("RowDirector");
    r.Component<Jail>("Jail");
    // This record's name is also the default save key of PrisonerResourceManager, but the two are
    // unrelated uses of the same text: one names a type, the other a saved array.
    r.Record<PrisonerLevels>("PrisonerLevels");
    r.Component<PrisonerLevelHandler>("PrisonerLevelHandler");
    r.Component<PrisonerLevelDistributor>("PrisonerLevelDistributor");
    r.Component<PrisonerReceiveUI>("PrisonerReceiveUI");
    r.Component<UI_PrisonerResourceView>("UI_PrisonerResourceView");

    // Abstract entries stand for interfaces, which cannot be created themselves; the concrete
    // Driver has its own entry below.
    r.Abstract<ICarDriver>("ICarDriver");
    r.Component<Driver>("Driver");
    r.Component<Car>("Car");
    r.Component<CarStop>("CarStop");
    r.Component<CarProgressTrigger>("CarProgressTrigger");
    r.Component<CarAlertLight>("CarAlertLight");
    r.Component<CarWarning_UI>("CarWarning_UI");
    r.Component<DelayVirtualCamera>("DelayVirtualCamera");
    r.Component<PrisonerReleaser>("PrisonerReleaser");

    r.Component<CarMovementInput>("CarMovementInput");
    // The interface that WheelRotate and WheelSpin implement to be stopped and set going again.
    r.Abstract<IResetable>("IResetable");
    r.Component<CarTilter>("CarTilter");
    r.Component<WheelRotate>("WheelRotate");
    r.Component<WheelSpin>("WheelSpin");
    r.Component<CarReseter>("CarReseter");

    r.Component<CarPoint>("CarPoint");
    r.Component<CarPointFinder>("CarPointFinder");
    r.Component<EnemyCar>("EnemyCar");
    r.Record<EnemyCarLevel>("EnemyCarLevel");
    r.Component<EnemyCarLevelHandler>("EnemyCarLevelHandler");
    r.Component<EnemyCarSpawner>("EnemyCarSpawner");
    r.Component<EnemyCarDestroyer>("EnemyCarDestroyer");
    r.Component<Enemy>("Enemy");
    // The one entry that names its base, which tells the registry that an EnemyPedestrian is also
    // an Enemy. Enemy itself is registered just before it.
    r.Component<EnemyPedestrian>("EnemyPedestrian").Base<Enemy>();
    r.Component<CarFinderCamera>("CarFinderCamera");
    // The stages of enemy cars. The record is named through its owner: the experience levels have a
    // level record of their own.
    r.Record<LevelManager::LevelData>("LevelManager.LevelData");
    r.Component<LevelManager>("LevelManager");
}
