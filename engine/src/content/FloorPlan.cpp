/*
 * Turns a floor plan written as JSON into the JSON of a scene built from scaled boxes: floors,
 * ceilings, walls, doors, stairs, ladders and grounds. A fresh Builder parses the text, drops
 * fields of the wrong kind, reads the levels and collects the holes that stairs cut. Rooms then
 * emit floors and ceilings and record their sides as edges, from which the wall step makes shared
 * walls with gaps for openings. The remaining builders add their own groups, and run() joins
 * everything under one root object. Mistakes in the plan are collected as problems next to the
 * scene, and the building goes on with what is usable.
 */
#include "engine/content/FloorPlan.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "JsonRead.h"

namespace engine::content {

using json = nlohmann::json;

namespace {

// One centimetre: lengths up to this count as nothing, and rectangles that overlap by less count
// as merely touching.
constexpr float kEps = 0.01f;
// Every number of a plan lies within this many units of the origin: walls are matched on lines
// by their coordinate in centimetres, and no building is a thousand kilometres wide.
constexpr double kMaxCoordinate = 1e6;
// Steps, rungs and other pieces one stair or ladder may be cut into.
constexpr int kMaxPieces = 1000;

// The value kinds of a plan's fields. Each field is checked once, before anything is built, so
// the builders read only values of the right kind and range (a wrong one is reported and dropped).
enum class Kind { Number, Text, Flag, Numbers, Texts, List, Object, Surface };

// One known field and the kind its value must have; checkFields reports and erases a value that
// does not fit.
struct KeyKind {
    const char* key;
    Kind kind;
};

struct Section {
    const char* key;    // top-level field of the plan
    const char* entry;  // how one entry is named in problems
    bool list;          // a list of entries (else one object, or an object of entries)
    bool keyed;         // an object whose values are the entries (door kinds, surfaces)
    std::vector<KeyKind> keys;
};

// The table that checkKinds walks. The JSON library's value() throws when a present value cannot
// convert to the default's type, so a field read that way needs its kind listed here. Fields such
// as rect, at and the fence's from and to are missing because rect() and pointAt() check them
// where they are read.
const std::vector<Section>& planSections() {
    using K = Kind;
    static const std::vector<Section> all = {
        {"levels", "level", true, false,
         {{"name", K::Text}, {"y", K::Number}, {"height", K::Number}, {"floorTag", K::Text}, {"floorName", K::Text},
          {"wallName", K::Text}, {"ceilingName", K::Text}, {"floorSurface", K::Text}, {"wallSurface", K::Text},
          {"ceilingSurface", K::Text}}},
        {"stairs", "stairs", true, false,
         {{"name", K::Text}, {"from", K::Text}, {"to", K::Text}, {"up", K::Text}, {"tag", K::Text},
          {"surface", K::Text}, {"rampName", K::Text}, {"stepRise", K::Number}}},
        {"holes", "hole", true, false,
         {{"name", K::Text}, {"level", K::Text}, {"ceilingsBelow", K::Texts}}},
        {"rooms", "room", true, false,
         {{"name", K::Text}, {"level", K::Text}, {"height", K::Number}, {"floorName", K::Text},
          {"floorTag", K::Text}, {"floorSurface", K::Text}, {"wallName", K::Text}, {"wallSurface", K::Text},
          {"ceilingName", K::Text}, {"ceilingSurface", K::Text}, {"floor", K::Flag}, {"ceiling", K::Flag},
          {"walls", K::Flag}, {"objects", K::List}, {"open", K::Texts}}},
        {"openings", "opening", true, false,
         {{"name", K::Text}, {"kind", K::Text}, {"level", K::Text}, {"width", K::Number},
          {"sill", K::Number}, {"height", K::Number}, {"swing", K::Text}, {"startAngle", K::Number}, {"clips", K::List},
          {"tag", K::Text}}},
        {"doorKinds", "door kind", false, true,
         {{"swing", K::Text}, {"openAngle", K::Number}, {"startAngle", K::Number}, {"thickness", K::Number},
          {"clearance", K::Number}, {"clips", K::List}, {"leafName", K::Text}, {"tag", K::Text}, {"surface", K::Text},
          {"obstacle", K::Flag}, {"carve", K::Flag}, {"obstacleCenter", K::Numbers}, {"obstacleSize", K::Numbers},
          {"pivotName", K::Text}, {"trigger", K::Text}, {"triggerDepth", K::Number}}},
        {"ladders", "ladder", true, false,
         {{"name", K::Text}, {"up", K::Text}, {"stepRise", K::Number},
          {"stepName", K::Text}, {"tag", K::Text}, {"surface", K::Text}, {"rungSpacing", K::Number},
          {"rungName", K::Text}, {"railName", K::Text}}},
        {"lowzones", "lowzone", true, false,
         {{"name", K::Text}, {"level", K::Text}, {"clear", K::Number}, {"top", K::Number},
          {"ceilingName", K::Text}, {"surface", K::Text}, {"trigger", K::Text}}},
        {"yards", "yard", true, false,
         {{"name", K::Text}, {"y", K::Number}, {"thickness", K::Number}, {"cuts", K::List},
          {"tag", K::Text}, {"surface", K::Text}, {"walkable", K::Flag}, {"active", K::Flag}}},
        {"fences", "fence", true, false,
         {{"name", K::Text}, {"height", K::Number}, {"y", K::Number},
          {"thickness", K::Number}, {"tag", K::Text}, {"surface", K::Text}}},
        {"catchFloor", "catchFloor", false, false,
         {{"margin", K::Number}, {"name", K::Text}, {"tag", K::Text}, {"y", K::Number}}},
    };
    return all;
}

// Finishes the sentence "... must be", so the texts are phrased to follow those words.
const char* describe(Kind k) {
    switch (k) {
        case Kind::Number: return "a number within a million units";
        case Kind::Text: return "a string";
        case Kind::Flag: return "true or false";
        case Kind::Numbers: return "a list of numbers within a million units";
        case Kind::Texts: return "a list of strings";
        case Kind::List: return "a list";
        case Kind::Object: return "an object";
        case Kind::Surface: return "a colour \"#rrggbb\" or [r, g, b], or {\"color\", \"texture\", \"tiling\"}";
    }
    return "";
}

// The limit is inclusive and holds for both signs: 1000000 passes, 1000001 does not.
bool planNumber(const json& v) {
    float f = 0;
    return jsonread::toFloat(v, f) && std::fabs(static_cast<double>(f)) <= kMaxCoordinate;
}

bool fits(const json& v, Kind k) {
    switch (k) {
        case Kind::Number: return planNumber(v);
        case Kind::Text: return v.is_string();
        case Kind::Flag: return v.is_boolean();
        // An empty list passes here; code that needs a certain count tests the size itself.
        case Kind::Numbers: return v.is_array() && std::all_of(v.begin(), v.end(), planNumber);
        case Kind::Texts: return v.is_array() && std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_string(); });
        case Kind::List: return v.is_array();
        case Kind::Object: return v.is_object();
        case Kind::Surface: {
            Color c;
            // A bare value must be a colour. In the object form each part is optional, but a part
            // that is present must have its own kind.
            if (!v.is_object()) return jsonread::toColor(v, c);
            auto it = v.find("color"), tex = v.find("texture"), tiling = v.find("tiling");
            return (it == v.end() || jsonread::toColor(*it, c)) && (tex == v.end() || tex->is_string()) &&
                   (tiling == v.end() || planNumber(*tiling));
        }
    }
    return false;
}

