#pragma once
// The frame-rate overlay: frames counted over game time, shown every _fpsUpdateInterval seconds.
// It divides by scaled time, so at time scale 2 it shows half the real rate, and at 0 it holds.
#include <string>

#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/TextLabel.h"

class Debug_UI_FPSView : public platform::Behaviour {
public:
    void Awake() override;
    void Update() override;

    static void Describe(platform::TypeBuilder<Debug_UI_FPSView>& t) {
        t.Field("_fpsUpdateInterval", &Debug_UI_FPSView::_fpsUpdateInterval,
                platform::FieldRange{0, 3600, true})
            .Field("_fpsTextFormat", &Debug_UI_FPSView::_fpsTextFormat);
    }

private:
    float _fpsUpdateInterval = 0.5f;
    std::string _fpsTextFormat = "FPS: {0}";
    int _frameCount = 0;
    float _deltaTimeSum = 0;
    platform::Ref<platform::TextLabel> _fpsText;
};
