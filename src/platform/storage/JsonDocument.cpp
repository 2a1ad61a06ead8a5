/*
 * Turns JSON text into an ordered document, with the nlohmann SAX parser driving a builder that
 * assembles the tree in place. Each opened container is stored in its parent and pushed on a
 * stack, values go into the innermost open one, and closing pops it. An event handler that returns
 * false ends the parse. The reason travels through a string shared by the builder and the entry
 * point, which returns either the finished root or nullopt.
 */
#include "platform/storage/JsonDocument.h"

#include <unordered_map>
#include <vector>

namespace platform {

namespace {

using Json = nlohmann::ordered_json;
using Members = Json::object_t::Container;

// Builds the document from the library's (iterative) event parser. Members are appended to their
// object's list directly; duplicates are resolved once per object, when it closes.
class BoundedBuilder {
public:
    BoundedBuilder(Json& root, const JsonReadLimits& limits, std::string& error)
        : _root(root), _limits(limits), _error(error) {}

    bool null() { return Value(nullptr); }
    bool boolean(bool v) { return Value(v); }
    bool number_integer(Json::number_integer_t v) { return Value(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return Value(v); }
    bool number_float(Json::number_float_t v, const std::string&) { return Value(v); }
    bool string(std::string& v) { return Value(std::move(v)); }
    bool binary(Json::binary_t& v) { return Value(std::move(v)); }

    bool start_object(std::size_t) { return Open(Json::object()); }
    // The null is a placeholder that the next value overwrites through `_slot`. The list cannot
    // grow in between, so the pointer stays valid until then.
    bool key(std::string& k) {
        Members& members = MembersOf(*_stack.back());
        members.emplace_back(std::move(k), nullptr);
        _slot = &members.back().second;
        return true;
    }
    bool end_object() {
        // This may replace the whole member list, which is harmless here: every nested container
        // is already closed, so no stack entry points into it.
        ResolveDuplicates(MembersOf(*_stack.back()));
        _stack.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_array() {
        _stack.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        _error = e.what();
        return false;
    }

private:
    // The ordered object type derives from a plain vector. Appending through that base skips the
    // key search its own insertion would make.
    static Members& MembersOf(Json& object) {
        return static_cast<Members&>(object.get_ref<Json::object_t&>());
    }

    // Where the next value goes: the root, the end of the open array, or the member just keyed.
    Json* Place(Json&& value) {
        if (_stack.empty()) {
            _root = std::move(value);
            return &_root;
        }
        Json& parent = *_stack.back();
        if (parent.is_array()) {
            parent.get_ref<Json::array_t&>().push_back(std::move(value));
            return &parent.get_ref<Json::array_t&>().back();
        }
        *_slot = std::move(value);
        return _slot;
    }

    template <class V>
    bool Value(V&& v) {
        // Parentheses matter: with braces, the library's initializer-list constructor could wrap
        // the value in an array.
        Place(Json(std::forward<V>(v)));
        return true;
    }

    bool Open(Json&& container) {
        // The stack holds the enclosing containers, so with a limit of 2, `[[1]]` passes and the
        // third bracket of `[[[` is refused. Scalars are not counted.
        if (_stack.size() >= _limits.maxDepth) {
            _error = "nested deeper than " + std::to_string(_limits.maxDepth) + " levels";
            return false;
        }
        // Only the open containers' own lists grow, and none of them holds another open one, so the
        // pointers on the stack stay valid.
        _stack.push_back(Place(std::move(container)));
        return true;
    }

    static void ResolveDuplicates(Members& members) {
        if (members.size() < 2) return;
        bool duplicates = false;
        // Up to 16 members take at most 120 comparisons and need no hash table.
        if (members.size() <= 16) {
            for (size_t i = 1; i < members.size() && !duplicates; ++i)
                for (size_t j = 0; j < i && !duplicates; ++j)
                    duplicates = members[i].first == members[j].first;
        } else {
            std::unordered_map<std::string_view, size_t> seen;
            seen.reserve(members.size());
            for (size_t i = 0; i < members.size() && !duplicates; ++i)
                duplicates = !seen.emplace(members[i].first, i).second;
        }
        if (!duplicates) return;
        Members unique;
        unique.reserve(members.size());
        // Maps each key to its index in `unique`. For a:1, b:2, a:3 the third member finds index 0
        // and overwrites that value, giving a:3, b:2.
        std::unordered_map<std::string, size_t> at;
        for (auto& member : members) {
            auto [it, added] = at.try_emplace(member.first, unique.size());
            if (added) {
                unique.push_back(std::move(member));
            } else {
                unique[it->second].second = std::move(member.second);
            }
        }
        members = std::move(unique);
    }

    Json& _root;
    const JsonReadLimits& _limits;
    std::string& _error;
    std::vector<Json*> _stack;
    Json* _slot = nullptr;
};

}  // namespace

std::optional<Json> ParseJsonDocument(std::string_view text, std::string* error,
                                      const JsonReadLimits& limits) {
    Json root;
    std::string problem;
    BoundedBuilder builder(root, limits, problem);
    bool ok = false;
    try {
        // The final `true` demands that the input ends after the one value, so trailing text
        // fails.
        ok =
            Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json, true);
    } catch (const Json::exception& e) {
        problem = e.what();
    }
    if (!ok) {
        if (error) *error = problem.empty() ? "not a JSON document" : problem;
        return std::nullopt;
    }
    return root;
}

}  // namespace platform