// A footprint on the ground plane. Code here relies on x0 <= x1 and z0 <= z1, which Builder::rect
// ensures by sorting the corners.
struct Rect {
    float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    float w() const { return x1 - x0; }
    float d() const { return z1 - z0; }
    bool empty() const { return w() <= kEps || d() <= kEps; }
    // Rectangles that share just an edge do not overlap: 0 to 5 and 5 to 9 fail the test because 5
    // is not below 4.99. Adjacent rooms and cuts therefore leave each other whole.
    bool overlaps(const Rect& o) const { return x0 < o.x1 - kEps && o.x0 < x1 - kEps && z0 < o.z1 - kEps && o.z0 < z1 - kEps; }
};

// a minus b: up to four rectangles that tile what is left.
std::vector<Rect> subtract(const Rect& a, const Rect& b) {
    // Without a real overlap `a` comes back whole, so touching cuts do not split it.
    if (!a.overlaps(b)) return {a};
    std::vector<Rect> out;
    float mz0 = std::max(a.z0, b.z0), mz1 = std::min(a.z1, b.z1);
    // Two strips across the full width lie before and after the cut in z, and two short ones fill
    // the left and right between them. Cutting 4..6 by 4..6 out of 0..10 by 0..10 leaves areas of
    // 40, 40, 8 and 8, which is 100 minus 4.
    Rect parts[4] = {{a.x0, a.z0, a.x1, mz0}, {a.x0, mz1, a.x1, a.z1},
                     {a.x0, mz0, std::max(a.x0, b.x0), mz1}, {std::min(a.x1, b.x1), mz0, a.x1, mz1}};
    // Parts thinner than a centimetre are dropped; if `b` covers `a`, nothing is left and the list
    // is empty.
    for (auto& p : parts)
        if (!p.empty()) out.push_back(p);
    return out;
}

// Each cut is taken from the pieces the earlier cuts left, so cuts may overlap one another without
// an area being removed twice. The pieces do not overlap, and the list is empty when the cuts
// cover everything.
std::vector<Rect> subtractAll(const Rect& a, const std::vector<Rect>& cuts) {
    std::vector<Rect> pieces{a};
    for (auto& c : cuts) {
        std::vector<Rect> next;
        for (auto& p : pieces)
            for (auto& q : subtract(p, c)) next.push_back(q);
        pieces = std::move(next);
    }
    return pieces;
}

// A storey with the defaults its rooms fall back on. The cuts must be complete before rooms are
// built, because the floor and ceiling slabs are split by them.
struct Level {
    std::string name;
    float y = 0, height = 6.9f;
    std::string floorTag = "Untagged", floorName = "Floor", wallName = "Wall", ceilingName;
    std::string floorSurface = "floor", wallSurface = "wall", ceilingSurface = "ceiling";
    std::vector<Rect> floorCuts, ceilingCuts;
    json group = json::object();  // the level's object
    json doors = {{"name", "Doors"}, {"children", json::array()}};
};

// One side of a room along a wall line, from a to b, with the height and look that room wants.
// Rooms on both sides of a line add their own edge, and buildWalls picks between them.
struct Edge {
    float a, b, height;
    std::string name, surface;
};

struct Opening {
    float a, b;  // along the wall line
    // Both are heights above the level's floor, so the gap is top - sill high.
    float sill, top;
};

// Holds the plan and the scene parts while one plan is built. The methods share these members and
// depend on the order set in run(); a Builder is used for one plan.
struct Builder {
    io::GeneratorOutput out;
    json plan;
    float slab = 0.3f, wall = 0.3f;
    json surfaces = json::object();
    json surfaceMaterials = json::object();  // surface name -> what its colliders are made of
    std::vector<Level> levels;

    // Records the message and returns; the caller decides whether to skip the entry or go on with
    // a substitute.
    void problem(const std::string& where, const std::string& what) { out.problems.push_back(where + ": " + what); }

    // Gives a pointer into `levels`, which holds because the list does not grow after readLevels.
    // When two levels share a name, the first one is found.
    Level* level(const json& j, const std::string& where) {
        std::string n = j.value("level", std::string());
        for (auto& l : levels)
            if (l.name == n) return &l;
        problem(where, "unknown level '" + n + "'");
        return nullptr;
    }

    std::optional<Rect> rect(const json& j, const std::string& where) {
        auto it = j.find("rect");
        if (it == j.end() || !it->is_array() || it->size() != 4) {
            problem(where, "rect must be [x0, z0, x1, z1]");
            return std::nullopt;
        }
        for (auto& v : *it)
            if (!planNumber(v)) {
                problem(where, "rect must be [x0, z0, x1, z1] within a million units");
                return std::nullopt;
            }
        float a = (*it)[0].get<float>(), b = (*it)[1].get<float>(), c = (*it)[2].get<float>(), d = (*it)[3].get<float>();
        // Corners may be given in either order: [5, 2, 1, 8] becomes x 1 to 5 and z 2 to 8.
        Rect r{std::min(a, c), std::min(b, d), std::max(a, c), std::max(b, d)};
        if (r.empty()) {
            problem(where, "rect has no area");
            return std::nullopt;
        }
        return r;
    }

    // The renderer of a surface kind: a colour ("#rrggbb"), or {"color", "texture", "tiling"}
    // where tiling is the world size of one texture repeat (0: once per face, as doors want).
    // Generated architecture never moves, so its renderers are static unless said otherwise.
    json renderer(const std::string& surface, const std::string& where, bool isStatic = true) {
        // A box mesh is used throughout; the object's scale gives it its size.
        json r = {{"type", "MeshRenderer"}, {"mesh", "box"}};
        auto it = surfaces.find(surface);
        if (it == surfaces.end()) {
            // An unknown surface is reported and drawn in magenta, so the piece still appears and
            // stands out in the scene.
            problem(where, "unknown surface '" + surface + "'");
            r["color"] = "#ff00ff";
        } else if (it->is_object()) {
            // Copies just the parts that the surface names, so what it leaves out is not written
            // to the scene.
            for (const char* k : {"color", "texture", "tiling"})
                if (it->contains(k)) r[k] = (*it)[k];
        } else {
            r["color"] = *it;
        }
        if (isStatic) r["static"] = true;
        return r;
    }

    // A unit box scaled to `size`, centred at `pos` (parent space).
    json slabObject(const std::string& name, const std::string& tag, json pos, json size, const std::string& surface,
                    bool navWalkable, bool nav, const std::string& where) {
        // The position is the box's centre, so callers add or subtract half a thickness to put a
        // face at a given height.
        json o = {{"name", name}, {"position", pos}, {"scale", size}};
        if (tag != "Untagged" && !tag.empty()) o["tag"] = tag;
        json comps = json::array();
        json collider = {{"type", "BoxCollider"}};
        // The physical material is looked up by the same surface name as the look; a surface
        // without one leaves the collider's material out.
        if (auto m = surfaceMaterials.find(surface); m != surfaceMaterials.end() && m->is_string()) collider["material"] = *m;
        comps.push_back(collider);
        // An empty surface makes a collider that is not drawn, as the stair ramp and the catch
        // floor need.
        if (!surface.empty()) comps.push_back(renderer(surface, where));
        // `nav` decides whether the box takes part in navigation at all; `navWalkable` then says
        // whether it may be walked on, as a floor, or not, as a wall or ceiling.
        if (nav) comps.push_back({{"type", "NavGeometry"}, {"walkable", navWalkable}});
        o["components"] = comps;
        return o;
    }

