#pragma once
// A stat: a named number other parts of the game read (how many prisoners the car holds, how fast the
// officer walks). It is a float value asset, so components link to it through a FloatReference and
// follow its changes; counts read it through IntValue. Its value is not saved: the stat upgrade system
// sets it from the reached upgrade step at start-up.
#include <string>

#include "game/foundation/ValueAsset.h"
#include "platform/reflect/TypeRegistry.h"

namespace StatSystem {

class Stat : public FloatAsset {
public:
    const std::string& Id() const { return _id; }

    // The nearest integer, halves going to the even neighbour (2.5 is 2, 3.5 is 4), so a count never
    // flips between two neighbours on a value that sits exactly between them. Values beyond the int
    // range are clamped to it and NaN reads as 0.
    int IntValue() const;

    static void Describe(platform::TypeBuilder<Stat>& t) { t.Base<FloatAsset>().Field("_id", &Stat::_id); }

private:
    std::string _id;
};

}  // namespace StatSystem
