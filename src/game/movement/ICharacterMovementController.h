#pragma once
// The speed a character moves at right now, whichever controller moves it (animation, analytics).

class ICharacterMovementController {
public:
    virtual ~ICharacterMovementController() = default;
    // Units per second.
    virtual float CurrentMoveSpeed() const = 0;
};
