#pragma once
// A purchase is a moment: whatever a purchase unlocks while playing pops in (a punch of its scale) in a
// burst of particles, and a hired assistant walks in from the station's entrance to his post instead
// of appearing there (one who works where he was placed, like the cashier, turns on arrival to face the
// way he was placed). (The purchase's sound is the unlock's own scene event.) One per scene: it
// listens to every unlockable of the scene, so a new pad needs no wiring of its own. Unlocks restored
// from the save, and unlocking again what is already unlocked (the entrance at every start), are no
// moment.
#include <string>
#include <vector>

#include "game/movement/CharacterControllerDestination.h"
#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"

class UnlockableObject;

class PurchaseMoment : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<PurchaseMoment>& t);

    void Start() override;
    void OnDestroy() override;
    void Update() override;

    // The moment for one unlockable's objects (called as it unlocks, before it counts as unlocked).
    void Play(UnlockableObject& unlocked);

private:
    void Listen(bool on);

    std::string _burstPlayableId = "fx_purchase";
    platform::Vec3 _punch{0.35f, 0.35f, 0.35f};
    float _punchDuration = 0.5f;
    int _vibrato = 6;
    // Where hired staff come in from.
    platform::Ref<platform::Transform> _entrance;
    // How long the turn to face the way he was placed takes, once at his post.
    float _turnDuration = 0.3f;

    struct Arrival {
        platform::Ref<CharacterControllerDestination> walker;
        platform::Quat facing;
    };
    std::vector<Arrival> _walkingToPost;
};
