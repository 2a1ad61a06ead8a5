// PNG writing (screenshots, the analytics report): encoded in memory with stb_image_write, then written with
// the checked atomic writer, so a full disk or a pipe in the file's place is an error and never a cut-off
// picture.
#include <string>

#include "platform/core/Log.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/storage/Files.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace platform::gl {

namespace {

void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        log::Error("PNG: no picture to write to {}", file.string());
        return false;
    }
    std::string png;
    if (!stbi_write_png_to_func(&AppendBytes, &png, width, height, 4, rgba.data(), width * 4)) {
        log::Error("PNG: cannot encode the picture for {}", file.string());
        return false;
    }
    std::string error;
    AtomicWriteOptions options;
    options.keepBackup = false;  // a picture, not progress: the previous one is not worth keeping
    if (!WriteTextFileAtomic(file, png, options, &error)) {
        log::Error("PNG: {}", error);
        return false;
    }
    log::Info("picture written to {}", file.string());
    return true;
}

}  // namespace platform::gl
