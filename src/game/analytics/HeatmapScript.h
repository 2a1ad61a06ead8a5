#pragma once
// Where the officer spends his time: one count per frame in a cell of the city's grid (z >= -3) or the
// station's, sent every minute with the play time as shares in per cent, two digits each.
#include <array>
#include <string>
#include <vector>

#include "game/foundation/Singleton.h"
#include "platform/core/Transform.h"
#include "platform/reflect/TypeRegistry.h"

class HeatmapScript : public Singleton<HeatmapScript> {
public:
    static constexpr int kCityRows = 25, kCityColumns = 25;
    static constexpr int kBaseRows = 34, kBaseColumns = 19;
    using CityMap = std::array<std::array<int, kCityColumns>, kCityRows>;
    using BaseMap = std::array<std::array<int, kBaseColumns>, kBaseRows>;

    static HeatmapScript* Instance() { return InstanceOrNull(); }

    void Update() override;

    void AddToCityMap(float x, float z);
    void AddToBaseMap(float x, float z);
    // The shares of every cell but each grid's last row and column, city first, row by row.
    static std::vector<int> NormalizeFlattenArrays(const CityMap& city, const BaseMap& base);
    // Two digits per value, 50 values to a string.
    static std::vector<std::string> ArrToStringList(const std::vector<int>& values);
    std::vector<std::string> GetHeatmap() const;

    const CityMap& cityMap() const { return _cityMap; }
    const BaseMap& baseMap() const { return _baseMap; }

    static void Describe(platform::TypeBuilder<HeatmapScript>& t) {
        t.Field("playerTransform", &HeatmapScript::playerTransform);
    }

    platform::Ref<platform::Transform> playerTransform;

private:
    CityMap _cityMap{};
    BaseMap _baseMap{};
};
