#include "engine/json.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace engine {

bool JsonValue::isNull() const { return !node_ || node_->is_null(); }
bool JsonValue::isObject() const { return node_ && node_->is_object(); }
bool JsonValue::isArray() const { return node_ && node_->is_array(); }

bool JsonValue::hasMember(const std::string& name) const {
    return isObject() && node_->find(name) != node_->end();
}

JsonValue JsonValue::operator[](const std::string& name) const {
    if (!isObject()) return JsonValue();
    auto it = node_->find(name);
    if (it == node_->end()) return JsonValue();
    return JsonValue(&*it);
}

bool JsonValue::isString() const { return node_ && node_->is_string(); }

std::string JsonValue::getString(const std::string& fallback) const {
    return isString() ? node_->get_ref<const std::string&>() : fallback;
}

// The unsigned test must come first, because the library also reports unsigned numbers as
// integers. Read as int64_t, 18446744073709551615 would turn into -1 and pass the range check. A
// number written as 3.0 is a float and is refused.
bool JsonValue::isInt() const {
    if (!node_) return false;
    if (node_->is_number_unsigned())
        return node_->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
    if (node_->is_number_integer()) {
        int64_t v = node_->get<int64_t>();
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
    }
    return false;
}

int JsonValue::getInt(int fallback) const {
    return isInt() ? static_cast<int>(node_->get<int64_t>()) : fallback;
}

bool JsonValue::isNumber() const { return node_ && node_->is_number(); }
// Integers are accepted too, so 5 reads as 5.0.
double JsonValue::getDouble(double fallback) const {
    return isNumber() ? node_->get<double>() : fallback;
}

bool JsonValue::isBool() const { return node_ && node_->is_boolean(); }
bool JsonValue::getBool(bool fallback) const { return isBool() ? node_->get<bool>() : fallback; }

size_t JsonValue::size() const { return (isObject() || isArray()) ? node_->size() : 0; }

JsonValue JsonValue::at(size_t index) const {
    if (!isArray() || index >= node_->size()) return JsonValue();
    return JsonValue(&(*node_)[index]);
}

std::string JsonValue::dump() const {
    if (!node_) return "null";
    // The replace handler substitutes invalid UTF-8; the default handler would throw.
    return node_->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Counts brackets in the raw text, ignoring those inside strings: [{"a":"]["}] gives 2. It stops
// as soon as the limit is passed, so a result above the limit is not the full depth.
int JsonDocument::nestingDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

std::optional<JsonDocument> JsonDocument::parse(std::string_view text, const char* logTag,
                                                int maxDepth) {
    if (nestingDepth(text, maxDepth) > maxDepth) {
        if (logTag)
            platformLog(LogLevel::Warn, logTag, "JSON nested deeper than %d levels, refused",
                        maxDepth);
        return std::nullopt;
    }
    // The reader takes a NUL byte for the end of the text and would ignore what follows it; no
    // JSON text holds one.
    if (text.find('\0') != std::string_view::npos) {
        if (logTag)
            platformLog(LogLevel::Warn, logTag, "JSON parse error (a NUL byte in the text)");
        return std::nullopt;
    }
    auto tree = std::make_shared<nlohmann::json>(
        nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false));
    if (tree->is_discarded()) {
        if (logTag) platformLog(LogLevel::Warn, logTag, "JSON parse error");
        return std::nullopt;
    }
    JsonDocument doc;
    doc.tree_ = std::move(tree);
    return doc;
}

}  // namespace engine
