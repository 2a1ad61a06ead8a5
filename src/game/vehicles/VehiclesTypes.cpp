#include "game/vehicles/VehiclesTypes.h"

#include "game/vehicles/EnemyResource.h"
#include "game/vehicles/Jail.h"
#include "game/vehicles/Prisoner.h"
#include "game/vehicles/PrisonerFollowTargetProvider.h"
#include "game/vehicles/PrisonerLevelHandler.h"
#include "game/vehicles/PrisonerResourceManager.h"
#include "game/vehicles/PrisonerUI.h"
#include "game/vehicles/RowDirector.h"

void RegisterVehiclesTypes(platform::TypeRegistry& r) {
    r.Component<EnemyResource>("EnemyResource");

    r.Component<PrisonerResourceManager>("PrisonerResourceManager");
    r.Component<Prisoner>("Prisoner");
    r.Component<PrisonerFollowTargetProvider>("PrisonerFollowTargetProvider");
    r.Component<RowDirector>("RowDirector");
    r.Component<Jail>("Jail");
    r.Record<PrisonerLevels>("PrisonerLevels");
    r.Component<PrisonerLevelHandler>("PrisonerLevelHandler");
    r.Component<PrisonerLevelDistributor>("PrisonerLevelDistributor");
    r.Component<PrisonerReceiveUI>("PrisonerReceiveUI");
    r.Component<UI_PrisonerResourceView>("UI_PrisonerResourceView");
}
