#pragma once
// Names a completed pad's purchase for the gameplay counters. A pad is known by the key its progress
// is saved under; a pad that saves nothing by the unlockable it unlocks (named in its completion
// calls, or above it in the scene), and failing both by its object's name.
#include <string>

#include "platform/core/Component.h"
#include "platform/events/SceneEvent.h"

std::string PadPurchaseId(const platform::Component& pad, const platform::SceneEventBase& completeEvent);

// Adds the pad's purchase to the counters of the session.
void RecordPadPurchase(const platform::Component& pad, const platform::SceneEventBase& completeEvent);
