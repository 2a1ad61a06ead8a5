#pragma once
// The size of what the player looks at, in pixels. The window (or, headless, a portrait phone by
// default) sets it; cameras and the overlay canvas scale to it. Screen positions have their origin at
// the bottom left, y up, like touch positions.
#include "platform/math/Math.h"

namespace platform {

class Screen {
public:
    static int Width() { return _width; }
    static int Height() { return _height; }
    static Vec2 Size() { return {static_cast<float>(_width), static_cast<float>(_height)}; }
    // Sizes below one pixel are taken as one, so aspect ratios never divide by zero.
    static void SetSize(int width, int height) {
        _width = width < 1 ? 1 : width;
        _height = height < 1 ? 1 : height;
    }
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;

private:
    static inline int _width = kDefaultWidth;
    static inline int _height = kDefaultHeight;
};

}  // namespace platform