    // A rise cut into pieces of `piece` height: false (reported) when the piece is not positive or
    // the cut would make more pieces than any stair or ladder has.
    bool piecesFit(float rise, float piece, const std::string& where, const char* key) {
        // The sign is tested first, so there is no division by zero. A rise of 3 with pieces of
        // 0.25 makes 12 and passes; pieces of 0.002 would make 1500 and are refused.
        if (piece > 0 && rise / piece <= static_cast<float>(kMaxPieces)) return true;
        problem(where, std::string(key) + " must be above 0 and cut the rise into at most " + std::to_string(kMaxPieces) +
                           " pieces");
        return false;
    }

    // A pair of plan numbers, or nothing (the caller says what the pair must be).
    static std::vector<float> pointAt(const json& j, const char* key) {
        auto it = j.find(key);
        // A missing field, a wrong kind and a wrong count all give an empty vector, so callers
        // just test for a size of 2.
        if (it == j.end() || !fits(*it, Kind::Numbers) || it->size() != 2) return {};
        return {(*it)[0].get<float>(), (*it)[1].get<float>()};
    }

    // Creates the list on first use, because pushing into a child list needs an array to be there.
    static void addChild(json& parent, json child) {
        if (!parent.contains("children")) parent["children"] = json::array();
        parent["children"].push_back(std::move(child));
    }

    // Returns false just when there is no level to build on; run() then skips the builders. A
    // level without a name is reported but kept. A levels field of the wrong kind was erased
    // earlier without a message, so it is reported here.
    bool readLevels() {
        auto ls = plan.find("levels");
        if (ls == plan.end() || !ls->is_array() || ls->empty()) {
            problem("levels", "a plan needs a list of levels");
            return false;
        }
        for (auto& l : *ls) {
            Level lv;
            lv.name = l.value("name", std::string());
            if (lv.name.empty()) problem("levels", "a level without a name");
            lv.y = l.value("y", 0.0f);
            lv.height = l.value("height", 6.9f);
            lv.floorTag = l.value("floorTag", lv.floorTag);
            lv.floorName = l.value("floorName", lv.floorName);
            lv.wallName = l.value("wallName", lv.wallName);
            // Falls back on the wall name read one line above, so the order of these two lines
            // matters.
            lv.ceilingName = l.value("ceilingName", lv.wallName);
            lv.floorSurface = l.value("floorSurface", lv.floorSurface);
            lv.wallSurface = l.value("wallSurface", lv.wallSurface);
            lv.ceilingSurface = l.value("ceilingSurface", lv.ceilingSurface);
            // The group sits at the level's height, so what is placed inside a level counts its
            // heights from that level's floor.
            lv.group = {{"name", lv.name}, {"position", {0, lv.y, 0}}, {"children", json::array()}};
            levels.push_back(std::move(lv));
        }
        return true;
    }

    // Stairs and holes cut the floors above and the ceilings below before the rooms are built.
    void readCuts() {
        // Works on plan footprints alone and must run before buildRooms, which reads the collected
        // cuts.
        for (auto& s : plan.value("stairs", json::array())) {
            std::string where = "stairs " + s.value("name", std::string());
            auto r = rect(s, where);
            // level() looks up the field "level", so the two ends of the stairs are wrapped in
            // small objects that carry their names there.
            json to = {{"level", s.value("to", std::string())}}, from = {{"level", s.value("from", std::string())}};
            Level* top = level(to, where);
            Level* bottom = level(from, where);
            // The rectangle and both levels are looked up before this test, so a stair with
            // several mistakes gets them all reported in one go.
            if (!r || !top || !bottom) continue;
            // The stairwell opens the floor of the upper level and the ceiling of the lower one
            // over the same rectangle.
            top->floorCuts.push_back(*r);
            bottom->ceilingCuts.push_back(*r);
        }
        for (auto& h : plan.value("holes", json::array())) {
            std::string where = "hole " + h.value("name", std::string());
            auto r = rect(h, where);
            Level* l = level(h, where);
            if (!r || !l) continue;
            l->floorCuts.push_back(*r);
            // A hole opens its own level's floor; ceilings are cut just on the levels named here.
            // An unknown name is reported and the others are still cut.
            for (auto& below : h.value("ceilingsBelow", json::array())) {
                json ref = {{"level", below}};
                if (Level* b = level(ref, where)) b->ceilingCuts.push_back(*r);
            }
        }
    }

    // Makes the floors, ceilings and placed objects of each room and fills `lines`: level name,
    // then wall line, then the room edges on it. No wall is built here, since a neighbour listed
    // later may share the same line.
    void buildRooms(std::map<std::string, std::map<std::pair<int, long>, std::vector<Edge>>>& lines) {
        for (auto& room : plan.value("rooms", json::array())) {
            std::string name = room.value("name", std::string());
            std::string where = "room " + name;
            if (name.empty()) problem("rooms", "a room without a name");
            Level* l = level(room, where);
            auto r = rect(room, where);
            if (!l || !r) continue;
            float h = room.value("height", l->height);
            std::string floorName = room.value("floorName", l->floorName);
            std::string floorTag = room.value("floorTag", l->floorTag);
            std::string floorSurface = room.value("floorSurface", l->floorSurface);
            std::string wallName = room.value("wallName", l->wallName);
            std::string wallSurface = room.value("wallSurface", l->wallSurface);
            // The ceiling takes its own name first, then the room's wall name if the room gives
            // one, and last the level's ceiling name.
            std::string ceilingName = room.value("ceilingName", room.contains("wallName") ? wallName : l->ceilingName);
            std::string ceilingSurface = room.value("ceilingSurface", l->ceilingSurface);
            // The room's origin is its rectangle's min corner on the floor: placements are room-local.
            json obj = {{"name", name}, {"position", {r->x0, 0, r->z0}}, {"children", json::array()}};
            // The top face lies at height 0, hence the centre half a slab below. The piece's
            // centre is made relative to the room's corner: a room from x 2 to 8 without cuts gets
            // its floor centred at 3.
            if (room.value("floor", true))
                for (auto& p : subtractAll(*r, l->floorCuts))
                    addChild(obj, slabObject(floorName, floorTag,
                                             {(p.x0 + p.x1) / 2 - r->x0, -slab / 2, (p.z0 + p.z1) / 2 - r->z0},
                                             {p.w(), slab, p.d()}, floorSurface, true, true, where));
            // The slab rests on top of the room's height, so the clear space below it is exactly
            // h. It enters navigation as not walkable.
            if (room.value("ceiling", true))
                for (auto& p : subtractAll(*r, l->ceilingCuts))
                    addChild(obj, slabObject(ceilingName, "", {(p.x0 + p.x1) / 2 - r->x0, h + slab / 2, (p.z0 + p.z1) / 2 - r->z0},
                                             {p.w(), slab, p.d()}, ceilingSurface, false, true, where));
            // Copied as they stand into the room, so their positions count from the room's corner.
            if (auto objs = room.find("objects"); objs != room.end() && objs->is_array())
                for (auto& o : *objs) addChild(obj, o);
            // Sides named here, such as "-x", record no edge. A wall still stands there if the
            // neighbouring room records one on the same line.
            std::vector<std::string> open = room.value("open", std::vector<std::string>{});
            auto isOpen = [&](const char* side) { return std::find(open.begin(), open.end(), side) != open.end(); };
            if (room.value("walls", true)) {
                auto& ll = lines[l->name];
                // Lines are matched on whole centimetres, so 4.996 and 5.004 both give 500 and the
                // two rooms share one wall.
                auto key = [](int axis, float c) { return std::make_pair(axis, std::lround(c * 100)); };
                // axis 0: a line of constant x (the wall runs along z); axis 1: constant z.
                if (!isOpen("-x")) ll[key(0, r->x0)].push_back({r->z0, r->z1, h, wallName, wallSurface});
                if (!isOpen("+x")) ll[key(0, r->x1)].push_back({r->z0, r->z1, h, wallName, wallSurface});
                if (!isOpen("-z")) ll[key(1, r->z0)].push_back({r->x0, r->x1, h, wallName, wallSurface});
                if (!isOpen("+z")) ll[key(1, r->z1)].push_back({r->x0, r->x1, h, wallName, wallSurface});
            }
            l->group["children"].push_back(std::move(obj));
        }
    }

