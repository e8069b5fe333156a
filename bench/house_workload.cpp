// The standard house workload: the whole engine at once (static house, a walking capsule,
// path-following agents, triggers, falling props, casts and a thousand polling behaviours),
// stepped at 50 Hz with one frame per step as fast as possible. Prints one key=value line and
// exits non-zero when the work was not really done.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

// ---------- a small JSON reader (the workload file is plain JSON) ----------

struct Json {
    // Tells which member below holds the value; the others keep their defaults. Code that reads
    // number, text or items directly gets that default when the type differs, while f() and the
    // two operators throw.
    enum Type { Null, Bool, Number, String, Array, Object } type = Null;
    double number = 0;
    bool boolean = false;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> fields;

    // A missing key throws with its name, which main prints, so a wrong workload file stops the
    // run instead of feeding it zeros.
    const Json& operator[](const std::string& key) const {
        auto it = fields.find(key);
        if (type != Object || it == fields.end()) throw std::runtime_error("missing key '" + key + "'");
        return it->second;
    }
    const Json& operator[](size_t i) const {
        if (type != Array || i >= items.size()) throw std::runtime_error("index out of range");
        return items[i];
    }
    float f() const {
        if (type != Number) throw std::runtime_error("number expected");
        return static_cast<float>(number);
    }
    // Takes the first three items: a shorter array throws, and further items are ignored.
    Vec3 vec3() const { return {(*this)[0].f(), (*this)[1].f(), (*this)[2].f()}; }
};

// Recursive descent over one cursor, i_: value() picks the kind from the first character and calls
// itself for the contents of arrays and objects. Errors throw with the offset reached, so no
// half-read value gets out.
class JsonParser {
public:
    explicit JsonParser(const std::string& s) : s_(s) {}
    Json parse() {
        Json v = value();
        skip();
        // Without this check, text left after a complete value, as in "{} x", would go unnoticed.
        if (i_ != s_.size()) fail("trailing text");
        return v;
    }

private:
    // A reference, not a copy, so the text must outlive the parser. In run the temporary string
    // lasts until the end of the full expression, which is after parse() has returned.
    const std::string& s_;
    size_t i_ = 0;
    [[noreturn]] void fail(const char* what) const {
        throw std::runtime_error(std::string(what) + " at offset " + std::to_string(i_));
    }
    void skip() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
    }
    // Blanks are skipped even when the character does not match; the character itself is consumed
    // on a match alone. That lets value() use it both to test for an empty container and to go on
    // after a comma.
    bool eat(char c) {
        skip();
        if (i_ < s_.size() && s_[i_] == c) return ++i_, true;
        return false;
    }
    void expect(char c) {
        if (!eat(c)) fail("unexpected character");
    }
    std::string str() {
        expect('"');
        std::string out;
        while (i_ < s_.size() && s_[i_] != '"') {
            if (s_[i_] == '\\') {
                // A backslash that ends the text leaves the loop here and is reported as an
                // unterminated string below.
                if (++i_ >= s_.size()) break;
                // The escaped character is taken in this pass, so \" adds a quote without ending
                // the string.
                const char e = s_[i_];
                out += e == 'n' ? '\n' : e == 't' ? '\t' : e;  // the workload has no \u escapes
            } else {
                out += s_[i_];
            }
            ++i_;
        }
        if (i_ >= s_.size()) fail("unterminated string");
        ++i_;
        return out;
    }
    Json value() {
        skip();
        if (i_ >= s_.size()) fail("unexpected end");
        Json v;
        const char c = s_[i_];
        if (c == '{') {
            ++i_;
            v.type = Json::Object;
            // The loop below reads at least one member, so an empty object has to leave here. A
            // comma before the closing brace fails, because str() then finds no quote.
            if (eat('}')) return v;
            do {
                std::string k = str();
                expect(':');
                // A repeated key overwrites the earlier value, so the last one counts.
                v.fields[k] = value();
            } while (eat(','));
            expect('}');
        } else if (c == '[') {
            ++i_;
            v.type = Json::Array;
            if (eat(']')) return v;
            do v.items.push_back(value());
            while (eat(','));
            expect(']');
        } else if (c == '"') {
            v.type = Json::String;
            v.text = str();
        } else if (s_.compare(i_, 4, "true") == 0 || s_.compare(i_, 5, "false") == 0) {
            v.type = Json::Bool;
            // One of the two words has matched, so the first letter is enough to tell them apart
            // and to know how far to move.
            v.boolean = s_[i_] == 't';
            i_ += v.boolean ? 4 : 5;
        } else if (s_.compare(i_, 4, "null") == 0) {
            // v.type is still Null from its default, so moving the cursor is enough.
            i_ += 4;
        } else {
            char* end = nullptr;
            v.type = Json::Number;
            v.number = std::strtod(s_.c_str() + i_, &end);
            // strtod leaves end at its starting point when it finds no number; this is where other
            // stray characters end up.
            if (end == s_.c_str() + i_) fail("bad value");
            i_ = static_cast<size_t>(end - s_.c_str());
        }
        return v;
    }
};

