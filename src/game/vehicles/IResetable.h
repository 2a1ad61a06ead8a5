#pragma once
// Parts of the car's feel (lean, steered wheels, rolling wheels) that a CarReseter freezes at rest and
// lets go again as a group.
class IResetable {
public:
    virtual ~IResetable() = default;
    // Freeze and return to rest.
    virtual void ResetValues() = 0;
    // Resume.
    virtual void RevertValues() = 0;
};