    // Shared room edges become one wall; openings cut gaps with a lintel above (and a sill below).
    void buildWalls(std::map<std::string, std::map<std::pair<int, long>, std::vector<Edge>>>& lines) {
        // Openings are first assigned to wall lines, and just afterwards are the walls made,
        // because a line must know its gaps before it is cut into pieces.
        std::map<std::string, std::map<std::pair<int, long>, std::vector<Opening>>> openings;
        std::vector<bool> used;
        auto ops = plan.value("openings", json::array());
        used.assign(ops.size(), false);
        for (size_t i = 0; i < ops.size(); ++i) {
            auto& o = ops[i];
            std::string where = "opening " + o.value("name", o.value("kind", std::string("?")));
            Level* l = level(o, where);
            auto at = pointAt(o, "at");
            if (!l) continue;
            if (at.size() != 2) {
                problem(where, "at must be [x, z] on a wall");
                continue;
            }
            float w = o.value("width", 3.0f);
            // The height is the top edge above the floor, not the size of the gap: a sill of 1 and
            // a height of 2.5 leave a gap of 1.5.
            Opening op{0, 0, o.value("sill", 0.0f), o.value("height", 5.4f)};
            auto& ll = lines[l->name];
            // Tries a line of constant x through the point first, then one of constant z, and
            // stops at the first wall found. At a crossing, the line of constant x wins.
            for (int axis = 0; axis < 2 && !used[i]; ++axis) {
                float c = axis == 0 ? at[0] : at[1], along = axis == 0 ? at[1] : at[0];
                // The point must fall on the same whole centimetre as the wall line, by the same
                // rounding that buildRooms used for its keys.
                auto it = ll.find({axis, std::lround(c * 100)});
                if (it == ll.end()) continue;
                // Just the middle of the opening has to lie inside an edge, more than a centimetre
                // from its ends. The first match ends the search, so a wall shared by two rooms
                // gets one opening and one door.
                for (auto& e : it->second)
                    if (along > e.a + kEps && along < e.b - kEps) {
                        op.a = along - w / 2;
                        op.b = along + w / 2;
                        openings[l->name][it->first].push_back(op);
                        used[i] = true;
                        // A kind that the plan does not describe under doorKinds leaves a bare
                        // gap, as for a window or a passage.
                        if (auto k = doorKinds.find(o.value("kind", std::string())); k != doorKinds.end())
                            buildDoor(*l, o, *k, axis, c, op, where);
                        break;
                    }
            }
            if (!used[i]) problem(where, "lies on no wall of its level");
        }
        // Doors are attached after the loop over the openings, when each level has its full set; a
        // level without doors gets no empty group.
        for (auto& l : levels)
            if (!l.doors["children"].empty()) l.group["children"].push_back(std::move(l.doors));
        for (auto& l : levels) {
            json walls = {{"name", "Walls"}, {"children", json::array()}};
            for (auto& [key, edges] : lines[l.name]) {
                int axis = key.first;
                // Turns the key back into units, 500 into 5.0, so the wall stands on the rounded
                // line that the rooms on both sides share.
                float c = static_cast<float>(key.second) / 100.0f;
                auto& lineOps = openings[l.name][key];
                // The ends of edges and openings split the line. With edges 0 to 6 and 6 to 10 and
                // a door from 2 to 4, the cuts are 0, 2, 4, 6 and 10; ends closer than a
                // centimetre become one.
                std::vector<float> cuts;
                for (auto& e : edges) cuts.insert(cuts.end(), {e.a, e.b});
                for (auto& o : lineOps) cuts.insert(cuts.end(), {o.a, o.b});
                std::sort(cuts.begin(), cuts.end());
                cuts.erase(std::unique(cuts.begin(), cuts.end(), [](float p, float q) { return std::fabs(p - q) < kEps; }), cuts.end());
                // Elementary pieces: [lo, hi) bands of wall between consecutive cut points.
                struct Piece { float a, b; std::vector<std::pair<float, float>> bands; const Edge* edge; };
                // No edge or opening starts or ends inside a piece, beyond the centimetre that was
                // merged away, so testing its midpoint settles what covers it.
                std::vector<Piece> pieces;
                for (size_t i = 0; i + 1 < cuts.size(); ++i) {
                    float a = cuts[i], b = cuts[i + 1], mid = (a + b) / 2;
                    // Where rooms of different heights share a line, the tallest edge wins: rooms
                    // of 3 and 5 get a wall of 5. At equal heights the edge recorded first gives
                    // the name and surface.
                    const Edge* best = nullptr;
                    for (auto& e : edges)
                        if (mid > e.a && mid < e.b && (!best || e.height > best->height)) best = &e;
                    // A stretch without an edge stays in the list as an empty piece, so the walls
                    // on its two sides are not merged and each ends there.
                    if (!best) { pieces.push_back({a, b, {}, nullptr}); continue; }
                    const Opening* op = nullptr;
                    for (auto& o : lineOps)
                        if (mid > o.a && mid < o.b) op = &o;
                    std::vector<std::pair<float, float>> bands;
                    if (!op) bands.push_back({0.0f, best->height});
                    else {
                        // A wall of 6.9 with a sill of 1 and a top of 2.5 leaves the bands 0 to 1
                        // and 2.5 to 6.9. The sill band is capped at the wall's height, and an
                        // opening that reaches the top has no lintel.
                        if (op->sill > kEps) bands.push_back({0.0f, std::min(op->sill, best->height)});
                        if (op->top < best->height - kEps) bands.push_back({op->top, best->height});
                    }
                    pieces.push_back({a, b, bands, best});
                }
                // Merge neighbours with the same bands and name; true ends reach over the corner.
                for (size_t i = 0; i < pieces.size();) {
                    size_t j = i + 1;
                    // In the example with a door from 2 to 4, the pieces 4 to 6 and 6 to 10 become
                    // one wall if heights and names agree. Surfaces are not compared; the merged
                    // wall takes that of its first piece.
                    while (j < pieces.size() && pieces[j].edge && pieces[i].edge && pieces[j].bands == pieces[i].bands &&
                           pieces[j].edge->name == pieces[i].edge->name)
                        ++j;
                    const Piece& first = pieces[i];
                    if (first.edge) {
                        float a = first.a, b = pieces[j - 1].b;
                        // A run ends where the line has no edge. Beside a door the neighbouring
                        // piece still has an edge, even when the gap is as high as the wall, so
                        // the jambs are not lengthened into the opening.
                        bool startsRun = i == 0 || !pieces[i - 1].edge;
                        bool endsRun = j == pieces.size() || !pieces[j].edge;
                        // Half a wall thickness closes the corner with a crossing wall: at 0.3
                        // thick, a run from 0 to 6 is built from -0.15 to 6.15.
                        if (startsRun) a -= wall / 2;
                        if (endsRun) b += wall / 2;
                        for (auto& [lo, hi] : first.bands) {
                            if (hi - lo <= kEps) continue;
                            float mid = (a + b) / 2, len = b - a, y = (lo + hi) / 2, hgt = hi - lo;
                            // The line's coordinate goes to x on axis 0 and to z on axis 1; the
                            // size below swaps in the same way.
                            json pos = axis == 0 ? json{c, y, mid} : json{mid, y, c};
                            json size = axis == 0 ? json{wall, hgt, len} : json{len, hgt, wall};
                            walls["children"].push_back(
                                slabObject(first.edge->name, "", pos, size, first.edge->surface, false, true, "walls of " + l.name));
                        }
                    }
                    i = j;
                }
            }
            if (!walls["children"].empty()) l.group["children"].push_back(std::move(walls));
        }
    }

