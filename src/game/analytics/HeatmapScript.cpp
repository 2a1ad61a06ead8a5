#include "game/analytics/HeatmapScript.h"

#include <cmath>
#include <cstdint>

namespace {

// |nearest(v)| capped at the grid's last index; a halfway value goes to the even neighbour (the
// default rounding mode). A position far out of the grids, or not a number, lands in the last cell
// rather than overflowing the conversion.
int Cell(float v, int last) {
    const float r = std::fabs(std::nearbyint(v));
    return r < static_cast<float>(last) ? static_cast<int>(r) : last;
}

}  // namespace

void HeatmapScript::Update() {
    if (!playerTransform) return;
    const platform::Vec3 p = playerTransform->Position();
    if (p.z >= -3.0f)
        AddToCityMap(p.x, p.z);
    else
        AddToBaseMap(p.x, p.z);
}

// The sums and quotients stay single-precision: a position halfway between two cells falls where the
// reports before it put it.
void HeatmapScript::AddToCityMap(float x, float z) {
    _cityMap[Cell(x + 19.0f, kCityRows - 1)][Cell(z + 22.0f, kCityColumns - 1)] += 1;
}

void HeatmapScript::AddToBaseMap(float x, float z) {
    _baseMap[Cell((x + 35.0f) / 2.8f, kBaseRows - 1)][Cell((z + 3.0f) / 2.8f, kBaseColumns - 1)] += 1;
}

std::vector<int> HeatmapScript::NormalizeFlattenArrays(const CityMap& city, const BaseMap& base) {
    // 64-bit, so that a cell of a day's frames times 100 cannot overflow.
    std::int64_t total = 0;
    for (const auto& row : city)
        for (int cell : row) total += cell;
    for (const auto& row : base)
        for (int cell : row) total += cell;
    std::vector<int> values;
    values.reserve((kCityRows - 1) * (kCityColumns - 1) + (kBaseRows - 1) * (kBaseColumns - 1));
    auto share = [total](int cell) {
        return total == 0 ? 0 : static_cast<int>(std::int64_t{cell} * 100 / total);
    };
    for (int i = 0; i < kCityRows - 1; ++i)
        for (int j = 0; j < kCityColumns - 1; ++j) values.push_back(share(city[i][j]));
    for (int i = 0; i < kBaseRows - 1; ++i)
        for (int j = 0; j < kBaseColumns - 1; ++j) values.push_back(share(base[i][j]));
    return values;
}

std::vector<std::string> HeatmapScript::ArrToStringList(const std::vector<int>& values) {
    std::vector<std::string> result;
    std::string text;
    for (int value : values) {
        if (value < 10)
            text += "0" + std::to_string(value < 0 ? 0 : value);
        else
            text += std::to_string(value > 99 ? 99 : value);
        if (text.size() >= 100) {
            result.push_back(std::move(text));
            text.clear();
        }
    }
    if (!text.empty()) result.push_back(std::move(text));
    return result;
}

std::vector<std::string> HeatmapScript::GetHeatmap() const {
    return ArrToStringList(NormalizeFlattenArrays(_cityMap, _baseMap));
}
