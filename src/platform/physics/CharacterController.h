#pragma once
// The kinematic capsule mover of characters. The capsule stands upright on the object's position
// (`center` lifts it; the default puts its bottom at the object's origin for the default height) and
// moves only when asked: Move(displacement) sweeps it through the world, sliding along walls, stepping
// up onto ledges no higher than `stepOffset` and refusing slopes steeper than `slopeLimit`; it keeps
// `skinWidth` away from what it touches. It is a collider too: trigger volumes report it entering
// and leaving, and other characters and bodies bump into it. Dynamic bodies are not pushed by it;
// running into one on a move is a collision with it (reported at the next step, to both sides).
//
// Move acts at once on the object's position (game code calls it in Update); the step that follows
// reports the triggers it reached.
#include <cstdint>

#include "platform/physics/Collider.h"

namespace platform {

template <class T>
class TypeBuilder;

enum class CollisionFlags : uint8_t {
    None = 0,
    Sides = 1,
    Above = 2,
    Below = 4,
};
inline CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
inline bool HasFlag(CollisionFlags set, CollisionFlags flag) {
    return (static_cast<uint8_t>(set) & static_cast<uint8_t>(flag)) != 0;
}

class CharacterController final : public Collider {
public:
    CharacterController() { _center = Vec3{0, 1, 0}; }

    float Radius() const { return _radius; }
    void SetRadius(float radius);
    float Height() const { return _height; }
    void SetHeight(float height);
    float StepOffset() const { return _stepOffset; }
    void SetStepOffset(float offset) { _stepOffset = offset < 0 ? 0 : offset; }
    float SlopeLimit() const { return _slopeLimit; }  // degrees
    void SetSlopeLimit(float degrees) { _slopeLimit = Clamp(degrees, 0.0f, 180.0f); }
    float SkinWidth() const { return _skinWidth; }
    void SetSkinWidth(float width) { _skinWidth = width < 0.001f ? 0.001f : width; }

    // Moves by `displacement` with collisions; returns which sides were touched on the way.
    CollisionFlags Move(Vec3 displacement);
    // Moves at `speed` (units per second, y ignored) for this frame's time, falling under the world
    // gravity while not grounded. Returns IsGrounded().
    bool SimpleMove(Vec3 speed);

    // Standing on walkable ground at the end of the last Move.
    bool IsGrounded() const { return _isGrounded; }
    CollisionFlags LastCollisionFlags() const { return _flags; }
    // What the last Move achieved, per second of frame time.
    Vec3 Velocity() const { return _velocity; }

    static void Describe(TypeBuilder<CharacterController>& t);

private:
    float _radius = 0.5f;
    float _height = 2;
    float _stepOffset = 0.3f;
    float _slopeLimit = 45;
    float _skinWidth = 0.08f;

    bool _isGrounded = false;
    CollisionFlags _flags = CollisionFlags::None;
    Vec3 _velocity{0};
    float _fallSpeed = 0;  // SimpleMove's accumulated fall
};

}  // namespace platform