    // A kind's part name with "{name}" replaced by the door's own name ("{name}Leaf" -> "door1Leaf").
    static std::string withDoorName(std::string pattern, const std::string& door) {
        // The search goes on behind the inserted name, so a door name that itself contains the key
        // cannot make the loop run forever.
        static constexpr std::string_view kKey = "{name}";
        for (size_t at = pattern.find(kKey); at != std::string::npos; at = pattern.find(kKey, at + door.size()))
            pattern.replace(at, kKey.size(), door);
        return pattern;
    }

    // A door leaf in an opening whose kind the plan's `doorKinds` describes: a holder at the gap's
    // hinge side (carrying the kind's clip player), a pivot turned to the start angle, and under it
    // the leaf (collider with the state tag, renderer, navigation obstacle) and a contact trigger.
    // A positive turn about the pivot's Y swings the leaf into the room on the `swing` side.
    void buildDoor(Level& l, const json& o, const json& kind, int axis, float c, const Opening& op, const std::string& where) {
        std::string name = o.value("name", std::string());
        if (name.empty()) {
            problem(where, "a door opening needs a name");
            return;
        }
        // The opening's own settings come before those of its kind, here and for the start angle,
        // clips, aliases, tag and obstacleWhenShut below.
        std::string swing = o.value("swing", kind.value("swing", std::string()));
        // The wall runs along z on a line of constant x (axis 0), along x otherwise.
        bool alongZ = axis == 0;
        int side = 0;
        // The swing must point across the wall; a direction along it leaves side at 0 and is
        // reported below.
        if ((alongZ && swing == "+x") || (!alongZ && swing == "+z")) side = 1;
        else if ((alongZ && swing == "-x") || (!alongZ && swing == "-z")) side = -1;
        if (side == 0) {
            problem(where, std::string("swing must be ") + (alongZ ? "+x or -x" : "+z or -z") + " for a wall along " +
                               (alongZ ? "z" : "x"));
            return;
        }
        float openAngle = kind.value("openAngle", 90.0f), startAngle = o.value("startAngle", kind.value("startAngle", 0.0f));
        float t = kind.value("thickness", 0.15f), clearance = kind.value("clearance", 0.08f);
        // Turning +90 about Y takes local +x to -z: the leaf runs from the hinge in the direction
        // that the opening turn carries onto the swing side.
        bool turnsPositive = openAngle >= 0;
        float yaw;      // holder yaw: its local +x runs from the hinge along the gap
        bool fromLow;   // hinge at the gap's low end
        if (alongZ) {
            // Example: swing +x with an opening angle of 90 gives a yaw of -90 and the hinge at
            // the low z end. The leaf runs towards +z, and the positive turn carries it to +x.
            bool plusZ = (side > 0) == turnsPositive;  // d = +z opens towards +x with a positive turn
            yaw = plusZ ? -90.0f : 90.0f;
            fromLow = plusZ;
        } else {
            // Example: swing +z with an opening angle of 90 gives a yaw of 180 and the hinge at
            // the high x end. The leaf runs towards -x, and the positive turn carries it to +z.
            bool plusX = (side < 0) == turnsPositive;  // d = +x opens towards -z with a positive turn
            yaw = plusX ? 0.0f : 180.0f;
            fromLow = plusX;
        }
        float hingeAt = fromLow ? op.a : op.b;
        // The clearance is shared by both ends and 0.05 of height is left free. A gap 1 wide with
        // a clearance of 0.08 gets a leaf of 0.92; a gap 2.1 high gets one of 2.05.
        float len = (op.b - op.a) - clearance, height = op.top - op.sill - 0.05f;
        // The gap was recorded before this call, so the wall keeps its opening even when no leaf
        // is made.
        if (len <= kEps || height <= kEps) {
            problem(where, "the opening is too small for a leaf");
            return;
        }
        json holder = {{"name", name},
                       {"position", alongZ ? json{c, op.sill, hingeAt} : json{hingeAt, op.sill, c}},
                       {"rotation", {0, yaw, 0}}};
        json player = {{"type", "ClipPlayer"},
                       {"clips", o.value("clips", kind.value("clips", json::array()))},
                       {"playAutomatically", false}};
        // Aliases are written just when there are some, so a player without them carries no empty
        // list.
        if (json aliases = o.value("aliases", kind.value("aliases", json::array())); !aliases.empty())
            player["aliases"] = aliases;
        holder["components"] = json::array({player});
        // Measured from the hinge: the leaf starts half a clearance away and 0.02 above the sill.
        // Its centre is off the pivot's origin, so turning the pivot swings the leaf instead of
        // spinning it in place.
        json leafPos = {clearance / 2 + len / 2, 0.02f + height / 2, 0};
        json leaf = {{"name", withDoorName(kind.value("leafName", std::string("Leaf")), name)},
                     {"position", leafPos},
                     {"scale", {len, height, t}}};
        std::string tag = o.value("tag", kind.value("tag", std::string()));
        if (!tag.empty() && tag != "Untagged") leaf["tag"] = tag;
        json leafComps = json::array();
        leafComps.push_back({{"type", "BoxCollider"}});
        // Not static, unlike the rest of the building, because the leaf moves with its pivot.
        leafComps.push_back(renderer(kind.value("surface", std::string("door")), where, false));
        if (kind.value("obstacle", true)) {
            // Leaf-local; by default the obstacle covers the whole leaf. A leaf that starts shut
            // may stand aside from the navigation until it opens (`obstacleWhenShut` false).
            json obstacle = {{"type", "NavObstacle"}, {"carve", kind.value("carve", false)}};
            // Shut means a start angle within 0.01 degrees of zero; a door that starts ajar keeps
            // its obstacle enabled whatever obstacleWhenShut says.
            const bool shut = std::fabs(startAngle) < kEps;
            if (shut && !o.value("obstacleWhenShut", kind.value("obstacleWhenShut", true))) obstacle["enabled"] = false;
            if (kind.contains("obstacleCenter")) obstacle["center"] = kind["obstacleCenter"];
            if (kind.contains("obstacleSize")) obstacle["size"] = kind["obstacleSize"];
            leafComps.push_back(obstacle);
        }
        leaf["components"] = leafComps;
        json pivot = {{"name", kind.value("pivotName", std::string("Hinge"))}, {"rotation", {0, startAngle, 0}}, {"children", {leaf}}};
        // The trigger is the leaf's box made deeper on both faces: 0.15 thick with a depth of 0.5
        // gives 1.15. It hangs under the pivot, so it turns with the leaf.
        if (kind.contains("trigger")) {
            float depth = kind.value("triggerDepth", 0.5f);
            pivot["children"].push_back({{"name", withDoorName(kind.value("trigger", std::string()), name)},
                                         {"layer", "Ignore Raycast"},
                                         {"position", leafPos},
                                         {"scale", {len, height, t + 2 * depth}},
                                         {"components", json::array({{{"type", "BoxCollider"}, {"isTrigger", true}}})}});
        }
        holder["children"] = json::array({pivot});
        l.doors["children"].push_back(std::move(holder));
    }

