#pragma once
// The shield the policemen bring broken and take back restored, with its pool and column stack.
#include <vector>

#include "game/stacks/AnimatedPooledObject.h"
#include "game/stacks/GlobalObjectPool.h"
#include "game/stacks/SingleColumnStack.h"

class ShieldObject final : public AnimatedPooledObject<ShieldObject> {
public:
    enum class ShieldState : int32_t { Broken = 0, Restored = 1 };

    static void Describe(platform::TypeBuilder<ShieldObject>& t);

    ShieldState State() const { return _state; }
    // Switches the look along with the state.
    void SetState(ShieldState state);
    bool IsRestored() const { return _state == ShieldState::Restored; }

    // Every shield is handed out broken.
    void Spawn() override;
    void Start() override { ActivateCorrectMesh(); }

    // Shows exactly the look whose index is the state's value.
    void ActivateCorrectMesh();

private:
    ShieldState _state = ShieldState::Broken;
    std::vector<platform::Ref<platform::SceneObject>> _meshes;
};

class ShieldObjectPool final : public GlobalObjectPool<ShieldObject> {
public:
    static void Describe(platform::TypeBuilder<ShieldObjectPool>& t) { DescribeFields(t); }
};

class ShieldObjectStack final : public SingleColumnStack<ShieldObject> {
public:
    static void Describe(platform::TypeBuilder<ShieldObjectStack>& t) { DescribeFields(t); }
};