// ---------- what the run counts ----------

struct Tally {
    int laps = 0;
    int triggerEnters = 0, triggerExits = 0;
    int byPlayer = 0, byAgents = 0, byProps = 0;
    long castHits = 0;
    // Counts frames on which a poller found its condition true, not how often the pollers ran.
    long polls = 0;
    // Flags the pollers read: written by the player every step.
    bool playerGrounded = false, playerUpstairs = false, playerSeen = false;
};
// Shared by the player, agents, triggers and pollers, and read by run at the end. Nothing resets
// it, so the counts cover the whole run.
Tally g_tally;

constexpr float kUpperFloorY = 2.75f;  // feet above this: upper storey
constexpr float kChest = 2.0f;         // rays start this far above the feet

// The player: walks the route at its speed with gravity, casting its five rays every step.
class RouteWalker final : public Behaviour {
    HEXMA_TYPE(RouteWalker)
public:
    std::vector<Vec3> route;
    float speed = 6, gravity = 20;
    // Index of the point being walked to. It starts at 1 because run places the player at
    // route[0], so a route needs at least two points.
    size_t next = 1;
    int reached = 0, backtracks = 0;

    void onPhysicsStep() override {
        auto* m = mover_ ? mover_ : (mover_ = object().getComponent<CharacterMover>());
        const float dt = Time::deltaTime();
        const Vec3 feet = object().position();
        Vec3 to = route[next] - feet;
        // Distance is measured on the flat; height is compared separately below.
        to.y = 0;
        const float dist = to.length();
        // A point is reached on arrival, or when something resting on it (a dropped prop) keeps
        // the capsule from getting closer than nearby for a second.
        if (dist < best_ - 0.05f) best_ = dist, since_ = 0;
        else since_ += dt;
        // Nearby is under 2 units, and the timer restarts whenever the distance beats its best by
        // more than 0.05.
        const bool blockedNear = dist < 2.0f && since_ > 1.0f;
        // The height test keeps a point directly above or below, on the other storey, from
        // counting as reached.
        if ((dist < 0.4f || blockedNear) && std::fabs(route[next].y - feet.y) < 1.5f) {
            ++reached;
            next = (next + 1) % route.size();
            if (next == 1) ++g_tally.laps;  // back at the start of the route
            best_ = 1e30f, since_ = 0;
        } else if (since_ > 4.0f) {
            // Pushed off its line (agents walk through the player): walk the last leg again.
            ++backtracks;
            // Adding the size first keeps the unsigned index from wrapping below zero: with four
            // points, 0 steps back to 3.
            next = (next + route.size() - 1) % route.size();
            best_ = 1e30f, since_ = 0;
        }
        // A steady -2 on the ground keeps the capsule pressed to floors and steps; in the air the
        // speed builds up by gravity * dt, 0.4 per step at 20 and 50 Hz.
        fall_ = m->isGrounded() ? -2.0f : fall_ - gravity * dt;
        // The step is cut to the distance left, so the point is not overshot: at speed 6 and 50 Hz
        // a step is 0.12, but 0.05 when that is what remains. The threshold avoids dividing by
        // zero.
        Vec3 step = dist > 1e-4f ? to * (std::min(speed * dt, dist) / dist) : Vec3{};
        // Keeps the last heading when the player stands on the point, so the rays below still have
        // a direction.
        if (dist > 1e-4f) forward_ = to / dist;
        step.y = fall_ * dt;
        m->move(step);

        // Read again after the move; feet holds the position from before it.
        const Vec3 eye = object().position() + Vec3{0, kChest, 0};
        // A quarter turn on the flat: forward (0, 0, 1) gives right (1, 0, 0).
        const Vec3 right{forward_.z, 0, -forward_.x};
        RaycastHit hit;
        g_tally.castHits += Physics::raycast(eye, forward_, hit, 3);
        g_tally.castHits += Physics::raycast(eye, -right, hit, 3);
        g_tally.castHits += Physics::raycast(eye, right, hit, 3);
        g_tally.castHits += Physics::raycast(eye, Vec3::down(), hit, 8);
        g_tally.castHits += Physics::raycast(eye, Vec3::up(), hit, 6);
        // Taken after the move, so the pollers see the state this step ended in.
        g_tally.playerGrounded = m->isGrounded();
        g_tally.playerUpstairs = object().position().y > kUpperFloorY;
    }

private:
    CharacterMover* mover_ = nullptr;
    float fall_ = 0;
    float best_ = 1e30f, since_ = 0;
    Vec3 forward_ = Vec3::forward();
};

