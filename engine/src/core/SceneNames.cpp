/*
 * Lets code declare the object names and tags it depends on, so that they can be listed in one
 * place and failed lookups reported. Each declaration adds itself to a list for its type when
 * constructed and leaves it when destroyed. Lookups ask the current engine each time and cache
 * nothing. The stated expectation decides whether an absent object is reported as a miss.
 */
#include "engine/core/SceneNames.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Wiring.h"

namespace engine {

namespace {
template <class T>
std::vector<const T*>& registry() {
    // The first constructor call builds this list before that constructor finishes, so the list
    // outlives the static declarations whose destructors still erase from it.
    static std::vector<const T*> all;
    return all;
}
template <class T>
void forget(const T* d) {
    auto& all = registry<T>();
    all.erase(std::remove(all.begin(), all.end(), d), all.end());
}
constexpr std::string_view kCloneSuffix = "(Clone)";
}  // namespace

SceneName::SceneName(const char* scene, std::string name, const char* from, Expect expect)
    : scene_(scene), name_(std::move(name)), from_(from), expect_(expect) {
    registry<SceneName>().push_back(this);
}

SceneName::~SceneName() { forget(this); }

const std::vector<const SceneName*>& SceneName::all() { return registry<SceneName>(); }

std::string SceneName::templateName() const {
    const size_t clone = name_.find(kCloneSuffix);
    // Only names expected to be spawned have a template: "Crate(Clone)" gives "Crate". Text after
    // the suffix is dropped as well.
    if (expect_ != Expect::Spawned || clone == std::string::npos) return {};
    return name_.substr(0, clone);
}

SceneObject* SceneName::find() const {
    SceneObject* o = Engine::current().find(name_);
    // Spawned and later objects may rightly be absent at this moment, so only the other
    // expectations report a miss.
    if (!o && expect_ != Expect::Spawned && expect_ != Expect::Later) Wiring::miss("object", name_, from_);
    return o;
}

std::vector<SceneObject*> SceneName::findAll() const {
    std::vector<SceneObject*> all = Engine::current().findAll(name_);
    if (all.empty() && expect_ != Expect::Spawned && expect_ != Expect::Later) Wiring::miss("object", name_, from_);
    return all;
}

bool SceneName::present() const { return Engine::current().find(name_) != nullptr; }

bool SceneName::is(const SceneObject& o) const { return o.name() == name_; }

SceneNames::SceneNames(const char* scene, const std::string& stem, int first, int last, const char* from)
    : first_(first) {
    // Both ends are included: stem "Door" with 1 and 3 makes Door1, Door2 and Door3. Each name is
    // held by pointer because the list of declarations stores its address, which must not change
    // as names_ grows.
    for (int n = first; n <= last; ++n)
        names_.push_back(std::make_unique<SceneName>(scene, stem + std::to_string(n), from));
}

const SceneName* SceneNames::at(int n) const {
    // Numbers outside the range give null here, so find returns null for them without reporting a
    // miss.
    if (n < first_ || n > last()) return nullptr;
    return names_[static_cast<size_t>(n - first_)].get();
}

SceneObject* SceneNames::find(int n) const {
    const SceneName* s = at(n);
    return s ? s->find() : nullptr;
}

// Only Later is remembered for a tag, so a tag declared as Spawned still reports a miss, unlike a
// name.
SceneTag::SceneTag(const char* scene, const char* tag, const char* from, SceneName::Expect expect)
    : scene_(scene), tag_(tag), from_(from), later_(expect == SceneName::Expect::Later) {
    registry<SceneTag>().push_back(this);
}

SceneTag::~SceneTag() { forget(this); }

const std::vector<const SceneTag*>& SceneTag::all() { return registry<SceneTag>(); }

bool SceneTag::on(const SceneObject& o) const { return o.compareTag(tag_); }

SceneObject* SceneTag::find() const {
    SceneObject* o = Engine::current().findWithTag(tag_);
    if (!o && !later_) Wiring::miss("tag", tag_, from_);
    return o;
}

}  // namespace engine