    // A ladder up a shaft: a flight of thin collider steps that the character mover climbs with its
    // step offset, drawn as two rails and rungs in front of them. It is not navigation input.
    void buildLadders() {
        // Ladders hang under their own group at the root, not under a level, so their heights are
        // absolute.
        for (auto& s : plan.value("ladders", json::array())) {
            std::string name = s.value("name", std::string("Ladder"));
            std::string where = "ladder " + name;
            auto r = rect(s, where);
            auto ys = pointAt(s, "y");
            if (!r) continue;
            // The top must lie more than a centimetre above the bottom; the rise is a divisor for
            // the rungs further down.
            if (ys.size() != 2 || ys[1] <= ys[0] + kEps) {
                problem(where, "y must be [bottom, top] with top above bottom");
                continue;
            }
            std::string up = s.value("up", std::string("+z"));
            bool alongZ = up == "+z" || up == "-z";
            // The sign reverses the climbing direction for the two negative cases, so the rest of
            // the code works along one axis from low to high.
            float sign = (up == "+z" || up == "+x") ? 1.0f : -1.0f;
            if (up != "+z" && up != "-z" && up != "+x" && up != "-x") {
                problem(where, "up must be +x, -x, +z or -z");
                continue;
            }
            float run = alongZ ? r->d() : r->w(), width = alongZ ? r->w() : r->d();
            float rise = ys[1] - ys[0];
            const float stepRise = s.value("stepRise", 0.25f), spacing = s.value("rungSpacing", 0.5f);
            // Both piece sizes are checked before use, since they divide the rise below and set
            // the number of objects made.
            if (!piecesFit(rise, stepRise, where, "stepRise") || !piecesFit(rise, spacing, where, "rungSpacing")) continue;
            // The step height is adjusted to fill the rise exactly: 3.1 at 0.25 gives 12 steps of
            // about 0.258. There are at least two steps.
            int n = std::max(2, static_cast<int>(std::lround(rise / stepRise)));
            float h = rise / static_cast<float>(n), stepRun = run / static_cast<float>(n);
            json group = {{"name", name}, {"position", {(r->x0 + r->x1) / 2, 0, (r->z0 + r->z1) / 2}}, {"children", json::array()}};
            // u runs from the low end (-run/2) to the top end (+run/2) along the climbing direction.
            auto at = [&](float u, float y) { return alongZ ? json{0, y, sign * u} : json{sign * u, y, 0}; };
            // Takes sizes in climbing terms, along, up and across, and orders them for the
            // ladder's axis, as `at` does for positions.
            auto size = [&](float lenAlong, float hgt, float across) {
                return alongZ ? json{across, hgt, lenAlong} : json{lenAlong, hgt, across};
            };
            std::string stepName = s.value("stepName", name + "Step"), tag = s.value("tag", std::string());
            for (int i = 0; i < n; ++i) {
                // Each step reaches back over the next one and down over the riser below it.
                float u0 = -run / 2 + stepRun * static_cast<float>(i), u1 = std::min(run / 2, u0 + 2 * stepRun);
                // Steps overlap so that no gap opens between their colliders. With a rise of 3, a
                // run of 0.6 and 12 steps, the fourth reaches from 0.5 to 1.0 in height and from
                // -0.15 to -0.05 along the run. Both ends are capped, so no step leaves the
                // ladder's own extent.
                float top = ys[0] + h * static_cast<float>(i + 1), bottom = std::max(ys[0], top - 2 * h);
                json step = {{"name", stepName}, {"position", at((u0 + u1) / 2, (top + bottom) / 2)}, {"scale", size(u1 - u0, top - bottom, width)}};
                if (!tag.empty()) step["tag"] = tag;
                // Steps get a collider and no renderer; what is seen are the rungs and rails
                // below.
                step["components"] = json::array({{{"type", "BoxCollider"}}});
                group["children"].push_back(std::move(step));
            }
            // Made once and copied into the parts, so an unknown surface is reported once for a
            // ladder and not for each rung.
            json look = renderer(s.value("surface", std::string("stairs")), where);
            auto visual = [&](const std::string& nm, json pos, json sz, json rot) {
                json v = {{"name", nm}, {"position", pos}, {"scale", sz}, {"components", json::array({look})}};
                if (!rot.is_null()) v["rotation"] = rot;
                return v;
            };
            // Rungs sit just in front of the step edges, a rung every `rungSpacing` of height.
            int rungs = std::max(1, static_cast<int>(std::floor(rise / spacing)));
            // A rung's place along the run follows its height on the slope. With a rise of 3, a
            // run of 0.6 and a spacing of 0.5, the second rung is at height 0.95 and at -0.17
            // along the run, which includes the 0.06 that puts it in front.
            for (int j = 1; j <= rungs; ++j) {
                float y = ys[0] + spacing * static_cast<float>(j) - 0.05f;
                float u = -run / 2 + run * (y - ys[0]) / rise - 0.06f;
                group["children"].push_back(visual(s.value("rungName", name + "Rung"), at(u, y), size(0.08f, 0.08f, width), nullptr));
            }
            // Rails along the slope at both sides.
            float length = std::sqrt(run * run + rise * rise);
            // The rail's box is as long as the slope and is tilted by its angle. The turn is about
            // x for a climb along z and about z for one along x, with the sign set so that the top
            // end rises.
            float deg = std::atan2(rise, run) * 180.0f / 3.14159265f;
            json rot = alongZ ? json{-deg * sign, 0, 0} : json{0, 0, deg * sign};
            for (float side : {-1.0f, 1.0f}) {
                // Half the rail's width of 0.1 is taken off, so its outer face is flush with the
                // sides of the steps.
                float off = side * (width / 2 - 0.05f);
                json pos = alongZ ? json{off, ys[0] + rise / 2, -0.06f * sign} : json{-0.06f * sign, ys[0] + rise / 2, off};
                group["children"].push_back(visual(s.value("railName", name + "Rail"), pos, size(length, 0.12f, 0.1f), rot));
            }
            ladders["children"].push_back(std::move(group));
        }
    }

