#pragma once
// Saves and restores the progress of the collector on its own object under its own key:
// {"collectedAmount": int, "collectEventInvoked": bool}.
//
// The saved amount counts the notes still in flight. Their money has already left the officer when
// they were handed out, so a save taken mid-payment neither loses nor duplicates money; on the next
// launch the pad starts at the saved amount.
#include <string>

#include "game/economy/IValueCollector.h"
#include "game/persistence/ILoadable.h"
#include "game/persistence/SaveJson.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"

class ResourceCollectorSaveHandler : public platform::Behaviour, public ILoadable {
public:
    struct ResourceCollectData {
        int collectedAmount = 0;
        bool collectEventInvoked = false;

        friend void to_json(SaveJson::Json& j, const ResourceCollectData& d);
        friend void from_json(const SaveJson::Json& j, ResourceCollectData& d);
    };

    // The collector next to this handler, found on first use.
    IValueCollector* Collector();

    void Start() override;
    // A completed purchase is saved at once, with its flag, so it is restored silently next time.
    void SaveEventInvoked();
    void OnDestroy() override;
    void Load() override;
    void UploadData();

    const std::string& DatabaseKey() const { return _databaseKey; }
    void SetDatabaseKey(std::string key) { _databaseKey = std::move(key); }
    const ResourceCollectData& Data() const { return _collectData; }

    static void Describe(platform::TypeBuilder<ResourceCollectorSaveHandler>& t) {
        t.Field("_databaseKey", &ResourceCollectorSaveHandler::_databaseKey, platform::Required);
    }

private:
    std::string _databaseKey;
    IValueCollector* _collector = nullptr;
    platform::Ref<platform::Component> _collectorComponent;
    ResourceCollectData _collectData;
};