// An agent: visits its waypoints in order, replanning after some seconds without progress, and
// casts a line of sight to the player plus its forward and down rays every step.
class WaypointHunter final : public Behaviour {
    HEXMA_TYPE(WaypointHunter)
public:
    std::vector<Vec3> stops;  // in visiting order
    float repathAfter = 4;
    SceneObject* player = nullptr;
    int reached = 0, storeyChanges = 0, replans = 0;

    void onFirstFrame() override {
        agent_ = object().getComponent<NavAgent>();
        // Set from the starting height, so an agent that begins upstairs is not counted as having
        // changed storey.
        upstairs_ = object().position().y > kUpperFloorY;
        head();
    }
    void onFrame() override {
        const Vec3 p = object().position();
        const bool up = p.y > kUpperFloorY;
        if (up != upstairs_) ++storeyChanges, upstairs_ = up;
        const Vec3 goal = stops[index_];
        const float flat = Vec2(goal.x - p.x, goal.z - p.z).length();
        if (flat < 0.6f && std::fabs(goal.y - p.y) < 1.5f) {
            ++reached;
            index_ = (index_ + 1) % stops.size();
            head();
            // flat still measures the distance to the old stop; going on would store it as
            // progress towards the new one.
            return;
        }
        // Progress is a better distance than the best seen since the last plan.
        if (flat < best_ - 0.1f) {
            // A gain of more than 0.1 restarts the wait; smaller gains let since_ grow in the
            // condition below.
            best_ = flat;
            since_ = 0;
        } else if ((since_ += Time::deltaTime()) > repathAfter) {
            // index_ is unchanged, so head() asks for a new path to the same stop.
            ++replans;
            agent_->clearPath();
            head();
        }
    }
    void onPhysicsStep() override {
        const Vec3 eye = object().position() + Vec3{0, kChest, 0};
        RaycastHit hit;
        const Vec3 target = player->position() + Vec3{0, kChest, 0};
        if (Physics::linecast(eye, target, hit)) {
            ++g_tally.castHits;
            // The line must meet the player itself, not a wall in between. Nothing sets the flag
            // back, so it tells that some agent has seen the player during the run.
            if (hit.object == player) g_tally.playerSeen = true;
        }
        g_tally.castHits += Physics::raycast(eye, object().forward(), hit, 3);
        g_tally.castHits += Physics::raycast(eye, Vec3::down(), hit, 8);
    }

private:
    NavAgent* agent_ = nullptr;
    size_t index_ = 0;
    bool upstairs_ = false;
    float best_ = 1e30f, since_ = 0;
    // Shared by the start, the next stop and a replan. The huge best_ makes the first distance
    // measured afterwards count as progress.
    void head() {
        agent_->setDestination(stops[index_]);
        best_ = 1e30f;
        since_ = 0;
    }
};

// A trigger volume that counts who enters and leaves it.
class TriggerCounter final : public Behaviour {
    HEXMA_TYPE(TriggerCounter)
public:
    void onTriggerEnter(Collider& other) override {
        // Counted before the tags are looked at, so the three tallies can add up to less than
        // this.
        ++g_tally.triggerEnters;
        const SceneObject& o = other.object();
        if (o.compareTag("Player")) ++g_tally.byPlayer;
        else if (o.compareTag("Agent")) ++g_tally.byAgents;
        else if (o.compareTag("Prop")) ++g_tally.byProps;
    }
    void onTriggerExit(Collider&) override { ++g_tally.triggerExits; }
};

