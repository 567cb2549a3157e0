#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A read-only view of one value inside a JsonDocument. A missing member gives a null view, on
// which every test is false and every getter returns its fallback, so lookups chain safely.
class JsonValue {
public:
    JsonValue() = default;
    explicit JsonValue(const nlohmann::json* node) : node_(node) {}

    bool isNull() const;  // also true for a missing value
    bool isObject() const;
    bool isArray() const;
    bool hasMember(const std::string& name) const;
    JsonValue operator[](const std::string& name) const;  // member by name
    bool isString() const;
    std::string getString(const std::string& fallback = "") const;
    // A whole number within the 32-bit range.
    bool isInt() const;
    int getInt(int fallback = 0) const;
    bool isNumber() const;
    double getDouble(double fallback = 0.0) const;
    bool isBool() const;
    bool getBool(bool fallback = false) const;
    size_t size() const;  // array elements or object members
    JsonValue at(size_t index) const;
    std::string dump() const;

private:
    const nlohmann::json* node_ = nullptr;
};

// A parsed JSON text. Copies share the parsed tree, so a document can be kept for the process.
class JsonDocument {
public:
    // Arrays and objects nested deeper than this are refused before anything is built: a deep
    // text would cost memory and recursion for nothing any answer needs.
    static constexpr int kDefaultMaxDepth = 64;

    // nullopt on a parse error or nesting deeper than maxDepth (logged with the given tag when it
    // is not null). The whole text must be one value: bytes after it other than blanks (a NUL
    // byte included) are a parse error.
    static std::optional<JsonDocument> parse(std::string_view text, const char* logTag = nullptr,
                                             int maxDepth = kDefaultMaxDepth);
    // The deepest nesting of arrays and objects in text (strings skipped); stops counting once
    // past limit.
    static int nestingDepth(std::string_view text, int limit);

    JsonValue root() const { return JsonValue(tree_.get()); }
    bool isObject() const { return root().isObject(); }
    bool hasMember(const std::string& name) const { return root().hasMember(name); }
    JsonValue operator[](const std::string& name) const { return root()[name]; }

    // The underlying tree, for loaders that walk it themselves.
    const nlohmann::json& tree() const { return *tree_; }

private:
    std::shared_ptr<const nlohmann::json> tree_;
};

}  // namespace engine
