/*
 * Plays a short effect on the objects of an unlockable at the moment it is unlocked. Listen hooks
 * Play to the unlock event of the unlockables found at Start and unhooks it on destruction. Play
 * either punches an object's scale or warps a walker to the entrance and sends him to work. Those
 * who must turn on arrival wait in _walkingToPost, which Update empties.
 */
#include "game/station/PurchaseMoment.h"

#include <vector>

#include "game/movement/CharacterControllerDestination.h"
#include "game/persistence/UnlockableObject.h"
#include "game/presentation/PlayableManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/tween/Tween.h"

void PurchaseMoment::Describe(platform::TypeBuilder<PurchaseMoment>& t) {
    t.Field("_burstPlayableId", &PurchaseMoment::_burstPlayableId)
        .Field("_punch", &PurchaseMoment::_punch)
        .Field("_punchDuration", &PurchaseMoment::_punchDuration, platform::FieldRange{0, 10})
        .Field("_vibrato", &PurchaseMoment::_vibrato, platform::FieldRange{1, 50})
        .Field("_entrance", &PurchaseMoment::_entrance)
        .Field("_turnDuration", &PurchaseMoment::_turnDuration, platform::FieldRange{0, 10});
}

void PurchaseMoment::Start() {
    Listen(true);
}

void PurchaseMoment::OnDestroy() {
    Listen(false);
}

// An entry goes when its walker is gone or has arrived, so each arrival starts just one turn.
void PurchaseMoment::Update() {
    std::erase_if(_walkingToPost, [this](const Arrival& a) {
        CharacterControllerDestination* walker = a.walker.Get();
        if (!walker) return true;
        if (!walker->HasReachedDestination()) return false;
        platform::DORotate(walker->GetTransform(), platform::ToEuler(a.facing), _turnDuration);
        return true;
    });
}

// The search runs once for each call, so an unlockable created after Start is not listened to.
void PurchaseMoment::Listen(bool on) {
    std::vector<UnlockableObject*> unlockables;
    platform::Engine::Current().FindAll(unlockables, true);
    for (UnlockableObject* u : unlockables) {
        if (!on) {
            u->OnUnlocked_Runtime.RemoveListener(this, u);
            continue;
        }
        platform::Ref<UnlockableObject> ref(u);
        u->OnUnlocked_Runtime.AddListener(this, u, [this, ref] {
            if (UnlockableObject* unlocked = ref.Get()) Play(*unlocked);
        });
    }
}

void PurchaseMoment::Play(UnlockableObject& unlocked) {
    // Relies on the event coming before the unlockable counts as unlocked; raised after that, no
    // moment would ever play.
    if (unlocked.IsUnlocked()) return;
    for (const auto& ref : unlocked.ObjectsToActivate()) {
        platform::SceneObject* object = ref.Get();
        // The objects must already be switched on when the event comes; those still inactive are
        // passed over.
        if (!object || !object->ActiveInHierarchy()) continue;
        platform::Transform& t = object->GetTransform();
        auto* walker = object->GetComponent<CharacterControllerDestination>();
        platform::NavMeshAgent* agent = walker ? walker->Agent() : nullptr;
        if (agent && _entrance) {
            // Sent to work as he is switched on; from the entrance he walks the same way to it. One
            // who works where he was placed (the cashier) walks to that spot and turns back to face
            // the way he was placed, not the way he came.
            const platform::Vec3 post = t.Position();
            // Place, facing and destination are read before Warp, which moves him and would spoil
            // them.
            const platform::Quat facing = t.Rotation();
            const platform::Vec3 goal = agent->Destination();
            const bool going = !walker->HasReachedDestination();
            // If the warp fails he stays at his post, with no walk and no turn.
            if (agent->Warp(_entrance->Position())) {
                walker->SetDestination(going ? goal : post);
                if (!going)
                    _walkingToPost.push_back({platform::Ref<CharacterControllerDestination>(walker), facing});
            }
        } else if (_punchDuration > 0) {
            platform::DOPunchScale(t, _punch, _punchDuration, _vibrato, 1);
        }
        if (!_burstPlayableId.empty()) PlayableManager::PlayAtPosition(_burstPlayableId, t.Position());
    }
}
