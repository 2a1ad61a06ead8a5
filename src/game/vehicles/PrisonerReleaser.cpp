/*
 * Turns the carried counts into prisoners in the scene, one at a time. ReleasePrisoners does
 * nothing until a row is set, from the scene data or by SetRowDirector. The Release routine then
 * goes through the manager's levels from 1 upwards, and for each prisoner ReleaseOne copies the
 * template, takes one off the manager's count and starts the jump. The row receives him only
 * later, through his OnJumpFinish.
 */
#include "game/vehicles/PrisonerReleaser.h"

#include "game/foundation/GameplayEvents.h"
#include "game/foundation/KelvoLogger.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/PrisonerResourceManager.h"
#include "platform/reflect/SceneData.h"

void PrisonerReleaser::Describe(platform::TypeBuilder<PrisonerReleaser>& t) {
    t.Field("_prisonerTemplate", &PrisonerReleaser::_prisonerTemplate)
        .Field("_car", &PrisonerReleaser::_car)
        .Field("_prisonerSpawnpoint", &PrisonerReleaser::_prisonerSpawnpoint)
        .Field("_prisonerStartScale", &PrisonerReleaser::_prisonerStartScale)
        .Field("_prisonerDropPoint", &PrisonerReleaser::_prisonerDropPoint)
        .Field("_dropInterval", &PrisonerReleaser::_dropInterval, platform::FieldRange{0, 3600})
        .Field("_rowDirector", &PrisonerReleaser::_rowDirector)
        .Field("OnReleaseStart", &PrisonerReleaser::OnReleaseStart)
        .Field("OnReleaseFinish", &PrisonerReleaser::OnReleaseFinish)
        .Operation("SetRowDirector", &PrisonerReleaser::SetRowDirector)
        .Operation("ReleasePrisoners", &PrisonerReleaser::ReleasePrisoners);
}

// The row is looked for on the driver's own scene object. Without a driver the previous row stays
// set; a driver without a row clears it, and ReleasePrisoners then does nothing.
void PrisonerReleaser::SetRowDirector() {
    const Car* car = _car.Get();
    ICarDriver* driver = car ? car->CurrentDriver() : nullptr;
    if (!driver) {
        KelvoLogger::Warning("The prisoner releaser's car has no driver whose row could take the prisoners.",
                             &GetSceneObject());
        return;
    }
    ::RowDirector* row = driver->DriverTransform().GetSceneObject().GetComponent<::RowDirector>();
    if (!row) {
        KelvoLogger::Warning("The car's driver leads no row of prisoners.", &GetSceneObject());
    }
    _rowDirector.Reset(row);
}

void PrisonerReleaser::ReleasePrisoners() {
    if (!_rowDirector) return;
    // One release at a time: a second one would let the same carried prisoners out twice.
    if (_release.IsRunning()) return;
    _release = StartRoutine(Release());
}

// Each way out of the loop raises OnReleaseFinish, so listeners can pair it with OnReleaseStart.
platform::Routine PrisonerReleaser::Release() {
    OnReleaseStart.Invoke();
    for (int level = 1;; ++level) {
        // Looked up again for every level, since the waits in between give the manager time to
        // disappear.
        PrisonerResourceManager* manager = PrisonerResourceManager::Instance();
        if (!manager) {
            KelvoLogger::Warning("There is no prisoner manager to take the carried prisoners from.",
                                 &GetSceneObject());
            break;
        }
        if (level > static_cast<int>(manager->PrisonerLevels().size())) break;
        // The count of the level as it is when the level's turn comes.
        const int count = manager->PrisonerLevels()[level - 1];
        // The count is a copy, so the removals in ReleaseOne do not shorten the loop: with 3
        // carried, the manager's count falls to 0 while k still runs through 0, 1 and 2. Prisoners
        // of this level added meanwhile stay for the next release.
        for (int k = 0; k < count; ++k) {
            ::RowDirector* row = _rowDirector.Get();
            // Checked before each prisoner, so that one with no row to join is neither copied nor
            // taken off the count.
            if (!row) {
                KelvoLogger::Warning("The officer's row is gone; the rest stay in the car.",
                                     &GetSceneObject());
                OnReleaseFinish.Invoke();
                co_return;
            }
            ReleaseOne(level, *row);
            co_await platform::WaitSeconds{_dropInterval};
        }
    }
    OnReleaseFinish.Invoke();
}

void PrisonerReleaser::ReleaseOne(int level, ::RowDirector& row) {
    PrisonerResourceManager* manager = PrisonerResourceManager::Instance();
    const Prisoner* templ = _prisonerTemplate.Get();
    if (!templ) {
        KelvoLogger::Warning("The prisoner releaser has no prisoner template; the prisoner stays in the car.",
                             &GetSceneObject());
        // Returns before RemovePrisoner, so the carried count stays as it was.
        return;
    }
    platform::SceneObject& copy = platform::Instantiate(templ->GetSceneObject());
    Prisoner* prisoner = copy.GetComponent<Prisoner>();
    GameplayEvents::Get().OnPrisonerReleased.Invoke();
    // Raises the copy's OnLevelSet, so whatever listens there applies the level before the jump
    // starts.
    prisoner->SetLevel(level);
    if (manager) manager->RemovePrisoner(level);
    // Bound before the jump is started, so that the landing cannot come before the row is
    // listening.
    prisoner->OnJumpFinish.AddListener(&row, &::RowDirector::AddToPrisonersList);
    prisoner->SetUpPrisonerForRelease(_prisonerStartScale, _prisonerSpawnpoint.Get(),
                                      _prisonerDropPoint.Get());
}