// A small script polling three booleans every frame, as most game scripts do.
class FlagPoller final : public Behaviour {
    HEXMA_TYPE(FlagPoller)
public:
    void onFrame() override {
        if (g_tally.playerGrounded && (g_tally.playerUpstairs || g_tally.playerSeen)) ++g_tally.polls;
    }
};

// Marks the start and end of the physics part of each step (steps are one per frame here).
class StepClock final : public System {
public:
    using Clock = std::chrono::steady_clock;
    // One object stamps the start and the other adds up the elapsed time; both point at the same
    // variables, which belong to run and must outlive the frames.
    bool start;
    Clock::time_point* mark;
    double* out;
    StepClock(bool isStart, Clock::time_point* m, double* o) : start(isStart), mark(m), out(o) {}
    void run(Phase, float) override {
        if (start) *mark = Clock::now();
        else *out += std::chrono::duration<double, std::milli>(Clock::now() - *mark).count();
    }
};

// Takes a copy because nth_element reorders it. With 200 values and q = 0.99 the index is 198; the
// min keeps q = 1 inside the array.
double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    const size_t k = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}
double mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / static_cast<double>(v.size());
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

#ifndef HEXMA_HOUSE_WORKLOAD
// Used when the build sets no path; being relative, it depends on the working directory.
#define HEXMA_HOUSE_WORKLOAD "bench/data/house.json"
#endif

