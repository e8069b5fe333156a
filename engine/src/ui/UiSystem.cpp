/*
 * Runs the UI each frame in two phases: Input routes pointer events to controls, Layout advances
 * fades and rebuilds the overlay's draw list. Both go through walk, so what is drawn last is also
 * what gets hit first. A press captures the object it lands on, and later moves and the release of
 * that pointer go there wherever it travels. Canvases, fades, captures and the open drop-down are
 * held as references that may expire, so they are checked or purged before use. The list of
 * canvases is sorted during layout, and hit tests rely on that order.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/Captions.h"
#include "engine/store/Store.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Input.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {

// What a subtree inherits from the canvas groups above it, and its rectangle (canvas units).
struct NodeState {
    float alpha = 1;
    bool blocksRaycasts = true;
    UiBox rect;
};

// Visits the active objects of a canvas in drawing order (parents before children, siblings in
// order). A nested canvas is skipped here: it draws as a canvas of its own.
template <class F>
void walk(SceneObject& o, const NodeState& parent, bool isRoot, F& visit) {
    // An inactive object hides its whole subtree.
    if (!o.activeInHierarchy()) return;
    if (!isRoot && o.getComponent<Canvas>()) return;
    // Each object works on its own copy, so a group affects its descendants but not its siblings.
    NodeState s = parent;
    // The root's rectangle is already the canvas area, so a UiRect there is not applied.
    if (!isRoot)
        if (auto* r = o.getComponent<UiRect>()) s.rect = r->layout(parent.rect);
    if (auto* g = o.getComponent<CanvasGroup>()) {
        // Nested groups multiply: 0.5 inside 0.5 draws at 0.25. Blocking works the same way: once
        // a group turns it off, nothing below can turn it on again.
        s.alpha *= g->alpha;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    }
    visit(o, s);
    for (size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i), s, false, visit);
}

// Must agree with the mapping in Canvas.cpp: controls are drawn through this one, while the
// drop-down list and slider drags use screenRect.
UiBox toScreen(const UiBox& r, float s, float screenH) {
    return {{r.min.x * s, screenH - r.max.y * s}, {r.max.x * s, screenH - r.min.y * s}};
}

// The object whose handlers a press on `hit` reaches: the nearest one, upwards, that has any.
SceneObject* handlerObject(SceneObject* hit) {
    // Disabled handlers are passed over and the search goes on upwards. A control whose
    // interactable flag is off still takes the press, as that flag is not looked at here.
    for (SceneObject* p = hit; p; p = p->parent())
        for (auto& c : p->components())
            if (c->alive() && c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get())) return p;
    return nullptr;
}

template <class Fn>
void sendToHandlers(SceneObject& target, Fn fn) {
    // Indexed, with the size read again each time, because a handler may add components and
    // invalidate iterators.
    for (size_t i = 0; i < target.components().size(); ++i) {
        Component* c = target.components()[i].get();
        if (!c->alive() || !c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<PointerHandler*>(c)) fn(*h);
    }
}

}  // namespace

UiSystem::UiSystem(Engine& e) : engine_(e) {
    e.addSystem(Phase::Input, this);
    e.addSystem(Phase::Layout, this);
    installUiAssets(e);
}

UiSystem::~UiSystem() { engine_.removeSystem(this); }

void UiSystem::run(Phase phase, float) {
    if (phase == Phase::Input) handlePointers();
    else if (phase == Phase::Layout) layout();
}

Vec2 UiSystem::screenSize() const { return engine_.service<InputState>().screenSize(); }

void UiSystem::addCanvas(Canvas* c) {
    Ref<Canvas> r(c);
    if (std::find(canvases_.begin(), canvases_.end(), r) == canvases_.end()) canvases_.push_back(r);
}

void UiSystem::removeCanvas(Canvas* c) {
    // Expired references are cleared out in the same pass.
    std::erase_if(canvases_, [&](const Ref<Canvas>& r) { return !r || r.get() == c; });
}

void UiSystem::addFade(Graphic* g) {
    Ref<Graphic> r(g);
    if (std::find(fades_.begin(), fades_.end(), r) == fades_.end()) fades_.push_back(r);
}

// Queues a label for the next layout pass, which empties the queue; a lasting label must be
// requested every frame.
void UiSystem::label(UiBox rect, std::string_view text, float fontSize, Color color, int align) {
    OverlayItem it;
    it.kind = OverlayItem::Kind::Text;
    it.min = rect.min;
    it.max = rect.max;
    it.color = color;
    it.text = std::string(text);
    it.fontSize = fontSize;
    it.align = align;
    labels_.push_back(std::move(it));
}

// Canvases draw by sort order, equal orders in the order they were activated. Insertion sort:
// the list is short and this allocates nothing.
void UiSystem::sortCanvases() {
    // Expired entries must go first, as the comparisons below and the draw loop in layout
    // dereference every entry unchecked.
    std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
    // Strictly greater keeps ties in place: orders 1, 0, 1 become 0, 1, 1 with the first 1 still
    // ahead of the other.
    for (size_t i = 1; i < canvases_.size(); ++i)
        for (size_t j = i; j > 0 && canvases_[j - 1]->sortOrder > canvases_[j]->sortOrder; --j)
            std::swap(canvases_[j - 1], canvases_[j]);
}

SceneObject* UiSystem::hitTest(Vec2 px) const {
    Vec2 screen = screenSize();
    SceneObject* hit = nullptr;
    for (const Ref<Canvas>& cr : canvases_) {
        Canvas* c = cr.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        float s = c->scaleFactor(screen);
        // Pixels to canvas units, with y flipped. At scale 2 on a screen 1000 high, pixel (300,
        // 800) is (150, 100).
        Vec2 u{px.x / s, (screen.y - px.y) / s};
        auto visit = [&](SceneObject& o, const NodeState& st) {
            // Returning here skips just this object. Its children are still visited, so a child
            // reaching outside its parent can be hit.
            if (!st.blocksRaycasts || !st.rect.contains(u)) return;
            // Alpha is not considered, so a fully transparent graphic still catches presses as
            // long as it is enabled and a raycast target.
            for (auto& comp : o.components())
                if (auto* g = dynamic_cast<Graphic*>(comp.get()); g && g->alive() && g->enabled() && g->raycastTarget) {
                    hit = &o;  // later in drawing order means on top
                    return;
                }
        };
        walk(c->object(), NodeState{1, true, c->area()}, true, visit);
    }
    return hit;
}

// ---------- pointers ----------

void UiSystem::handlePointers() {
    auto& in = engine_.service<InputState>();
    for (const PointerEvent& e : in.pointerEvents()) {
        if (e.type == PointerEvent::Type::Down) {
            pointerDown(e);
            continue;
        }
        auto it = std::find_if(captures_.begin(), captures_.end(), [&](const Capture& c) { return c.pointer == e.id; });
        // Without a capture there was no press on a control, so hovering and stray releases are
        // ignored.
        if (it == captures_.end()) continue;
        // The delta runs from this pointer's previous event, so `last` is updated only after it
        // has been computed.
        PointerData pd{e.id, e.pos, e.pos - it->last, it->press};
        it->last = e.pos;
        // Null if the object has been destroyed since the press; its remaining events are then
        // dropped.
        SceneObject* target = it->target.get();
        if (e.type == PointerEvent::Type::Move) {
            if (target && (pd.delta.x != 0 || pd.delta.y != 0))
                sendToHandlers(*target, [&](PointerHandler& h) { h.onDrag(pd); });
            continue;
        }
        // Release: up to the captor; a click if it ends over the object it started on.
        Capture cap = *it;
        // The copy lets the capture be removed before any handler runs, so the pointer is already
        // free by then.
        captures_.erase(it);
        if (cap.dropdownItem >= 0) {
            UiBox box;
            Dropdown* d = openDropdown_.get();
            // An item is chosen only if the release lands on the same item as the press; sliding
            // off it cancels the choice and leaves the list open.
            if (d && dropdownItemAt(e.pos, box) == cap.dropdownItem) {
                // Close the list before setting the value, so change handlers see it closed and
                // may open another.
                openDropdown_ = nullptr;
                d->setValue(cap.dropdownItem);
            }
            continue;
        }
        if (!target) continue;
        sendToHandlers(*target, [&](PointerHandler& h) { h.onPointerUp(pd); });
        // The target is looked up again because an onPointerUp handler may have destroyed it. The
        // hit test also runs after those handlers and sees what they changed.
        if (cap.target.get() && handlerObject(hitTest(e.pos)) == cap.target.get())
            sendToHandlers(*cap.target.get(), [&](PointerHandler& h) { h.onPointerClick(pd); });
    }
}

void UiSystem::pointerDown(const PointerEvent& e) {
    std::erase_if(captures_, [&](const Capture& c) { return c.pointer == e.id; });  // a lost release
    if (openDropdown_) {
        UiBox box;
        int item = dropdownItemAt(e.pos, box);
        if (item >= 0) {
            // An item press has no target object, so moves before the release reach no handler.
            captures_.push_back({e.id, nullptr, item, e.pos, e.pos});
            return;
        }
        // A press outside the open list closes it and goes no further.
        if (!openDropdown_->object().getComponent<UiRect>() ||
            !openDropdown_->object().getComponent<UiRect>()->screenRect().contains(e.pos)) {
            openDropdown_ = nullptr;
            return;
        }
    }
    // A press on the open drop-down's own box also gets here, so that its click closes the list
    // through onPointerClick.
    SceneObject* target = handlerObject(hitTest(e.pos));
    if (!target) return;
    // Captured before onPointerDown is sent, so the pointer is already registered when handlers
    // run.
    captures_.push_back({e.id, target, -1, e.pos, e.pos});
    PointerData pd{e.id, e.pos, {}, e.pos};
    sendToHandlers(*target, [&](PointerHandler& h) { h.onPointerDown(pd); });
}

// Items hang below the control, each as tall as the control itself. For a box with y 100..130,
// item 0 covers 130..160 and item 2 covers 190..220. Returns -1 when nothing is open or no item is
// hit; itemPx is then of no use.
int UiSystem::dropdownItemAt(Vec2 px, UiBox& itemPx) const {
    Dropdown* d = openDropdown_.get();
    UiRect* r = d ? d->object().getComponent<UiRect>() : nullptr;
    if (!r) return -1;
    UiBox box = r->screenRect();
    float h = box.size().y;
    for (size_t i = 0; i < d->options.size(); ++i) {
        float top = box.max.y + h * static_cast<float>(i);
        itemPx = {{box.min.x, top}, {box.max.x, top + h}};
        if (itemPx.contains(px)) return static_cast<int>(i);
    }
    return -1;
}

// ---------- layout ----------

void UiSystem::layout() {
    // The overlay is rebuilt from scratch on every pass, so nothing drawn carries over from the
    // previous frame.
    auto& out = engine_.service<Overlay>();
    out.clear();

    // Drops expired and ended fades first, so the loop below can dereference the rest. Fades
    // advance before drawing, and also when drawing is off.
    std::erase_if(fades_, [](const Ref<Graphic>& r) { return !r || !r->fading(); });
    for (const Ref<Graphic>& r : fades_)
        if (r->object().activeInHierarchy()) r->tickFade(engine_.deltaTime(), engine_.unscaledDeltaTime());

    sortCanvases();
    if (!drawn_) {
        // With drawing off, captions must still age, and queued labels are discarded so they don't
        // pile up.
        engine_.service<Captions>().advance(engine_.unscaledDeltaTime());
        labels_.clear();
        return;
    }
    Vec2 screen = screenSize();
    for (const Ref<Canvas>& cr : canvases_) {
        Canvas* c = cr.get();
        if (!c->isActiveAndEnabled()) continue;
        float s = c->scaleFactor(screen);
        auto visit = [&](SceneObject& o, const NodeState& st) {
            UiBox px = toScreen(st.rect, s, screen.y);
            for (auto& comp : o.components()) {
                // An object may carry several graphics; they share its rectangle and are added in
                // component order.
                Image* img = componentCast<Image>(comp.get());
                Text* txt = img ? nullptr : componentCast<Text>(comp.get());
                Graphic* g = img ? static_cast<Graphic*>(img) : txt;
                if (!g || !g->alive() || !g->enabled()) continue;
                OverlayItem it;
                it.min = px.min;
                it.max = px.max;
                it.color = g->color;
                // Group alpha goes into the draw item alone; the graphic's own colour stays as it
                // was set.
                it.color.a = g->color.a * st.alpha;
                // A rectangle turned about the screen's axis (a spinner) turns on screen.
                float turn = o.eulerAngles().z;
                // Angles above 180 become the equivalent negative turn: 350 is drawn as -10.
                it.rotation = turn > 180.0f ? turn - 360.0f : turn;
                if (img) {
                    it.kind = OverlayItem::Kind::Quad;
                    if (Sprite* sp = img->sprite.get()) {
                        it.texture = sp->texture;
                        it.uvMin = sp->uvMin;
                        it.uvMax = sp->uvMax;
                    }
                    it.fill = img->fillMethod == Image::FillMethod::Horizontal ? OverlayItem::Fill::Horizontal
                            : img->fillMethod == Image::FillMethod::Radial   ? OverlayItem::Fill::Radial
                                                                             : OverlayItem::Fill::None;
                    // Clamped again here, because fields() clamps only when it runs and code may
                    // set fillAmount in between.
                    it.fillAmount = clamp01(img->fillAmount);
                } else {
                    it.kind = OverlayItem::Kind::Text;
                    it.text = txt->text;
                    // Font sizes are in canvas units and need the scale; the rectangle was already
                    // converted by toScreen.
                    it.fontSize = txt->fontSize * s;
                    it.align = static_cast<int>(txt->alignment);
                }
                out.add(it);
            }
        };
        walk(c->object(), NodeState{1, true, c->area()}, true, visit);
    }
    // Added after every canvas, in this order: the open list, captions, then queued labels.
    drawDropdownList(out);
    drawCaptions(out, screen);
    for (auto& l : labels_) out.add(l);
    labels_.clear();
}

// Captions of sounds at the bottom centre, while the player has them switched on.
void UiSystem::drawCaptions(Overlay& out, Vec2 screen) {
    auto& captions = engine_.service<Captions>();
    // Captions advance before the setting is checked, so lines expire on time even while they are
    // switched off.
    captions.advance(engine_.unscaledDeltaTime());
    if (captions.lines().empty() || engine_.store().read("captionsOnOff") != 1) return;
    // 4% of the screen height, but at least 18 pixels: 43.2 on a screen 1080 high, and the minimum
    // applies below 450.
    float size = std::max(18.0f, screen.y * 0.04f);
    float y = screen.y * 0.88f;
    // Goes from the last line back, so the last sits lowest and earlier ones stack above. The step
    // equals the height of a background strip, so the strips meet without a gap.
    for (auto it = captions.lines().rbegin(); it != captions.lines().rend(); ++it, y -= size * 1.4f) {
        OverlayItem bg;
        bg.min = {screen.x * 0.25f, y - size * 0.7f};
        bg.max = {screen.x * 0.75f, y + size * 0.7f};
        bg.color = {0, 0, 0, 0.6f};
        out.add(bg);
        OverlayItem text = bg;
        text.kind = OverlayItem::Kind::Text;
        text.text = it->text;
        text.fontSize = size;
        text.color = {1, 1, 1, 1};
        out.add(text);
    }
}

void UiSystem::drawDropdownList(Overlay& out) const {
    Dropdown* d = openDropdown_.get();
    if (!d || !d->object().getComponent<UiRect>()) return;
    UiBox box = d->object().getComponent<UiRect>()->screenRect();
    float h = box.size().y;
    // The same geometry as dropdownItemAt; change both together, or presses will pick a different
    // item from the one drawn.
    for (size_t i = 0; i < d->options.size(); ++i) {
        float top = box.max.y + h * static_cast<float>(i);
        OverlayItem bg;
        bg.min = {box.min.x, top};
        bg.max = {box.max.x, top + h};
        // The current value's row gets a bluish tint.
        bg.color = static_cast<int>(i) == d->value() ? Color{0.8f, 0.85f, 1, 1} : Color{0.95f, 0.95f, 0.95f, 1};
        out.add(bg);
        OverlayItem text = bg;
        text.kind = OverlayItem::Kind::Text;
        text.color = {0, 0, 0, 1};
        text.text = d->options[i];
        text.fontSize = h * 0.5f;
        out.add(text);
    }
}

// ---------- facades and registration ----------

void drawLabel(UiBox rect, std::string_view text, float fontSize, Color color) {
    Engine::current().service<UiSystem>().label(rect, text, fontSize, color);
}

Vec2 screenSize() { return Engine::current().service<InputState>().screenSize(); }

void installUiAssets(Engine& e) {
    // Sprites are images of assets/ui or of the generated icons (the build's cache/ui).
    std::string dir = e.assetsDir(), cache = e.cacheDir();
    // The loader runs after this function has returned, so it keeps its own copies of both paths.
    e.setAssetLoader(Sprite::kTypeName, [dir, cache](Engine&, const std::string& name) -> std::unique_ptr<Asset> {
        // Any name containing two dots in a row is refused, which keeps lookups inside the ui
        // folders.
        if (name.empty() || name.find("..") != std::string::npos) return nullptr;
        // With an error code, exists reports failure as false instead of throwing, so an
        // unreadable path counts as not found.
        std::error_code ec;
        // The assets folder comes first, so an image there wins over a generated icon of the same
        // name. The sprite stores the path without its root.
        for (const std::string& root : {dir, cache})
            if (!root.empty() && std::filesystem::exists(root + "/ui/" + name + ".png", ec))
                return std::make_unique<Sprite>(name, "ui/" + name + ".png");
        return nullptr;
    });
}

// Graphic is not registered, being just the common base of Image and Text.
void registerUiComponents() {
    ComponentRegistry::add<Canvas>();
    ComponentRegistry::add<UiRect>();
    ComponentRegistry::add<CanvasGroup>();
    ComponentRegistry::add<Image>();
    ComponentRegistry::add<Text>();
    ComponentRegistry::add<Button>();
    ComponentRegistry::add<Toggle>();
    ComponentRegistry::add<Slider>();
    ComponentRegistry::add<Dropdown>();
    ComponentRegistry::add<TouchPad>();
}

}  // namespace engine
