#pragma once
// Names and tags the code finds scene objects by. Each is declared once, at namespace scope in the
// file that looks it up; the declaration registers it, so `hexma --check-scenes` reports every
// name its scene does not provide, and a lookup that finds nothing warns once (Wiring::miss).
//   const engine::SceneName kSpawn{"Scene", "PlayerSpawn", "FPSControllerNEW"};
//   if (engine::SceneObject* spawn = kSpawn.find()) ...
// Lookups belong in onCreate / onFirstFrame (or a one-off event), never in per-frame code.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

class SceneName {
public:
    enum class Expect : uint8_t {
        One,      // exactly one object of the name in the scene, active or not
        Some,     // at least one
        Spawned,  // a spawned copy, "<template>(Clone)": the template must exist, the copy may not
        Later,    // a later subsystem's object: not required yet, and not finding it is quiet
    };
    // `scene`: the scene that must provide it; `from`: the code that looks it up (for messages).
    SceneName(const char* scene, std::string name, const char* from, Expect expect = Expect::One);
    ~SceneName();
    SceneName(const SceneName&) = delete;
    SceneName& operator=(const SceneName&) = delete;

    const std::string& name() const { return name_; }
    const char* scene() const { return scene_; }
    const char* from() const { return from_; }
    Expect expect() const { return expect_; }
    // The template a spawned copy comes from ("Teddy" for "Teddy(Clone)" or "Teddy(Clone)Old").
    std::string templateName() const;

    // The oldest active object of the name; nothing found is a miss (but not for a spawned copy).
    SceneObject* find() const;
    // Every active object of the name (none is a miss, as for find).
    std::vector<SceneObject*> findAll() const;
    // Whether an active object of the name exists now: asking is never a miss.
    bool present() const;
    // Whether `o` is (one of) the object(s) of this name.
    bool is(const SceneObject& o) const;

    // Every live declaration, in the order they were made.
    static const std::vector<const SceneName*>& all();

private:
    const char* scene_;
    std::string name_;
    const char* from_;
    Expect expect_;
};

// Names of one stem and a number, first to last: SceneNames{"Scene", "Nav", 1, 16, "EnemyAIHexma"}
// declares "Nav1" ... "Nav16".
class SceneNames {
public:
    SceneNames(const char* scene, const std::string& stem, int first, int last, const char* from);
    // The declaration of stem + n, or nullptr outside first..last.
    const SceneName* at(int n) const;
    SceneObject* find(int n) const;
    int first() const { return first_; }
    int last() const { return first_ + static_cast<int>(names_.size()) - 1; }

private:
    int first_;
    std::vector<std::unique_ptr<SceneName>> names_;
};

// A tag the code recognises objects by (or finds one by): some object of the scene must carry it.
class SceneTag {
public:
    // With SceneName::Expect::Later the tag belongs to a later subsystem's objects.
    SceneTag(const char* scene, const char* tag, const char* from, SceneName::Expect expect = SceneName::Expect::Some);
    ~SceneTag();
    SceneTag(const SceneTag&) = delete;
    SceneTag& operator=(const SceneTag&) = delete;

    const char* tag() const { return tag_; }
    const char* scene() const { return scene_; }
    const char* from() const { return from_; }
    bool later() const { return later_; }
    // Whether the object carries the tag now.
    bool on(const SceneObject& o) const;
    // The oldest active object with the tag; none is a miss.
    SceneObject* find() const;

    static const std::vector<const SceneTag*>& all();

private:
    const char* scene_;
    const char* tag_;
    const char* from_;
    bool later_;
};

}  // namespace engine
