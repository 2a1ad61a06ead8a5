/*
 * Keeps the walking order in one list and derives from it whom each prisoner follows. Adding links
 * the newcomer to the current last entry, while taking or removing someone erases his entry and
 * then relinks the whole row through UpdateRow. Adding and taking first drop the prisoners that no
 * longer exist, so that positions and links refer to living ones.
 */
#include "game/vehicles/RowDirector.h"

#include <algorithm>

#include "game/foundation/KelvoLogger.h"
#include "game/vehicles/Prisoner.h"

void RowDirector::Describe(platform::TypeBuilder<RowDirector>& t) {
    t.Field("enemyPrisoners", &RowDirector::enemyPrisoners)
        .Operation("AddToPrisonersList", &RowDirector::AddToPrisonersList)
        .Operation("RemovePrisonerFromList", &RowDirector::RemovePrisonerFromList)
        .Operation("UpdateRow", &RowDirector::UpdateRow);
}

namespace {
// Null for an empty reference and also for an object without a Prisoner component, so callers have
// to test the result.
Prisoner* PrisonerOf(const platform::Ref<platform::Transform>& t) {
    return t ? t->GetSceneObject().GetComponent<Prisoner>() : nullptr;
}
}  // namespace

void RowDirector::AddToPrisonersList(Prisoner* prisoner) {
    if (!prisoner) {
        KelvoLogger::Warning("Nothing to add to the officer's row.", &GetSceneObject());
        return;
    }
    // This has to come before back() is read below, or the newcomer could be told to follow a
    // prisoner who is gone.
    DropGone();
    if (enemyPrisoners.empty()) {
        // The scene should have put the officer at the head; without a leader the first prisoner
        // would lead the row himself and follow nobody.
        KelvoLogger::Warning("The officer's row has no leader; the officer leads it.", &GetSceneObject());
        enemyPrisoners.emplace_back(&GetTransform());
    }
    // The link is made before the newcomer is appended, while back() is still the one in front of
    // him. Without a provider he joins the row all the same, and the next one added follows him.
    if (PrisonerFollowTargetProvider* provider = prisoner->TargetProvider()) {
        provider->SetFollowTransform(enemyPrisoners.back().Get());
    } else {
        KelvoLogger::Warning("The prisoner has no follow target provider and stands still in the row.",
                             &prisoner->GetSceneObject());
    }
    enemyPrisoners.emplace_back(&prisoner->GetTransform());
}

Prisoner* RowDirector::GetFirstPrisonerInRow() {
    DropGone();
    // Index 1 is the first prisoner, right behind the leader. TakeAt returns null when the leader
    // stands alone.
    return TakeAt(1);
}

Prisoner* RowDirector::GetLastPrisonerInRow() {
    DropGone();
    // The size is tested first because size() - 1 on an empty list would wrap round to a huge
    // index. With a leader and three prisoners the size is 4 and index 3 is taken.
    return enemyPrisoners.size() < 2 ? nullptr : TakeAt(enemyPrisoners.size() - 1);
}

Prisoner* RowDirector::TakeAt(size_t index) {
    if (enemyPrisoners.size() < 2 || index < 1 || index >= enemyPrisoners.size()) return nullptr;
    // Read before the erase, which moves the next prisoner into this index. The one taken keeps
    // his old follow target, since UpdateRow touches just those still in the row; a new target is
    // up to the caller.
    Prisoner* prisoner = PrisonerOf(enemyPrisoners[index]);
    enemyPrisoners.erase(enemyPrisoners.begin() + static_cast<std::ptrdiff_t>(index));
    // The one who walked behind him now follows whoever walked in front.
    UpdateRow();
    return prisoner;
}

void RowDirector::RemovePrisonerFromList(Prisoner* prisoner) {
    if (!prisoner) return;
    const platform::Transform* t = &prisoner->GetTransform();
    auto it = std::find_if(enemyPrisoners.begin(), enemyPrisoners.end(),
                           [t](const platform::Ref<platform::Transform>& e) { return e.Get() == t; });
    // When he is not in the row nothing is erased, and the relinking below merely sets the same
    // targets again.
    if (it != enemyPrisoners.end()) enemyPrisoners.erase(it);
    UpdateRow();
}

void RowDirector::UpdateRow() {
    // Starts at 1 because the leader follows nobody here. If A leaves the row leader, A, B, C,
    // then B gets the leader as his target and C gets B again.
    for (size_t i = 1; i < enemyPrisoners.size(); ++i) {
        Prisoner* prisoner = PrisonerOf(enemyPrisoners[i]);
        if (PrisonerFollowTargetProvider* provider = prisoner ? prisoner->TargetProvider() : nullptr)
            provider->SetFollowTransform(enemyPrisoners[i - 1].Get());
    }
}

void RowDirector::DropGone() {
    // The leader stays even if empty: index 0 is his place.
    if (enemyPrisoners.size() < 2) return;
    const size_t before = enemyPrisoners.size();
    // remove_if keeps the order of those who remain, so the walking order survives. Starting at
    // begin() + 1 spares the leader's place.
    enemyPrisoners.erase(std::remove_if(enemyPrisoners.begin() + 1, enemyPrisoners.end(),
                                        [](const platform::Ref<platform::Transform>& e) { return !e; }),
                         enemyPrisoners.end());
    // Relinking is needed only if someone dropped out, because the one behind him still had him as
    // a target.
    if (enemyPrisoners.size() != before) UpdateRow();
}
