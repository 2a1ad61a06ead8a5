/*
 * Enters the persistence types in two registries: components and assets go into the TypeRegistry
 * the caller passes in, the plain data records into the one DataClassRegistry::Instance() returns.
 */
#include "game/persistence/PersistenceTypes.h"

#include "game/persistence/BaseDatabase.h"
#include "game/persistence/GameData.h"
#include "game/persistence/GameDatabase.h"
#include "game/persistence/GameSettings.h"
#include "game/persistence/GameSettingsInitializer.h"
#include "game/persistence/GameplaySceneLoader.h"
#include "game/persistence/InternalSaveHandler.h"
#include "game/persistence/SaveManager.h"
#include "game/persistence/SceneObjectsDataLoader.h"
#include "game/persistence/UnlockableObject.h"

void RegisterPersistenceTypes(platform::TypeRegistry& r) {
    // The name is a literal separate from the C++ type, so renaming a class leaves its registered
    // name unchanged; here it also omits the namespace.
    r.Component<SaveSystem::Internal::InternalSaveHandler>("InternalSaveHandler");
    r.Component<SaveManager>("SaveManager");
    r.Abstract<BaseDatabase>("BaseDatabase");
    r.Component<GameDatabase>("GameDatabase");
    r.Component<SceneObjectsDataLoader>("SceneObjectsDataLoader");
    r.Component<UnlockableObject>("UnlockableObject");
    // GameSettings derives from platform::Asset, so it is registered as an asset; the initializer
    // below is a Behaviour that refers to it through its _settings field.
    r.Asset<GameSettings>("GameSettings");
    r.Component<GameSettingsInitializer>("GameSettingsInitializer");
    r.Component<GameplaySceneLoader>("GameplaySceneLoader");
    // The game database's records, for the data-class generator (the save file itself reads and
    // writes them by hand).
    DataClassRegistry& records = DataClassRegistry::Instance();
    records.Register<ResourceData>("ResourceData");
    records.Register<StatUpgradeData>("StatUpgradeData");
    records.Register<GameData>("GameData");
}
