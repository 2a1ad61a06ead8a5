#pragma once
// A waypoint of the enemy cars' road network. Each lists the waypoints a car can drive on to from
// it; a car picks one of them at random, never the one it just came from unless there is no other.
#include <vector>

#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"

class CarPoint : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<CarPoint>& t) {
        t.Field("_avaialblePoints", &CarPoint::_avaialblePoints);
    }

    // A uniformly random neighbour other than `movingFrom` (none: any neighbour). A dead end, whose
    // only neighbour is `movingFrom`, sends the car back the way it came. Null (reported) for a
    // waypoint without neighbours.
    CarPoint* GetNextPoint(CarPoint* movingFrom);

    const std::vector<platform::Ref<CarPoint>>& AvailablePoints() const { return _avaialblePoints; }
    void SetAvailablePoints(std::vector<platform::Ref<CarPoint>> points) {
        _avaialblePoints = std::move(points);
    }

private:
    // (The name is spelled as the scenes have always spelled it.)
    std::vector<platform::Ref<CarPoint>> _avaialblePoints;
    // Dead ends are reported once each, not every time a car turns there.
    bool _reportedDeadEnd = false;
    // The working copy, kept so a turn allocates nothing once it has grown.
    std::vector<CarPoint*> _choices;
};
