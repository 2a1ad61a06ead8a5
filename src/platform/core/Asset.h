#pragma once
// A configuration asset: loaded once from the asset files and alive for the whole run (value assets,
// resources, settings, databases, game events). Game code holds assets through Ref like everything else.
#include "platform/core/Object.h"

namespace platform {

class Asset : public Object {
public:
    // After all asset files are loaded and every field of every asset is set.
    virtual void OnLoaded() {}
};

}  // namespace platform
