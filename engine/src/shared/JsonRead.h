#pragma once
// Reading data files written by people: JSON text that never throws out of a reader, numbers
// that fit where they go, and typed optional fields that report a wrong type instead of failing.
// Engine-internal (it shows the JSON library); the readers of scenes, clips, floor plans and
// settings share it.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine::jsonread {

using json = nlohmann::json;

// Deeper lists and objects are refused before parsing: the library's copy, dump and compare
// recurse, and no file of ours comes near this.
constexpr int kMaxDepth = 128;

// Deepest nesting of lists and objects in JSON text (strings are skipped; the text need not be valid).
int nestingDepth(std::string_view text);

// Parses text into `out`. False, with a one-line reason in `error`, for malformed text, a number
// too large for a double, or nesting deeper than `maxDepth`.
bool parse(std::string_view text, json& out, std::string& error, int maxDepth = kMaxDepth);

// A number that fits a float: finite and within the float range.
bool toFloat(const json& v, float& out);
// An integer number within `int`.
bool toInt(const json& v, int& out);
// [r, g, b] or [r, g, b, a] numbers, or "#rrggbb" / "#rrggbbaa".
bool toColor(const json& v, Color& out);
// "#rrggbb" or "#rrggbbaa" (hex digits only).
bool hexColor(std::string_view s, Color& out);
// A list of exactly n numbers that fit floats.
bool toFloats(const json& v, float* out, size_t n);

// The optional fields of one JSON object, read with defaults. A field that is present with the
// wrong type (or a number that does not fit) is reported through `problem(key, expected)` and
// reads as the default. A value that is not an object reads every field as its default.
class Fields {
public:
    using Problem = std::function<void(const std::string& key, const std::string& expected)>;
    Fields(const json& obj, Problem problem) : obj_(obj), problem_(std::move(problem)) {}

    bool has(const char* key) const { return find(key) != nullptr; }
    float number(const char* key, float def) const;
    int integer(const char* key, int def) const;
    bool flag(const char* key, bool def) const;
    std::string text(const char* key, const std::string& def = {}) const;
    // A list of numbers; `def` when absent or wrong.
    std::vector<float> numbers(const char* key, std::vector<float> def = {}) const;
    std::vector<std::string> texts(const char* key) const;
    // The list (or object) itself, or nullptr when absent or of another type (reported).
    const json* list(const char* key) const;
    const json* object(const char* key) const;
    // The raw value, or nullptr when absent.
    const json* find(const char* key) const;

private:
    const json& obj_;
    Problem problem_;
    void wrong(const char* key, const char* expected) const { problem_(key, expected); }
};

}  // namespace engine::jsonread
