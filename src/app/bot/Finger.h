#pragma once
// The bot's finger on the overlay: a tap goes down in one frame and lifts before the next, as a quick
// tap does. It is a finger of its own, apart from any a person uses in the window.
#include "platform/math/Math.h"

namespace platform {
class Button;
}

namespace app::bot {

class Finger {
public:
    // Down on the middle of the button (nothing when it has no place on the screen).
    void Tap(const platform::Button& button);
    // Up, if it is down.
    void Lift();

private:
    bool _down = false;
    platform::Vec2 _at{0, 0};
};

}  // namespace app::bot
