#pragma once
// The game database: the one record tree that several configuration assets share in the save
// document. It is driven only by the save events: it loads its record on OnDownload, lets each
// subsystem take its values on OnAfterDownload, lets them write back on OnBeforeUpload and stores the
// record on OnUpload. At most one database exists (a singleton over the base class).
#include <string>
#include <vector>

#include "game/foundation/Singleton.h"
#include "game/persistence/IDatabaseSubsystem.h"
#include "platform/core/Asset.h"
#include "platform/reflect/TypeRegistry.h"

class BaseDatabase : public Singleton<BaseDatabase> {
public:
    static BaseDatabase* Instance() { return InstanceOrNull(); }

    void Awake() override;
    void OnDestroy() override;
    virtual std::string DatabaseSaveKey() const = 0;
    virtual void BeforeUpload();
    virtual void AfterDownload();
    virtual void Upload() = 0;
    virtual void Download() = 0;

    // The configuration check: every entry of _databaseSubsystemObjects must be a subsystem.
    std::string GetErrorString() const;
    static bool CanBeCastToSubsystem(const platform::Object* o);
    bool ValidateSubsystemObject() const;

    const std::vector<platform::Ref<IDatabaseSubsystem>>& Subsystems() const { return _subsystems; }

    static void Describe(platform::TypeBuilder<BaseDatabase>& t) {
        t.Field("_databaseSubsystemObjects", &BaseDatabase::_databaseSubsystemObjects);
    }

protected:
    std::vector<platform::Ref<platform::Asset>> _databaseSubsystemObjects;
    // The same objects in the same order; an entry that is no subsystem stays empty and is skipped.
    std::vector<platform::Ref<IDatabaseSubsystem>> _subsystems;

private:
    void SubsystemUpdated();
    bool _subscribed = false;
};
