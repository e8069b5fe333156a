#pragma once
// Named assets (templates, clips, sounds, ...) that scene fields reference by name.
#include <functional>
#include <string>

#include "engine/core/Ref.h"

namespace engine {

class SceneObject;

class Asset : public Object {
public:
    static constexpr const char* kTypeName = "Asset";
    explicit Asset(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    virtual const char* kind() const = 0;

private:
    std::string name_;
};

// A template for spawned copies: building it fills a fresh, not yet active root object.
// Copies are named "<template name>(Clone)".
class Template final : public Asset {
public:
    static constexpr const char* kTypeName = "Template";
    using Builder = std::function<void(SceneObject& root)>;
    Template(std::string name, Builder b) : Asset(std::move(name)), build_(std::move(b)) {}
    const char* kind() const override { return kTypeName; }
    void build(SceneObject& root) const {
        if (build_) build_(root);
    }

private:
    Builder build_;
};

}  // namespace engine
