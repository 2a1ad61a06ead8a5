/*
 * Gathers the neighbours that still exist, takes out the one the car came from and draws at random
 * from the rest, telling a waypoint with no neighbours from a dead end by when the list runs
 * empty.
 */
#include "game/vehicles/CarPoint.h"

#include <algorithm>

#include "game/foundation/KelvoLogger.h"
#include "game/foundation/ListExtensions.h"

CarPoint* CarPoint::GetNextPoint(CarPoint* movingFrom) {
    _choices.clear();
    // A waypoint removed from the city since the list was made is no way to go.
    for (const auto& point : _avaialblePoints)
        if (CarPoint* p = point.Get()) _choices.push_back(p);
    if (_choices.empty()) {
        KelvoLogger::Warning("The waypoint lists no waypoint to drive on to: the car stops here.",
                             &GetSceneObject());
        return nullptr;
    }
    // A null movingFrom matches nothing, since only live waypoints were gathered, so every
    // neighbour stays open.
    if (auto from = std::find(_choices.begin(), _choices.end(), movingFrom); from != _choices.end())
        _choices.erase(from);
    if (_choices.empty()) {
        if (!_reportedDeadEnd) {
            KelvoLogger::Warning("The waypoint's only neighbour is the one the car came from: it turns back.",
                                 &GetSceneObject());
            _reportedDeadEnd = true;
        }
        return movingFrom;
    }
    // Both empty cases have returned by now, so there is an element to draw.
    return *ListExtentions::RandomElement(_choices);
}