    // A ramp (collider and navigation input) under visible steps, from one level up to another.
    void buildStairs() {
        // The ramp carries the collider and the navigation, while the steps are just drawn. The
        // stairs' group sits at the root, so heights here come from the levels' own y.
        for (auto& s : plan.value("stairs", json::array())) {
            std::string name = s.value("name", std::string("Stairs"));
            std::string where = "stairs " + name;
            auto r = rect(s, where);
            json fromRef = {{"level", s.value("from", std::string())}}, toRef = {{"level", s.value("to", std::string())}};
            Level* from = level(fromRef, where);
            Level* to = level(toRef, where);
            if (!r || !from || !to) continue;
            std::string up = s.value("up", std::string("+z"));
            // The ramp is always built along its local z and turned by this yaw; the drawn steps
            // are not turned but placed along the matching axis.
            float yaw;
            bool alongZ = up == "+z" || up == "-z";
            if (up == "+z") yaw = 0;
            else if (up == "-z") yaw = 180;
            else if (up == "+x") yaw = 90;
            else if (up == "-x") yaw = -90;
            else {
                problem(where, "up must be +x, -x, +z or -z");
                continue;
            }
            float run = alongZ ? r->d() : r->w(), width = alongZ ? r->w() : r->d();
            float rise = to->y - from->y;
            float length = std::sqrt(run * run + rise * rise);
            float pitch = std::atan2(rise, run);
            float deg = pitch * 180.0f / 3.14159265f;
            // The ramp's centre is halfway up, lowered by the vertical part of half its thickness.
            // For a run of 3, a rise of 4 and a slab of 0.3 that part is 0.6 * 0.15 = 0.09, so the
            // centre lies 1.91 above the lower floor.
            float cx = (r->x0 + r->x1) / 2, cz = (r->z0 + r->z1) / 2;
            // The ramp's top face runs from the bottom edge at `from` to the top edge at `to`.
            float cy = from->y + rise / 2 - std::cos(pitch) * slab / 2;
            std::string tag = s.value("tag", from->floorTag);
            std::string surface = s.value("surface", std::string("stairs"));
            json stairs = {{"name", name}, {"position", {cx, 0, cz}}, {"children", json::array()}};
            // The empty surface leaves the ramp undrawn, so walkers move on a smooth slope while
            // the steps are what is seen. Its name and tag default to those of the lower level's
            // floor.
            json ramp = slabObject(s.value("rampName", from->floorName), tag, {0, cy, 0}, {width, slab, length}, "", true, true, where);
            // Positive pitch about x turns +z down, so the ramp climbs towards +z with a negative one.
            ramp["rotation"] = {-deg, yaw, 0};
            stairs["children"].push_back(ramp);
            const float plannedRise = s.value("stepRise", 0.5f);
            // A refused step height skips the whole flight, ramp included, because the group is
            // added after the steps.
            if (!piecesFit(std::fabs(rise), plannedRise, where, "stepRise")) continue;
            // The step height is adjusted to meet the upper floor exactly: a rise of 6.9 at 0.5
            // gives 14 steps of about 0.493.
            int steps = std::max(2, static_cast<int>(std::lround(rise / plannedRise)));
            float stepRun = run / static_cast<float>(steps), stepRise = rise / static_cast<float>(steps);
            json look = renderer(surface, where);
            for (int i = 0; i < steps; ++i) {
                // The middle of step i, counted from the low end; the branches below turn it into
                // an x or z offset for the climbing direction.
                float along = -run / 2 + stepRun * (static_cast<float>(i) + 0.5f);
                float top = from->y + stepRise * static_cast<float>(i + 1);
                // Each block reaches 0.6 below the top of the step before it, but not below the
                // lower floor. With steps of 0.5, the fifth stands from 1.4 to 2.5, so neighbours
                // overlap and no gap shows between them.
                float bottom = from->y + std::max(0.0f, stepRise * static_cast<float>(i) - 0.6f);
                float dx = 0, dz = 0;
                if (up == "+z") dz = along;
                else if (up == "-z") dz = -along;
                else if (up == "+x") dx = along;
                else dx = -along;
                json size = alongZ ? json{width, top - bottom, stepRun} : json{stepRun, top - bottom, width};
                stairs["children"].push_back({{"name", "Step"},
                                              {"position", {dx, (top + bottom) / 2, dz}},
                                              {"scale", size},
                                              {"components", json::array({look})}});
            }
            stairsGroup["children"].push_back(std::move(stairs));
        }
    }

    // These groups are filled by their builders and joined to the root in run() if they have
    // children. doorKinds is set in run() before the walls, which look up each opening's kind in
    // it.
    json stairsGroup = {{"name", "Stairs"}, {"children", json::array()}};
    json ladders = {{"name", "Ladders"}, {"children", json::array()}};
    json doorKinds = json::object();
    json grounds = {{"name", "Grounds"}, {"children", json::array()}};

    void buildLowZones() {
        for (auto& z : plan.value("lowzones", json::array())) {
            std::string name = z.value("name", std::string("LowZone"));
            std::string where = "lowzone " + name;
            Level* l = level(z, where);
            auto r = rect(z, where);
            if (!l || !r) continue;
            // `clear` is the height left free to walk under, and `top` defaults to the level's
            // height. With 3.2 and 6.9 the box is 3.7 high and centred at 5.05.
            float clear = z.value("clear", 3.2f), top = z.value("top", l->height);
            if (clear >= top) {
                problem(where, "clear must lie below top");
                continue;
            }
            json zone = {{"name", name}, {"position", {r->x0, 0, r->z0}}, {"children", json::array()}};
            zone["children"].push_back(slabObject(z.value("ceilingName", l->wallName), "",
                                                  {r->w() / 2, (clear + top) / 2, r->d() / 2}, {r->w(), top - clear, r->d()},
                                                  z.value("surface", l->wallSurface), false, true, where));
            // The trigger fills the free space below the lowered box, from the floor up to
            // `clear`, so it reports whoever passes underneath.
            if (z.contains("trigger"))
                zone["children"].push_back({{"name", z["trigger"]},
                                            {"layer", "Ignore Raycast"},
                                            {"position", {r->w() / 2, clear / 2, r->d() / 2}},
                                            {"scale", {r->w(), clear, r->d()}},
                                            {"components", json::array({{{"type", "BoxCollider"}, {"isTrigger", true}}})}});
            l->group["children"].push_back(std::move(zone));
        }
    }

    void buildGrounds() {
        for (auto& y : plan.value("yards", json::array())) {
            std::string name = y.value("name", std::string("Yard"));
            std::string where = "yard " + name;
            auto r = rect(y, where);
            if (!r) continue;
            // `y` is the height of the walking surface and the thickness goes down from it. Yards
            // belong to no level, so this height is absolute.
            float top = y.value("y", 0.0f), thick = y.value("thickness", 0.5f);
            std::vector<Rect> cuts;
            for (auto& c : y.value("cuts", json::array())) {
                // rect() reads a field named "rect", so the bare list is wrapped in an object. A
                // bad cut is reported and left out while the yard is still built.
                json tmp = {{"rect", c}};
                if (auto cr = rect(tmp, where)) cuts.push_back(*cr);
            }
            for (auto& p : subtractAll(*r, cuts)) {
                json o = slabObject(name, y.value("tag", std::string("Untagged")), {(p.x0 + p.x1) / 2, top - thick / 2, (p.z0 + p.z1) / 2},
                                    {p.w(), thick, p.d()}, y.value("surface", std::string("terrain")), true,
                                    y.value("walkable", true), where);
                if (!y.value("active", true)) o["active"] = false;
                grounds["children"].push_back(std::move(o));
            }
        }
        for (auto& f : plan.value("fences", json::array())) {
            std::string name = f.value("name", std::string("Fence"));
            std::string where = "fence " + name;
            auto a = pointAt(f, "from"), b = pointAt(f, "to");
            // The points must agree in x or in z within a centimetre, because a fence is one box
            // that is not rotated.
            if (a.size() != 2 || b.size() != 2 || (std::fabs(a[0] - b[0]) > kEps && std::fabs(a[1] - b[1]) > kEps)) {
                problem(where, "from and to must be [x, z] points on one axis-aligned line");
                continue;
            }
            float h = f.value("height", 4.0f), base = f.value("y", 0.0f), t = f.value("thickness", wall);
            bool alongX = std::fabs(a[1] - b[1]) <= kEps;
            // One thickness is added, half at each end, so that fences meeting at a corner close
            // it: 10 units at 0.3 thick make a box of 10.3.
            float len = alongX ? std::fabs(b[0] - a[0]) + t : std::fabs(b[1] - a[1]) + t;
            json size = alongX ? json{len, h, t} : json{t, h, len};
            grounds["children"].push_back(slabObject(name, f.value("tag", std::string("Untagged")),
                                                     {(a[0] + b[0]) / 2, base + h / 2, (a[1] + b[1]) / 2}, size,
                                                     f.value("surface", std::string("fence")), false, true, where));
        }
        if (auto c = plan.find("catchFloor"); c != plan.end()) {
            // Far below everything: solid, out of the navigation mesh, drawn by nobody.
            float margin = c->value("margin", 40.0f);
            // The bounds start inside out, so the first rectangle replaces them. If no room or
            // yard has a usable one, x0 stays above x1 and no floor is made.
            float x0 = 1e9f, z0 = 1e9f, x1 = -1e9f, z1 = -1e9f;
            auto grow = [&](const Rect& r) {
                x0 = std::min(x0, r.x0); z0 = std::min(z0, r.z0); x1 = std::max(x1, r.x1); z1 = std::max(z1, r.z1);
            };
            for (auto* list : {"rooms", "yards"})
                for (auto& r : plan.value(list, json::array()))
                    if (auto rr = rect(r, std::string(list))) grow(*rr);
            if (x0 > x1) return;
            // Covers the bounds of rooms and yards on all levels together, widened by the margin
            // on each side; the empty surface and the false flags keep it undrawn and out of
            // navigation.
            json o = slabObject(c->value("name", std::string("CatchFloor")), c->value("tag", std::string("Untagged")),
                                {(x0 + x1) / 2, c->value("y", -40.0f), (z0 + z1) / 2},
                                {x1 - x0 + 2 * margin, 1.0f, z1 - z0 + 2 * margin}, "", false, false, "catchFloor");
            grounds["children"].push_back(std::move(o));
        }
    }

