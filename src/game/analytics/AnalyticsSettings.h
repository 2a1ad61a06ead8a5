#pragma once
// How the analytics services' stand-in behaves: when its dependency check answers and what it finds,
// so the path of a device without the services can be played through. The services need no keys here:
// our stand-in sends nothing anywhere.
#include "platform/core/Asset.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/services/AnalyticsServices.h"

class AnalyticsSettings : public platform::Asset {
public:
    float DependencyCheckDelaySeconds() const { return _dependencyCheckDelaySeconds; }
    platform::analytics::DependencyStatus DependencyCheckResult() const { return _dependencyCheckResult; }

    static void Describe(platform::TypeBuilder<AnalyticsSettings>& t) {
        t.Field("_dependencyCheckDelaySeconds", &AnalyticsSettings::_dependencyCheckDelaySeconds,
                platform::FieldRange{0, 3600})
            .Field("_dependencyCheckResult", &AnalyticsSettings::_dependencyCheckResult);
    }

private:
    float _dependencyCheckDelaySeconds = 0.5f;
    platform::analytics::DependencyStatus _dependencyCheckResult =
        platform::analytics::DependencyStatus::Available;
};
