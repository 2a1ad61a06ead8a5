// PNG writing for screenshots, with stb_image_write.
#include <string>

#include "platform/core/Log.h"
#include "platform/render/gl/GlRenderer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace platform::gl {

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        log::Error("screenshot: no picture to write to {}", file.string());
        return false;
    }
    if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
        log::Error("screenshot: cannot write {}", file.string());
        return false;
    }
    log::Info("screenshot written to {}", file.string());
    return true;
}

}  // namespace platform::gl
