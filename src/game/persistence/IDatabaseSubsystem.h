#pragma once
// A configuration asset that keeps part of its state in the shared GameData record (the resource
// system, the stat upgrade system). The game database drives it around loading and saving.
#include "platform/events/Event.h"

class IDatabaseSubsystem {
public:
    virtual ~IDatabaseSubsystem() = default;

    // Raised whenever the persisted state changes; the database marks the save document dirty on it.
    virtual platform::Event<>& Updated() = 0;
    // Takes the live state from GameDatabase::GameData().
    virtual void Download() = 0;
    // Writes the live state into GameDatabase::GameData().
    virtual void Upload() = 0;
};
