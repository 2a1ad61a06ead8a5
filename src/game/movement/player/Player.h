#pragma once
// The officer: the one player character, reached through Player::Instance() by whatever follows him
// or needs his position. It also watches his shield pile and shows the full indicator while the pile
// holds at least `_capacity` shields. A shield still flying onto the pile already counts, but the
// indicator is looked at again only when a shield lands or leaves.
#include "game/foundation/Singleton.h"
#include "game/stacks/ShieldObject.h"

class Player : public Singleton<Player> {
public:
    static Player* Instance() { return InstanceOrNull(); }

    void Start() override;

    // The shield is not looked at: only how many the pile holds.
    void CheckFullStatus(ShieldObject* obj);

    int Capacity() const { return _capacity; }
    // The indicator is looked at again at once: a bigger pile allowed may no longer be full.
    void SetCapacity(int capacity) {
        _capacity = capacity;
        CheckFullStatus(nullptr);
    }

    static void Describe(platform::TypeBuilder<Player>& t);

private:
    platform::Ref<ShieldObjectStack> _shieldStack;
    int _capacity = 4;
    platform::Ref<platform::SceneObject> _maxFeedback;
};
