/*
 * Carries a collector's progress between the save data and the collector on the same object. Load
 * reads the stored record, limits it to the price and hands it to the collector; UploadData goes
 * the other way, on SaveManager's upload event and at once when the collection completes. The
 * completion flag lives in _collectData between those calls, while the amount is read afresh from
 * the collector for each upload.
 */
#include "game/economy/ResourceCollectorSaveHandler.h"

#include <algorithm>

#include "game/foundation/KelvoLogger.h"
#include "game/persistence/SaveManager.h"
#include "platform/core/SceneObject.h"

void to_json(SaveJson::Json& j, const ResourceCollectorSaveHandler::ResourceCollectData& d) {
    j = SaveJson::Json{{"collectedAmount", d.collectedAmount},
                       {"collectEventInvoked", d.collectEventInvoked}};
}

void from_json(const SaveJson::Json& j, ResourceCollectorSaveHandler::ResourceCollectData& d) {
    SaveJson::ExpectObject(j, "collector's progress");
    SaveJson::ReadMember(j, "collectedAmount", d.collectedAmount);
    SaveJson::ReadMember(j, "collectEventInvoked", d.collectEventInvoked);
}

IValueCollector* ResourceCollectorSaveHandler::Collector() {
    if (_collector && !_collectorComponent) _collector = nullptr;  // destroyed meanwhile
    if (!_collector) {
        _collector = GetComponent<IValueCollector>();
        // The raw interface pointer cannot tell that its object is gone; the component reference
        // beside it can, and the check at the top of this method relies on that.
        _collectorComponent.Reset(dynamic_cast<platform::Component*>(_collector));
        if (!_collector) {
            KelvoLogger::Error("The collector save handler has no collector on its object",
                               &GetSceneObject());
        }
    }
    return _collector;
}

void ResourceCollectorSaveHandler::Load() {
    IValueCollector* collector = Collector();
    if (!collector) return;
    // Subscribed before Initialize, which may report a completion that was still unreported.
    // SaveEventInvoked then records the flag; subscribed later, it would miss that event and the
    // completion would be reported again on the next launch.
    collector->OnCollectCompleted().Subscribe(this, &ResourceCollectorSaveHandler::SaveEventInvoked);
    _collectData = SaveManager::Download<ResourceCollectData>(_databaseKey);
    // A pad holds between nothing and its price: notes stop once the price is reached. More would
    // count as paid what never was, less would make the next note pay off a debt.
    _collectData.collectedAmount =
        SaveJson::ClampSaved(_collectData.collectedAmount, 0, std::max(0, collector->NeededValue()),
                             "The saved collectedAmount under '" + _databaseKey + "'");
    collector->Initialize(_collectData.collectedAmount, _collectData.collectEventInvoked);
}

void ResourceCollectorSaveHandler::Start() {
    SaveManager::OnUpload.Subscribe(this, &ResourceCollectorSaveHandler::UploadData);
}

void ResourceCollectorSaveHandler::OnDestroy() {
    SaveManager::OnUpload.Unsubscribe(this, &ResourceCollectorSaveHandler::UploadData);
    // Uses the remembered collector only while its component is alive, and does not go through
    // Collector(), which would start a new lookup and could log an error during teardown.
    if (IValueCollector* collector = _collectorComponent ? _collector : nullptr)
        collector->OnCollectCompleted().Unsubscribe(this, &ResourceCollectorSaveHandler::SaveEventInvoked);
}

void ResourceCollectorSaveHandler::SaveEventInvoked() {
    _collectData.collectEventInvoked = true;
    UploadData();
}

void ResourceCollectorSaveHandler::UploadData() {
    IValueCollector* collector = Collector();
    if (!collector) return;
    _collectData.collectedAmount = collector->CurrentValueIncludingPending();
    SaveManager::Upload(_databaseKey, _collectData);
}
