/*
 * Reads a furniture catalogue out of a zip and answers lookups by entry id and by file path.
 * Opening it lists the file names, parses the properties text into a key and value map, and joins
 * the numbered keys into entries. The zip stays open for the life of the object, because read()
 * unpacks files from it on demand.
 */
#include "Catalogue.h"

#include <filesystem>
#include <sstream>

namespace modelcache {

namespace {

// Java properties: key=value lines, '#' comments, \uXXXX escapes (kept as UTF-8).
std::map<std::string, std::string> parseProperties(const std::string& text) {
    std::map<std::string, std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#' || line[0] == '!') continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string value;
        for (size_t i = eq + 1; i < line.size(); ++i) {
            // The escape is taken only when all four digits fit in the line.
            if (line[i] == '\\' && i + 5 < line.size() + 1 && line[i + 1] == 'u' && i + 5 < line.size()) {
                const unsigned cp = static_cast<unsigned>(std::stoul(line.substr(i + 2, 4), nullptr, 16));
                if (cp < 0x80) value += static_cast<char>(cp);
                else if (cp < 0x800) value += {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
                else
                    value += {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                              static_cast<char>(0x80 | (cp & 0x3F))};
                // With the loop's own step this passes all six characters of the escape.
                i += 5;
            } else if (line[i] == '\\' && i + 1 < line.size()) {
                // Other escapes keep just the character after the backslash, so "\:" gives ":".
                value += line[++i];
            } else {
                value += line[i];
            }
        }
        out[line.substr(0, eq)] = value;
    }
    return out;
}

}  // namespace

std::unique_ptr<Catalogue> Catalogue::open(const std::string& file, std::string& error) {
    int code = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_RDONLY, &code);
    if (!z) {
        error = "cannot open the catalogue " + file;
        return nullptr;
    }
    std::unique_ptr<Catalogue> c(new Catalogue());
    // Handed over before anything else can fail, so the destructor closes the zip on the early
    // returns below.
    c->zip_ = z;
    c->name_ = std::filesystem::path(file).stem().string();
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        if (const char* nm = zip_get_name(z, static_cast<zip_uint64_t>(i), 0)) c->files_.emplace_back(nm);
    auto text = c->read("PluginFurnitureCatalog.properties");
    if (!text) {
        error = file + " has no PluginFurnitureCatalog.properties";
        return nullptr;
    }
    const auto props = parseProperties(*text);
    for (const auto& [key, value] : props) {
        // Each id#N key starts an entry and its other values share the number: for id#12 the name
        // is under name#12.
        if (key.rfind("id#", 0) != 0) continue;
        const std::string n1 = key.substr(3);
        auto get = [&](const char* k) {
            auto it = props.find(std::string(k) + "#" + n1);
            return it == props.end() ? std::string() : it->second;
        };
        Entry e;
        e.id = value;
        e.name = get("name");
        e.category = get("category");
        e.creator = get("creator");
        e.model = get("model");
        // Names inside the zip are looked up without a leading slash.
        if (!e.model.empty() && e.model[0] == '/') e.model.erase(0, 1);
        // stof throws on an absent or unreadable size, and the entry is then skipped, since a
        // model cannot be scaled without all three.
        try {
            e.width = std::stof(get("width"));
            e.depth = std::stof(get("depth"));
            e.height = std::stof(get("height"));
        } catch (...) {
            continue;
        }
        std::istringstream rot(get("modelRotation"));
        float v;
        while (rot >> v) e.rotation.push_back(v);
        // Only a whole 3 by 3 matrix is kept; an empty list means the model is not turned.
        if (e.rotation.size() != 9) e.rotation.clear();
        c->entries_[e.id] = e;
    }
    return c;
}

Catalogue::~Catalogue() {
    // Closes the archive without writing anything back to it.
    if (zip_) zip_discard(zip_);
}

const Entry* Catalogue::find(const std::string& id) const {
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : &it->second;
}

std::optional<std::string> Catalogue::read(const std::string& path) const {
    zip_stat_t st;
    if (zip_stat(zip_, path.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return std::nullopt;
    zip_file_t* f = zip_fopen(zip_, path.c_str(), 0);
    if (!f) return std::nullopt;
    std::string data(static_cast<size_t>(st.size), '\0');
    const zip_int64_t got = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    // A short read counts as a failure, so callers never get a partly filled buffer.
    if (got != static_cast<zip_int64_t>(st.size)) return std::nullopt;
    return data;
}

}  // namespace modelcache