    // Drops (and reports) every field of the wrong kind, and every entry that is not an object.
    void checkKinds() {
        // Top-level fields come first and the entries of the sections after them. A dropped field
        // then reads as absent, so builders use their defaults and need no kind checks of their
        // own for it.
        const std::vector<KeyKind> top = {{"slab", Kind::Number}, {"wall", Kind::Number}, {"objects", Kind::List},
                                          {"surfaces", Kind::Object}, {"doorKinds", Kind::Object}};
        checkFields(plan, top, "plan");
        // A bad surface is replaced and not erased; if it were erased, each piece that uses it
        // would add its own unknown-surface problem.
        if (auto* surf = plan.contains("surfaces") ? &plan["surfaces"] : nullptr)
            for (auto it = surf->begin(); it != surf->end(); ++it)
                if (!fits(*it, Kind::Surface)) {
                    // Drawn in the colour of a missing surface, so it shows without more lines.
                    problem("surface " + it.key(), std::string("must be ") + describe(Kind::Surface));
                    *it = "#ff00ff";
                }
        for (const Section& sec : planSections()) {
            auto it = plan.find(sec.key);
            if (it == plan.end()) continue;
            const Kind want = sec.list ? Kind::List : Kind::Object;
            if (!fits(*it, want)) {
                // A plan without usable levels is reported once, by readLevels.
                if (std::string_view(sec.key) != "levels") problem(sec.key, std::string("must be ") + describe(want));
                // Erasing the section makes the builders see an empty one, so the rest of the plan
                // is still built.
                plan.erase(it);
                continue;
            }
            // A section that is one object, as catchFloor is, has its fields checked directly; the
            // loop below would take its fields for entries.
            if (!sec.list && !sec.keyed) {
                checkFields(*it, sec.keys, sec.entry);
                continue;
            }
            size_t index = 0;
            // The index moves on even when an entry is dropped, so "#3" names the third entry as
            // the plan's author wrote it. The iterator is advanced by hand because erase() already
            // returns the next one.
            for (auto e = it->begin(); e != it->end(); ++index) {
                // Built by appending: GCC 12's release build warns falsely (-Wrestrict) on a + chain here.
                std::string where = sec.entry;
                where += ' ';
                // Entries are named by their key, else by their name, else by their position
                // counted from 1.
                if (sec.keyed) where += e.key();
                else if (e->is_object() && e->contains("name") && (*e)["name"].is_string()) where += (*e)["name"].get<std::string>();
                else where += '#', where += std::to_string(index + 1);
                if (!e->is_object()) {
                    problem(where, "must be an object");
                    e = it->erase(e);
                    continue;
                }
                checkFields(*e, sec.keys, where);
                ++e;
            }
        }
    }

    void checkFields(json& obj, const std::vector<KeyKind>& keys, const std::string& where) {
        for (const KeyKind& k : keys) {
            auto it = obj.find(k.key);
            // An absent field is no problem here, and fields that are not in the list pass
            // unchanged.
            if (it == obj.end() || fits(*it, k.kind)) continue;
            problem(where, std::string(k.key) + " must be " + describe(k.kind));
            obj.erase(it);
        }
    }

    void run(const io::GeneratorInput& in) {
        // Text that does not parse still yields a valid scene with no objects, along with the
        // reason.
        if (std::string error; !jsonread::parse(in.text, plan, error)) {
            problem("plan", error);
            out.sceneJson = R"({"objects": []})";
            return;
        }
        if (!plan.is_object()) {
            problem("plan", "a floor plan must be a JSON object");
            out.sceneJson = R"({"objects": []})";
            return;
        }
        // Must come before the reads below, which expect the kinds it has checked.
        checkKinds();
        // The members' initial values serve as defaults, so a plan without these fields gets slabs
        // and walls of 0.3.
        slab = plan.value("slab", slab);
        wall = plan.value("wall", wall);
        surfaces = plan.value("surfaces", json::object());
        surfaceMaterials = plan.value("surfaceMaterials", json::object());
        doorKinds = plan.value("doorKinds", json::object());
        if (!doorKinds.is_object()) {
            problem("doorKinds", "must map opening kinds to leaf descriptions");
            doorKinds = json::object();
        }
        json root = {{"name", in.name.empty() ? std::string("Building") : in.name}, {"children", json::array()}};
        // The order is fixed by shared data: cuts before the rooms they split, rooms before the
        // walls made from their edges. Low zones add to the level groups, so those are moved into
        // the root just after the builders have finished.
        if (readLevels()) {
            readCuts();
            std::map<std::string, std::map<std::pair<int, long>, std::vector<Edge>>> lines;
            buildRooms(lines);
            buildWalls(lines);
            buildLowZones();
            buildStairs();
            buildLadders();
            buildGrounds();
            for (auto& l : levels) root["children"].push_back(std::move(l.group));
            if (!stairsGroup["children"].empty()) root["children"].push_back(stairsGroup);
            if (!ladders["children"].empty()) root["children"].push_back(ladders);
            if (!grounds["children"].empty()) root["children"].push_back(grounds);
        }
        // Free objects of the plan go under the root as they are, even when the plan has no usable
        // levels.
        if (auto extra = plan.find("objects"); extra != plan.end() && extra->is_array())
            for (auto& o : *extra) root["children"].push_back(o);
        out.sceneJson = json{{"objects", json::array({root})}}.dump();
    }
};

}  // namespace

io::GeneratorOutput generateFloorPlan(const io::GeneratorInput& input) {
    Builder b;
    b.run(input);
    // A returned member is not moved on its own, so the explicit move spares a copy of the scene
    // text and the problems.
    return std::move(b.out);
}

// Registers the generator under the name by which scenes ask for it; it must run before such a
// scene is generated.
void registerFloorPlanGenerator() { io::registerSceneGenerator("floorplan", generateFloorPlan); }

}  // namespace engine::content
