#pragma once
// The bot's thumb on the stick: walks the officer to a place along a path over the "Humanoid" surface
// (straight on when the scene has none), slowing down over the last leg, and stands still once there
// until he is pushed off. When the officer stops making progress it sidesteps briefly and plans
// again. The stick is turned back by the camera's yaw, as a thumb on the screen would be.
#include <cstddef>
#include <vector>

#include "platform/math/Math.h"

namespace app::bot {

class Scan;

class Walker {
public:
    explicit Walker(const Scan& scan);

    // Plans the walk to `place`; `what` names it in the log.
    void Start(platform::Vec3 place, const char* what);
    // One frame of the walk started last.
    void Walk(float dt);
    // Standing at the place (within reach of it).
    bool Arrived() const { return _arrived; }
    // Pushes the stick towards a world direction, by `amount` (0 lets go of it).
    void Steer(platform::Vec3 worldDirection, float amount);

private:
    void Plan();

    const Scan& _scan;
    const char* _what = "";
    platform::Vec3 _place{0};
    std::vector<platform::Vec3> _corners;
    size_t _corner = 0;
    bool _arrived = false;
    platform::Vec3 _progressFrom{0};
    float _progressTime = 0;
    float _nudgeTime = 0;
    float _nudgeSide = 1;
};

}  // namespace app::bot
