#pragma once
// A furniture catalogue of the model library: a zip holding PluginFurnitureCatalog.properties
// (name, category, size in cm, creator, model path per entry), the OBJ/MTL/texture files and
// the licence texts.
#include <zip.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace modelcache {

struct Entry {
    std::string id, name, category, creator, model;  // model: the OBJ's path inside the zip
    float width = 0, depth = 0, height = 0;          // centimetres
    std::vector<float> rotation;                     // 9 values, row-major, when the entry turns its model
};

class Catalogue {
public:
    // Opens FILE (a .sh3f zip); nullopt with `error` set when it cannot be read.
    static std::unique_ptr<Catalogue> open(const std::string& file, std::string& error);
    ~Catalogue();
    const Entry* find(const std::string& id) const;
    // A file of the zip; nullopt when absent.
    std::optional<std::string> read(const std::string& path) const;
    // Every file name of the zip.
    const std::vector<std::string>& files() const { return files_; }
    const std::string& name() const { return name_; }

private:
    Catalogue() = default;
    zip_t* zip_ = nullptr;
    std::string name_;
    std::vector<std::string> files_;
    std::map<std::string, Entry> entries_;
};

}  // namespace modelcache
