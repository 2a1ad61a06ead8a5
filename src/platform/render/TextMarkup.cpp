/*
 * Turns marked-up text into styled runs and a tag-free copy in a single pass from left to right.
 * Text is only marked by its start until a recognised tag or the end of the input is reached; it
 * is then written out in the style that held before that tag. Open colours form a stack and bold
 * is a depth count, so closing an inner tag brings back what surrounded it.
 */
#include "platform/render/TextMarkup.h"

#include <cctype>
#include <optional>

namespace platform {

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::optional<Color> NamedColor(std::string_view name) {
    struct Named {
        const char* name;
        Color color;
    };
    static const Named kNames[] = {
        {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},
        {"red", {1, 0, 0, 1}},           {"green", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},          {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.5f, 0, 1}},     {"purple", {0.63f, 0.13f, 0.94f, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
    };
    for (const Named& n : kNames)
        if (EqualsNoCase(name, n.name)) return n.color;
    return std::nullopt;
}

std::optional<Color> ParseColorValue(std::string_view v) {
    // Strips one matching pair of quotes. The size check keeps a lone quote, which is both front
    // and back, from counting as a pair.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (!v.empty() && v.front() == '#') return Color::FromHex(v);
    return NamedColor(v);
}

void Append(std::vector<TextRun>& runs, std::string_view text, const Color& color, bool bold) {
    if (text.empty()) return;
    // Only the last run can be extended, so "a<b></b>b" ends up as the single run "ab".
    if (!runs.empty() && runs.back().color == color && runs.back().bold == bold) {
        runs.back().text.append(text);
        return;
    }
    runs.push_back({std::string(text), color, bold});
}

}  // namespace

void ParseMarkup(std::string_view text, const Color& base, std::vector<TextRun>& runs, std::string& plain) {
    runs.clear();
    plain.clear();
    std::vector<Color> colors;  // open colour tags
    int bold = 0;
    size_t i = 0;
    size_t literalStart = 0;
    auto current = [&] { return colors.empty() ? base : colors.back(); };
    // Must run before bold or colors change, since it reads the style in force. It leaves
    // literalStart alone; the caller moves that past the tag.
    auto flush = [&](size_t end) {
        std::string_view lit = text.substr(literalStart, end - literalStart);
        Append(runs, lit, current(), bold > 0);
        plain.append(lit);
    };
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        const size_t close = text.find('>', i + 1);
        if (close == std::string_view::npos) break;  // no tag can start here or later
        std::string_view tag = text.substr(i + 1, close - i - 1);
        bool known = false;
        if (EqualsNoCase(tag, "b")) {
            flush(i);
            ++bold;
            known = true;
        } else if (EqualsNoCase(tag, "/b")) {
            if (bold > 0) {
                flush(i);
                --bold;
                known = true;
            }
        } else if (EqualsNoCase(tag, "/color")) {
            if (!colors.empty()) {
                flush(i);
                colors.pop_back();
                known = true;
            }
        } else if (tag.size() > 6 && EqualsNoCase(tag.substr(0, 6), "color=")) {
            if (auto c = ParseColorValue(tag.substr(6))) {
                flush(i);
                colors.push_back(*c);
                known = true;
            }
        }
        if (known) {
            i = close + 1;
            literalStart = i;
        } else {
            // literalStart stays put, so the skipped characters go out with the next flush. In
            // "<<b>x" the first try reads the tag as "<b" and fails; the second finds "b", flushes
            // "<" and makes x bold.
            ++i;  // the '<' is text; a tag may still start after it
        }
    }
    // Writes what follows the last tag. Tags still open here simply style the text to its end.
    flush(text.size());
}

}  // namespace platform
