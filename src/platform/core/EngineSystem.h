#pragma once
// A system the Engine owns: tweens, physics, navigation, presentation and the like. Systems are
// added once, right after the Engine is made, in one fixed order (see the runtime's installer); they
// hook into the frame through Engine::AddFrameHook and go, in reverse order, when the Engine goes,
// after every scene object has had its destroy hooks (so components may still unregister).
//
// Every system is reached the same way, through the pair its base gives it:
//   T::Get()     the running engine's, always there: asking without one is a programming error, said
//                in the log before the process aborts;
//   T::TryGet()  the running engine's, or null with no engine or an engine made without it (teardown
//                paths, bare test engines).
#include <cstddef>
#include <typeinfo>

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
// The running engine's system of that index, or null (Engine.cpp).
EngineSystem* RunningEngineSystem(size_t typeIndex);
[[noreturn]] void MissingEngineSystem(const std::type_info& type);
}  // namespace detail

// The base of a system class: `class TweenEngine final : public EngineSystemOf<TweenEngine>`.
template <class Self>
class EngineSystemOf : public EngineSystem {
public:
    static Self* TryGet() {
        return static_cast<Self*>(detail::RunningEngineSystem(detail::SystemTypeIndex<Self>()));
    }
    static Self& Get() {
        Self* system = TryGet();
        if (!system) detail::MissingEngineSystem(typeid(Self));
        return *system;
    }
};

}  // namespace platform
