#pragma once

// Something the player can carry; the player controller keeps it and lets go of it through Drop.
class IPickable {
public:
    virtual ~IPickable() = default;
    virtual void Drop() = 0;
};