int run(int argc, char** argv) {
    double seconds = 300;
    std::string file = HEXMA_HOUSE_WORKLOAD;
    std::string timesFile;  // one line per frame: full and physics milliseconds
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option without a value fails the i + 1 test and ends in the usage text.
        if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (a == "--workload" && i + 1 < argc) file = argv[++i];
        else if (a == "--frame-times" && i + 1 < argc) timesFile = argv[++i];
        else {
            std::fprintf(stderr, "usage: house_workload [--seconds N] [--workload house.json] [--frame-times PATH]\n");
            return 2;
        }
    }
    // Written as a negation so that NaN is refused as well; text that is no number has become 0 in
    // atof and stops here too.
    if (!(seconds > 0)) {
        std::fprintf(stderr, "house_workload: --seconds must be positive\n");
        return 2;
    }
    const Json w = JsonParser(readFile(file)).parse();
    const double hz = w["step_hz"].number;
    const float gravity = w["gravity"].f();

    // The fixed step equals the dt given to frame() below, which is what makes one step per frame.
    Engine e(EngineConfig{.assetsDir = {}, .seed = 1, .fixedStep = 1.0 / hz, .headless = true});
    StepClock::Clock::time_point mark;
    double physicsMs = 0;
    StepClock before(true, &mark, &physicsMs), after(false, &mark, &physicsMs);
    e.addSystem(Phase::BeforePhysicsStep, &before);  // ahead of the physics world's own hook
    // The file gives gravity as a positive number, and RouteWalker takes it that way too; the
    // world needs it pointing down.
    Physics::setGravity({0, -gravity, 0});
    auto& nav = Navigation::of(e);
    nav.setCacheEnabled(false);  // bake_ms is a real bake, never a cache read

    // The house: static boxes that are also the navigation input.
    for (const Json& b : w["boxes"].items) {
        auto& o = e.createObject(b["kind"].text);
        o.setPositionAndRotation(b["center"].vec3(), Quat::euler(0, 0, b["rotZDeg"].f()));
        // Collider and navigation geometry get the same size, so the baked mesh fits what the
        // bodies bump into.
        o.addComponent<BoxCollider>()->setSize(b["size"].vec3());
        o.addComponent<NavGeometry>()->size = b["size"].vec3();
    }
    const Json& nm = w["navmesh"];
    auto* settings = e.createObject("NavMesh").addComponent<NavMeshSettings>();
    settings->cellSize = nm["cellSize"].f();
    settings->cellHeight = nm["cellHeight"].f();
    settings->agentHeight = nm["agentHeight"].f();
    settings->agentRadius = nm["agentRadius"].f();
    settings->agentClimb = nm["agentClimb"].f();
    settings->agentSlope = nm["slopeDeg"].f();
    // Needs the boxes and the settings above; the agents come later, when there is a mesh to walk
    // on.
    if (!nav.bake()) {
        std::fprintf(stderr, "house_workload: navigation bake failed\n");
        return 1;
    }
    const double bakeMs = nav.lastBake().milliseconds;

    // Triggers.
    const Json& tr = w["triggers"];
    const Vec3 half = tr["halfExtents"].vec3();
    for (const Json& c : tr["centers"].items) {
        auto& o = e.createObject("Trigger");
        o.setPosition(c.vec3());
        auto* box = o.addComponent<BoxCollider>();
        // The file holds half extents, so 1 becomes an edge of 2.
        box->setSize(half * 2.0f);
        box->setTrigger(true);
        o.addComponent<TriggerCounter>();
    }

    // The player.
    const Json& pl = w["player"];
    std::vector<Vec3> route;
    for (const Json& p : pl["route"].items) route.push_back(p.vec3());
    auto& player = e.createObject("Player");
    // The tags set here and below are what TriggerCounter sorts its visitors by.
    player.setTag("Player");
    player.setPosition(route[0] + Vec3{0, 0.05f, 0});
    auto* mover = player.addComponent<CharacterMover>();
    mover->setRadius(pl["capsuleRadius"].f());
    mover->setHeight(pl["capsuleHeight"].f());
    // Centring at half the height puts the capsule's base at the object's origin, so position() is
    // the feet, as RouteWalker takes it.
    mover->setCenter({0, pl["capsuleHeight"].f() * 0.5f, 0});
    auto* walker = player.addComponent<RouteWalker>();
    walker->route = route;
    walker->speed = pl["speed"].f();
    walker->gravity = gravity;

    // The agents: kinematic capsules moved by their navigation agents.
    const Json& ag = w["agents"];
    std::vector<Vec3> waypoints;
    for (const Json& p : ag["waypoints"].items) waypoints.push_back(p.vec3());
    std::vector<WaypointHunter*> hunters;
    for (const Json& a : ag["list"].items) {
        auto& o = e.createObject("Agent");
        o.setTag("Agent");
        std::vector<Vec3> stops;
        // The order holds indices into waypoints; at() throws on one out of range.
        for (const Json& k : a["order"].items) stops.push_back(waypoints.at(static_cast<size_t>(k.number)));
        o.setPosition(stops.back());  // starts where its round ends
        auto* cap = o.addComponent<CapsuleCollider>();
        cap->setRadius(ag["capsuleRadius"].f());
        cap->setHeight(ag["capsuleHeight"].f());
        cap->setCenter({0, ag["capsuleHeight"].f() * 0.5f, 0});
        o.addComponent<Rigidbody>()->setKinematic(true);
        auto* na = o.addComponent<NavAgent>();
        na->speed = a["speed"].f();
        na->radius = ag["capsuleRadius"].f();
        na->height = ag["capsuleHeight"].f();
        // Smaller than the 0.6 within which WaypointHunter accepts a stop, so the agent does not
        // halt short of being counted.
        na->stoppingDistance = 0.3f;
        auto* h = o.addComponent<WaypointHunter>();
        // Moved from here on, so the starting position above had to be taken first.
        h->stops = std::move(stops);
        h->repathAfter = ag["repathAfterS"].f();
        // The player must exist before the agents, whose sight lines use this pointer in their
        // steps.
        h->player = &player;
        hunters.push_back(h);
    }

    // The props, dropped where the workload says.
    std::vector<Rigidbody*> props;
    for (const Json& p : w["props"].items) {
        auto& o = e.createObject("Prop");
        o.setTag("Prop");
        o.setPosition(p["pos"].vec3());
        const float size = p["size"].f();
        // size is the full width in both shapes: 0.4 gives a radius of 0.2 or an edge of 0.4.
        if (p["shape"].text == "sphere") o.addComponent<SphereCollider>()->setRadius(size * 0.5f);
        else o.addComponent<BoxCollider>()->setSize({size, size, size});
        props.push_back(o.addComponent<Rigidbody>());
    }
    // One flag per prop, set once it has been found asleep and kept from then on.
    std::vector<bool> settled(props.size(), false);

    // The polling behaviours.
    const int pollers = static_cast<int>(w["behaviours"]["count"].number);
    for (int i = 0; i < pollers; ++i) e.createObject("Poller").addComponent<FlagPoller>();

    e.addSystem(Phase::AfterPhysicsStep, &after);  // behind the physics world's own hook

    // The run: one fixed step per frame, timed frame by frame.
    const double dt = 1.0 / hz;
    // Rounded rather than cut off, so a product falling just below a whole number does not lose a
    // frame: 300 s at 50 Hz are 15,000.
    const auto frames = static_cast<size_t>(std::llround(seconds * hz));
    std::vector<double> full, phys;
    // Room for the whole run, so growing the vectors does not add to the wall time.
    full.reserve(frames);
    phys.reserve(frames);
    using Clock = StepClock::Clock;
    const auto start = Clock::now();
    for (size_t f = 0; f < frames; ++f) {
        physicsMs = 0;
        const auto t0 = Clock::now();
        e.frame(dt);
        full.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        phys.push_back(physicsMs);
        // Looked at every 25 frames, half a second at 50 Hz. The flag stays set because a passing
        // body can wake a prop again.
        if (f % 25 == 0)
            for (size_t i = 0; i < props.size(); ++i) settled[i] = settled[i] || props[i]->isSleeping();
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    // Written after the wall time was taken, so the file output is not part of it.
    if (!timesFile.empty())
        if (FILE* out = std::fopen(timesFile.c_str(), "w")) {
            for (size_t f = 0; f < full.size(); ++f) std::fprintf(out, "%.4f %.4f\n", full[f], phys[f]);
            std::fclose(out);
        }

    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    // Props asleep at the very end, for the report alone; the verdict uses everSettled.
    int resting = 0;
    for (Rigidbody* r : props) resting += r->isSleeping();
    const int everSettled = static_cast<int>(std::count(settled.begin(), settled.end(), true));

    std::string reached, storeys;
    int storeyChanges = 0, replans = 0;
    bool agentsOk = true;
    for (size_t i = 0; i < hunters.size(); ++i) {
        reached += (i ? "," : "") + std::to_string(hunters[i]->reached);
        storeyChanges += hunters[i]->storeyChanges;
        replans += hunters[i]->replans;
        // Both are asked of each agent, so one that stays on its storey fails the run however many
        // stops it reached.
        agentsOk = agentsOk && hunters[i]->reached > 0 && hunters[i]->storeyChanges > 0;
    }
    // Printed before the verdict, so a failed run still shows its figures.
    std::printf(
        "bake_ms=%.2f game_s_per_wall_s=%.1f physics_frame_mean_ms=%.4f physics_frame_p99_ms=%.4f "
        "full_frame_mean_ms=%.4f full_frame_p99_ms=%.4f peak_rss_mb=%.1f player_laps=%d agent_reached=%s "
        "agent_storey_changes=%d trig_entered=%d trig_by_player=%d trig_by_agents=%d trig_by_props=%d "
        "props_resting=%d props_settled=%d trig_exited=%d agent_replans=%d player_backtracks=%d cast_hits=%ld polls=%ld frames=%zu\n",
        bakeMs, seconds / wall, mean(phys), percentile(phys, 0.99), mean(full), percentile(full, 0.99),
        static_cast<double>(ru.ru_maxrss) / 1024.0, g_tally.laps, reached.c_str(), storeyChanges,
        g_tally.triggerEnters, g_tally.byPlayer, g_tally.byAgents, g_tally.byProps, resting, everSettled,
        g_tally.triggerExits, replans, walker->backtracks, g_tally.castHits, g_tally.polls, frames);

    // Failures are gathered rather than returned one at a time, so a single run names them all.
    std::vector<std::string> failures;
    if (g_tally.laps < 1) failures.push_back("the player completed no lap");
    if (!agentsOk) failures.push_back("an agent never reached a waypoint or never changed storey");
    if (everSettled != static_cast<int>(props.size())) failures.push_back("not every prop came to rest");
    if (g_tally.byPlayer == 0 || g_tally.byAgents == 0 || g_tally.byProps == 0)
        failures.push_back("triggers never fired for the player, the agents or the props");
    for (const std::string& f : failures) std::fprintf(stderr, "house_workload: %s\n", f.c_str());
    return failures.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "house_workload: %s\n", ex.what());
        // Exceptions, such as an unreadable file or a missing key, give 2, apart from the 1 of a
        // run whose work was not done.
        return 2;
    }
}
