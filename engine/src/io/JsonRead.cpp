/*
 * Turns JSON text into typed values without letting a bad value through. Text is first measured
 * for nesting and then parsed; free converters check type and range and answer with a bool. The
 * keyed readers build on these: a missing key quietly yields the default or an empty result, while
 * a value of the wrong type is also reported through wrong().
 */
#include "JsonRead.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include "engine/core/Log.h"

namespace engine::jsonread {

// Scans without validating: brackets inside strings are skipped, so [{"a":"]"}] gives 2.
int nestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        // Surplus closing brackets leave the depth at zero instead of driving it negative; the
        // parser rejects them later.
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
        else if ((c == ']' || c == '}') && depth > 0) --depth;
    }
    return deepest;
}

bool parse(std::string_view text, json& out, std::string& error, int maxDepth) {
    // Measured before parsing, so text nested too deeply never becomes a tree. On either failure
    // the output keeps its old value.
    if (nestingDepth(text) > maxDepth) {
        error = "lists and objects nested deeper than " + std::to_string(maxDepth) + " levels";
        return false;
    }
    try {
        out = json::parse(text);
    } catch (const json::exception& e) {
        // Parse errors, and numbers too large for a double ("1e400"), which the library reports
        // as a range error rather than a parse error.
        error = Log::oneLine(std::string("malformed JSON: ") + e.what());
        return false;
    }
    return true;
}

bool toFloat(const json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // 1e39 is a finite double but beyond the float range, so it is refused before the cast.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return false;
    out = static_cast<float>(d);
    return true;
}

bool toInt(const json& v, int& out) {
    // Unsigned values must be handled first, as the library also counts them as integers:
    // 18446744073709551615 read as int64_t would become -1 and pass the range check below.
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(INT_MAX)) return false;
        out = static_cast<int>(u);
        return true;
    }
    // A number written as 3.0 is stored as floating point and is refused here.
    if (!v.is_number_integer()) return false;
    const auto i = v.get<int64_t>();
    if (i < INT_MIN || i > INT_MAX) return false;
    out = static_cast<int>(i);
    return true;
}

bool toFloats(const json& v, float* out, size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    // Elements before a bad one are already written when this fails, so callers that must keep
    // their output pass a temporary array.
    for (size_t i = 0; i < n; ++i)
        if (!toFloat(v[i], out[i])) return false;
    return true;
}

bool hexColor(std::string_view s, Color& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    uint32_t x = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        uint32_t d;
        if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') d = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') d = static_cast<uint32_t>(c - 'A' + 10);
        else return false;
        x = (x << 4) | d;
    }
    // Without alpha digits the colour is made opaque: #FF8000 becomes 0xFF8000FF, which unpacks to
    // 1, about 0.5, 0 and 1.
    if (s.size() == 7) x = (x << 8) | 0xFF;
    auto byte = [&](int shift) { return static_cast<float>((x >> shift) & 0xFF) / 255.0f; };
    out = {byte(24), byte(16), byte(8), byte(0)};
    return true;
}

bool toColor(const json& v, Color& out) {
    if (v.is_string()) return hexColor(v.get_ref<const std::string&>(), out);
    // The fourth entry keeps its 1 when the list has only three numbers.
    float f[4] = {1, 1, 1, 1};
    if (!v.is_array() || (v.size() != 3 && v.size() != 4) || !toFloats(v, f, v.size())) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

// Null means the key is absent or the value is no object at all. A key holding JSON null is found,
// so the typed readers report it as wrong.
const json* Fields::find(const char* key) const {
    if (!obj_.is_object()) return nullptr;
    auto it = obj_.find(key);
    return it == obj_.end() ? nullptr : &*it;
}

float Fields::number(const char* key, float def) const {
    const json* v = find(key);
    // Starts at the default, which is therefore returned untouched when the key is missing.
    float f = def;
    if (v && !toFloat(*v, f)) {
        wrong(key, "a number");
        return def;
    }
    return f;
}

int Fields::integer(const char* key, int def) const {
    const json* v = find(key);
    int i = def;
    if (v && !toInt(*v, i)) {
        wrong(key, "a whole number");
        return def;
    }
    return i;
}

bool Fields::flag(const char* key, bool def) const {
    const json* v = find(key);
    if (!v) return def;
    if (!v->is_boolean()) {
        wrong(key, "true or false");
        return def;
    }
    return v->get<bool>();
}

std::string Fields::text(const char* key, const std::string& def) const {
    const json* v = find(key);
    if (!v) return def;
    if (!v->is_string()) {
        wrong(key, "a string");
        return def;
    }
    return v->get<std::string>();
}

std::vector<float> Fields::numbers(const char* key, std::vector<float> def) const {
    const json* v = find(key);
    if (!v) return def;
    std::vector<float> out(v->is_array() ? v->size() : 0);
    // An empty list is valid and returns empty, not the default; one bad element rejects the whole
    // list.
    if (!v->is_array() || (!out.empty() && !toFloats(*v, out.data(), out.size()))) {
        wrong(key, "a list of numbers");
        return def;
    }
    return out;
}

std::vector<std::string> Fields::texts(const char* key) const {
    const json* v = find(key);
    std::vector<std::string> out;
    if (!v) return out;
    bool ok = v->is_array();
    if (ok)
        for (auto& e : *v) {
            // One element that is not a string discards those already collected, so the caller
            // never gets a partial list.
            if (!e.is_string()) { ok = false; break; }
            out.push_back(e.get<std::string>());
        }
    if (!ok) {
        wrong(key, "a list of strings");
        out.clear();
    }
    return out;
}

// The result points into the parsed value rather than to a copy, so it must not outlive it. Null
// covers both a missing key and a wrong type, but only the latter is reported.
const json* Fields::list(const char* key) const {
    const json* v = find(key);
    if (v && !v->is_array()) {
        wrong(key, "a list");
        return nullptr;
    }
    return v;
}

const json* Fields::object(const char* key) const {
    const json* v = find(key);
    if (v && !v->is_object()) {
        wrong(key, "an object");
        return nullptr;
    }
    return v;
}

}  // namespace engine::jsonread
