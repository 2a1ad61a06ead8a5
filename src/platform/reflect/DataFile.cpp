#include "platform/reflect/DataFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/storage/Files.h"

namespace platform {

namespace {

// The deepest nesting of arrays and objects in the text, stopping as soon as it passes `limit`.
// nlohmann's parser would build any depth, and every later walk over the tree (copies, the loader)
// recurses; counting brackets outside strings first costs one pass and no allocation.
bool NestingWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;  // the escaped character, whatever it is
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > limit) return false;
                break;
            case ']':
            case '}':
                --depth;
                break;
            default:
                break;
        }
    }
    return true;
}

}  // namespace

std::optional<Json> ParseDataText(std::string_view text, std::string& error) {
    if (text.size() > DataLimits::kMaxFileBytes) {
        error = "the file is larger than " + std::to_string(DataLimits::kMaxFileBytes) + " bytes";
        return std::nullopt;
    }
    if (!NestingWithin(text, DataLimits::kMaxDocumentDepth)) {
        error = "nested deeper than " + std::to_string(DataLimits::kMaxDocumentDepth) + " levels";
        return std::nullopt;
    }
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        error = std::string("not valid JSON: ") + e.what();
    } catch (const Json::out_of_range& e) {
        // A number beyond what a double holds (1e400) is refused by the parser itself.
        error = std::string("a number is out of range: ") + e.what();
    } catch (const Json::exception& e) {
        error = std::string("cannot read the document: ") + e.what();
    }
    return std::nullopt;
}

std::optional<std::string> ReadDataText(const std::filesystem::path& path, std::string& error) {
    // Checked before opening: opening a pipe for reading blocks until a writer comes.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        error = "cannot open file " + path.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file: " + path.string();
        return std::nullopt;
    }
    if (static_cast<unsigned long long>(st.st_size) > DataLimits::kMaxFileBytes) {
        error = path.string() + " is larger than " + std::to_string(DataLimits::kMaxFileBytes) + " bytes";
        return std::nullopt;
    }
    auto text = ReadTextFile(path);
    if (!text) {
        error = "cannot read file " + path.string();
        return std::nullopt;
    }
    // The file may have grown (or been swapped) since it was looked at.
    if (text->size() > DataLimits::kMaxFileBytes) {
        error = path.string() + " is larger than " + std::to_string(DataLimits::kMaxFileBytes) + " bytes";
        return std::nullopt;
    }
    return text;
}

}  // namespace platform
