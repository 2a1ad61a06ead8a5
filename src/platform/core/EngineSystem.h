#pragma once
// A system the Engine owns: tweens, physics, navigation, presentation and the like. Systems are
// added once, right after the Engine is made, in one fixed order (see the runtime's installer); they
// hook into the frame through Engine::AddFrameHook and go, in reverse order, when the Engine goes,
// after every scene object has had its destroy hooks (so components may still unregister).
#include <cstddef>

namespace platform {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
};

namespace detail {
inline size_t NextSystemTypeIndex() {
    static size_t next = 0;
    return next++;
}
// A small dense index per system type, so a lookup is one vector read.
template <class T>
size_t SystemTypeIndex() {
    static const size_t index = NextSystemTypeIndex();
    return index;
}
}  // namespace detail

}  // namespace platform
