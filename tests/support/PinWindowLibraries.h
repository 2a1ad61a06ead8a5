#pragma once
// The GL driver and the window system's libraries are unloaded when the last window goes, and the
// allocations they keep for the life of the process would then show up under the sanitizers as leaks
// of an unknown module. Pinned once a window is up, they keep their names, and
// tests/platform/render/lsan.supp excuses exactly those libraries.
#include <dlfcn.h>
#include <link.h>

#include <string>

namespace testing_support {

inline void PinWindowLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            for (const char* lib :
                 {"mesa", "dri", "gallium", "libGL", "LLVM", "glapi", "dbus", "libX", "libxcb", "libdrm"})
                if (name.find(lib) != std::string::npos) {
                    dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            return 0;
        },
        nullptr);
}

}  // namespace testing_support
