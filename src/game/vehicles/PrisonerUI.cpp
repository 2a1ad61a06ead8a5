/*
 * Runs two separate displays. The first looks up a pool of floating texts once at start, then
 * plays one text per call at spawn points taken in rotation. The second listens to the prisoner
 * manager's two events while enabled and rewrites its label on either of them. When the pool, the
 * manager or the label is absent, both show nothing and carry on.
 */
#include "game/vehicles/PrisonerUI.h"

#include "game/foundation/KelvoLogger.h"
#include "game/presentation/PlayableTextFadeAway.h"

namespace {
const std::string kReceivedText = "+1";
}  // namespace

void PrisonerReceiveUI::Describe(platform::TypeBuilder<PrisonerReceiveUI>& t) {
    t.Field("_uiSpawnPoints", &PrisonerReceiveUI::_uiSpawnPoints)
        .Field("_playableId", &PrisonerReceiveUI::_playableId)
        .Field("_currentSpawnPointIndex", &PrisonerReceiveUI::_currentSpawnPointIndex)
        .Operation("SpawnPlayable", &PrisonerReceiveUI::SpawnPlayable);
}

void PrisonerReceiveUI::Start() {
    _prisonerUiPool = PlayableManager::GetPool(_playableId);
    // The result is kept either way; SpawnPlayable tests it again, so an absent pool costs this
    // one warning and no text.
    if (!_prisonerUiPool) {
        KelvoLogger::Warning("No floating text pool '" + _playableId + "' for the received prisoners.",
                             &GetSceneObject());
    }
}

void PrisonerReceiveUI::SpawnPlayable() {
    // A signed count matters: with 3 points and a configured index of -5, the step below gives -4
    // % 3 = -1, then (-1 + 3) % 3 = 2. An unsigned count would turn the negative index into a huge
    // number first.
    const int count = static_cast<int>(_uiSpawnPoints.size());
    if (count == 0) {
        KelvoLogger::Warning("PrisonerReceiveUI has no spawn points.", &GetSceneObject());
        return;
    }
    // Kept in range whatever the scene configured it to.
    _currentSpawnPointIndex = ((_currentSpawnPointIndex + 1) % count + count) % count;
    const platform::Transform* point = _uiSpawnPoints[static_cast<size_t>(_currentSpawnPointIndex)].Get();
    // The turn has already moved on, so an emptied spawn point loses its text this time but does
    // not block the points after it.
    if (!point || !_prisonerUiPool) return;
    if (auto* text = _prisonerUiPool->GetObject<PlayableTextFadeAway>())
        text->Play(point->Position(), kReceivedText);
}

void UI_PrisonerResourceView::OnEnable() {
    PrisonerResourceManager* manager = PrisonerResourceManager::Instance();
    if (!manager) {
        KelvoLogger::Warning("UI_PrisonerResourceView finds no prisoner manager.", &GetSceneObject());
        return;
    }
    manager->OnPrisonersChange.Subscribe(this, &UI_PrisonerResourceView::UpdateView);
    manager->OnCapacityChange.Subscribe(this, &UI_PrisonerResourceView::UpdateView);
    _listened.Reset(manager);
}

void UI_PrisonerResourceView::Start() {
    // Subscribing draws nothing by itself, so this call gives the label its first text without
    // waiting for an event.
    UpdateView();
}

void UI_PrisonerResourceView::OnDisable() {
    // The remembered reference is used instead of Instance(), and it is empty when no manager was
    // found on enabling, in which case there is nothing to take off.
    if (PrisonerResourceManager* manager = _listened.Get()) {
        manager->OnPrisonersChange.Unsubscribe(this, &UI_PrisonerResourceView::UpdateView);
        manager->OnCapacityChange.Unsubscribe(this, &UI_PrisonerResourceView::UpdateView);
    }
    _listened.Reset();
}

void UI_PrisonerResourceView::UpdateView() {
    platform::TextLabel* label = text.Get();
    PrisonerResourceManager* manager = PrisonerResourceManager::Instance();
    if (!label || !manager) return;
    label->SetText(std::to_string(manager->GetPrisonerCount()) + "/" + std::to_string(manager->Capacity()));
}
