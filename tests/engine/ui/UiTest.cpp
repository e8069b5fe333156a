// UI model, headless: layout and scaling, drawing order, alpha fades, controls, pointer capture.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Overlay.h"
#include "engine/core/Time.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/Fixture.h"

using namespace engine;
using hexma::test::EngineTest;

namespace {

// The tests build controls on a 1920 by 1080 canvas without a window, push pointer events, step
// frames and read back the overlay items or the state of the controls. Pointer events wait in
// InputState until the next frame handles them, and the overlay list also changes with a frame, so
// frames has to be called between an action and its check. Pixel positions count down from the top
// of the screen, while anchors, offsets and local positions count up from the bottom. Setters
// called directly on a control act at once.
class UiTest : public EngineTest {
protected:
    SceneObject* canvasObj = nullptr;
    void SetUp() override {
        // At this size the canvas scale is 1, so canvas units equal pixels in the tests that keep
        // it.
        input().setScreenSize({1920, 1080});
        canvasObj = &make("Canvas");
        canvasObj->addComponent<Canvas>();
    }
    InputState& input() { return eng.service<InputState>(); }
    // Refers to the overlay's live list, which later frames change; fetch or check it after the
    // frame of interest.
    const std::vector<OverlayItem>& drawn() { return eng.service<Overlay>().items(); }
    // A rectangle under `parent` (the canvas by default) anchored at one point.
    SceneObject& box(const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, SceneObject* parent = nullptr) {
        SceneObject& o = make(name, parent ? parent : canvasObj);
        auto* r = o.addComponent<UiRect>();
        // With both anchors on one point there is nothing to stretch over, so sizeDelta is the
        // full size.
        r->anchorMin = r->anchorMax = anchor;
        r->anchoredPosition = pos;
        r->sizeDelta = size;
        return o;
    }
    Image& image(const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, SceneObject* parent = nullptr) {
        return *box(name, anchor, pos, size, parent).addComponent<Image>();
    }
    void pointer(PointerEvent::Type t, int id, Vec2 p) { input().pushPointer({t, id, p}); }
    // Both events fall into one frame and are handled there in the order they were pushed.
    void tap(int id, Vec2 p) {
        pointer(PointerEvent::Type::Down, id, p);
        pointer(PointerEvent::Type::Up, id, p);
        frames(1);
    }
};

struct Restarter : Behaviour {
    HEXMA_TYPE(Restarter)
public:
    Graphic* g = nullptr;
    // Starts a new two-second fade in each frame, before the previous one has got far.
    void onFrame() override { g->crossFadeAlpha(0, 2); }
};

struct MenuListener : Behaviour {
    HEXMA_TYPE(MenuListener)
public:
    std::vector<bool> seen;
    void onMusic(bool on) { seen.push_back(on); }
    // Registers the method under a name, so that a control holding just an object and a string can
    // call it. The string must match the one in the handler entry.
    void methods(Methods& m) override { m("onMusic", &MenuListener::onMusic); }
};

struct Target : Behaviour {
    HEXMA_TYPE(Target)
public:
    int clicks = 0;
    void TaskOnClick() { ++clicks; }
    void methods(Methods& m) override { m("TaskOnClick", &Target::TaskOnClick); }
};

struct FrameTime : Behaviour {
    HEXMA_TYPE(FrameTime)
public:
    bool on = true;
    void onFrame() override {
        if (!on) return;
        Vec2 s = screenSize();
        // The cast cuts the fraction off: on a 1080 pixel screen the label is 21.6 high but the
        // font size is 21.
        int size = static_cast<int>(s.y * 2 / 100);
        drawLabel({{0, 0}, {s.x, s.y * 2 / 100}}, "16.7 ms (60 fps)", static_cast<float>(size), {0, 0, 0.5f, 1});
    }
};


TEST_F(UiTest, CanvasScaleFollowsWidthHeightOrTheirBlend) {
    // match 0 takes the width ratio to 1920, match 1 the height ratio to 1080, and values between
    // blend them by powers. At 3840 by 1080 with 0.5 the ratios 2 and 1 give the square root of 2.
    // Upright, 1080/1920 is 0.5625 and 1920/1080 about 1.778; their product is 1, and so is the
    // scale.
    struct Case { Vec2 screen; float match; float scale; } cases[] = {
        {{960, 540}, 0.0f, 0.5f}, {{960, 540}, 1.0f, 0.5f},
        {{3840, 1080}, 0.0f, 2.0f}, {{3840, 1080}, 1.0f, 1.0f}, {{3840, 1080}, 0.5f, std::sqrt(2.0f)},
        {{1080, 1920}, 0.5f, 1.0f},  // phone held upright: width halves as height doubles
    };
    auto* c = canvasObj->getComponent<Canvas>();
    for (auto& k : cases) {
        c->match = k.match;
        EXPECT_NEAR(c->scaleFactor(k.screen), k.scale, 1e-4f) << k.screen.x << "x" << k.screen.y << " match " << k.match;
    }
}

TEST_F(UiTest, RectanglesFollowAnchorsPivotOffsetAndScaleToTheWindow) {
    // The px boxes are for a 1920 by 1080 screen. In the first case the anchor is the top-right
    // pixel corner (1920, 0); the offset moves the pivot to (1900, 20), and the size extends left
    // and down to (1700, 120). In the third the anchors span rows 540 to 1080, and the size of -20
    // takes 10 off each side.
    struct Case { Vec2 aMin, aMax, pos, size, pivot; UiBox px; } cases[] = {
        // top-right corner, pivot at its own top right, 20 units in from both edges
        {{1, 1}, {1, 1}, {-20, -20}, {200, 100}, {1, 1}, {{1700, 20}, {1900, 120}}},
        // bottom-left, pivot at centre
        {{0, 0}, {0, 0}, {150, 150}, {100, 100}, {0.5f, 0.5f}, {{100, 880}, {200, 980}}},
        // stretched over the bottom half with a 10-unit margin (negative size delta)
        {{0, 0}, {1, 0.5f}, {0, 0}, {-20, -20}, {0.5f, 0.5f}, {{10, 550}, {1910, 1070}}},
    };
    input().setScreenSize({960, 540});  // half size: every pixel figure halves
    for (auto& k : cases) {
        SceneObject& o = make("r", canvasObj);
        auto* r = o.addComponent<UiRect>();
        r->anchorMin = k.aMin, r->anchorMax = k.aMax, r->anchoredPosition = k.pos, r->sizeDelta = k.size, r->pivot = k.pivot;
        UiBox px = r->screenRect();
        EXPECT_NEAR(px.min.x, k.px.min.x / 2, 1e-3f);
        EXPECT_NEAR(px.min.y, k.px.min.y / 2, 1e-3f);
        EXPECT_NEAR(px.max.x, k.px.max.x / 2, 1e-3f);
        EXPECT_NEAR(px.max.y, k.px.max.y / 2, 1e-3f);
    }
}

TEST_F(UiTest, DrawsInHierarchyOrderWithGroupAlphaAndSkipsHiddenParts) {
    SceneObject& panel = box("Panel", {0.5f, 0.5f}, {0, 0}, {400, 400});
    panel.addComponent<CanvasGroup>()->alpha = 0.5f;
    panel.addComponent<Image>()->color = {1, 0, 0, 1};
    // Its own alpha of 0.5 is multiplied by the panel group's 0.5, which gives the 0.25 expected
    // below.
    image("Child", {0.5f, 0.5f}, {0, 0}, {100, 100}, &panel).color = {0, 1, 0, 0.5f};
    image("Disabled", {0, 0}, {0, 0}, {10, 10}, &panel).setEnabled(false);
    SceneObject& off = box("Inactive", {0, 0}, {0, 0}, {10, 10});
    off.addComponent<Image>();
    // The disabled image and this inactive object add no items, which leaves four: panel, child,
    // title and fade.
    off.setActive(false);
    SceneObject& title = box("Title", {0.5f, 1}, {0, -50}, {800, 100});
    auto* t = title.addComponent<Text>();
    t->text = "Dag 1 – Hexma är vaken";
    t->fontSize = 40;
    // A second canvas with a higher sort order draws on top, whatever its creation order.
    SceneObject& top = make("TopCanvas");
    top.addComponent<Canvas>()->sortOrder = 5;
    SceneObject& fade = make("Fade", &top);
    // No UiRect is set up here, and the image is expected to fill the whole screen.
    fade.addComponent<Image>()->color = {0, 0, 0, 1};
    canvasObj->getComponent<Canvas>()->sortOrder = 1;
    frames(1);

    const auto& items = drawn();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(items[1].color, (Color{0, 1, 0, 0.25f}));
    EXPECT_EQ(items[2].kind, OverlayItem::Kind::Text);
    EXPECT_EQ(items[2].text, "Dag 1 – Hexma är vaken");
    EXPECT_EQ(items[3].min, (Vec2{0, 0}));  // the full-screen fade of the top canvas
    EXPECT_EQ(items[3].max, (Vec2{1920, 1080}));
}

TEST_F(UiTest, ImageFillAndSpriteReachTheOverlay) {
    Image& bar = image("removeBar", {0.5f, 0.5f}, {0, 0}, {300, 30});
    bar.fillMethod = Image::FillMethod::Horizontal;
    // Out of range on purpose: the setter clamps 1.7 to 1.
    bar.setFillAmount(1.7f);
    EXPECT_EQ(bar.fillAmount, 1.0f);
    bar.setFillAmount(0.25f);
    eng.addAsset(std::make_unique<Sprite>("crouch", "ui/buttons.png", Vec2{0, 0}, Vec2{0.5f, 0.5f}));
    Image& icon = image("Crouch", {0, 0}, {50, 50}, {64, 64});
    icon.sprite = eng.asset<Sprite>("crouch");
    frames(1);
    ASSERT_EQ(drawn().size(), 2u);
    EXPECT_EQ(drawn()[0].fill, OverlayItem::Fill::Horizontal);
    EXPECT_EQ(drawn()[0].fillAmount, 0.25f);
    EXPECT_EQ(drawn()[1].texture, "ui/buttons.png");
    // The sprite covers one quarter of its texture, and its corner has to arrive in the overlay as
    // texture coordinates.
    EXPECT_EQ(drawn()[1].uvMax, (Vec2{0.5f, 0.5f}));
}

TEST_F(UiTest, AnImageTurnedAboutTheScreenAxisTurnsOnScreenWithItsParents) {
    SceneObject& holder = box("Holder", {0.5f, 0.5f}, {0, 0}, {200, 200});
    Image& spinner = image("LoadingSnurra", {0.5f, 0.5f}, {0, 0}, {100, 100}, &holder);
    Image& still = image("Notice", {0.5f, 0.5f}, {0, 0}, {100, 100});
    holder.setLocalEulerAngles({0, 0, 30});
    // Added to the holder's 30 degrees this makes -45 on screen, while the image outside the
    // holder stays at 0.
    spinner.object().setLocalEulerAngles({0, 0, -75});
    frames(1);
    ASSERT_EQ(drawn().size(), 2u);
    EXPECT_NEAR(drawn()[0].rotation, -45.0f, 1e-3f);  // parent and child add up, kept in -180..180
    EXPECT_EQ(drawn()[1].rotation, 0.0f);
    (void)still;
}

// One alpha: colour writes and cross-fades move the same value; fades run linearly in game time.
TEST_F(UiTest, CrossFadeSharesTheOneAlphaAndANewFadeReplacesTheOld) {
    // at counts seconds from the start of the case. act is a plain function pointer, so its
    // lambdas cannot capture anything.
    struct Step { double at; void (*act)(Graphic&); };
    // end is when the alpha is read. In the third case the first fade has reached 0.5 after 1 s;
    // the new one goes from there to 1 in 1 s, so at 1.5 s the alpha is 0.75.
    struct Case { const char* name; std::vector<Step> steps; double end; float alpha; };
    const Case cases[] = {
        {"linear from the written alpha", {{0, [](Graphic& g) { g.setAlpha(0.8f); g.crossFadeAlpha(0, 2); }}}, 1.0, 0.4f},
        {"ends at the target", {{0, [](Graphic& g) { g.crossFadeAlpha(0, 2); }}}, 3.0, 0.0f},
        {"new fade starts from the current value", {{0, [](Graphic& g) { g.crossFadeAlpha(0, 2); }},
                                                    {1, [](Graphic& g) { g.crossFadeAlpha(1, 1); }}}, 1.5, 0.75f},
        {"a colour write cancels the fade", {{0, [](Graphic& g) { g.crossFadeAlpha(0, 2); }},
                                             {1, [](Graphic& g) { g.setColor({1, 1, 1, 0.9f}); }}}, 2.0, 0.9f},
        {"zero duration sets at once", {{0, [](Graphic& g) { g.crossFadeAlpha(0.3f, 0); }}}, 0.1, 0.3f},
    };
    for (const Case& c : cases) {
        Image& img = image(c.name, {0.5f, 0.5f}, {0, 0}, {10, 10});
        // Engine time runs on from case to case, so steps are measured from here.
        double start = eng.time();
        size_t next = 0;
        // The small tolerance absorbs rounding in the summed frame times, which could otherwise
        // add a frame or delay a step.
        while (eng.time() - start < c.end - 1e-9) {
            while (next < c.steps.size() && eng.time() - start >= c.steps[next].at - 1e-9) c.steps[next++].act(img);
            frames(1);
        }
        // At 60 frames a second the fades here move by less than 0.01 in a frame, so the margin
        // allows for about one frame.
        EXPECT_NEAR(img.alpha(), c.alpha, 0.01f) << c.name;
    }
}

TEST_F(UiTest, FadesRunInGameTimeUnlessToldOtherwise) {
    Image& game = image("game", {0.5f, 0.5f}, {0, 0}, {10, 10});
    Image& real = image("real", {0.5f, 0.5f}, {0, 0}, {10, 10});
    game.crossFadeAlpha(0, 1);
    // The third argument makes this fade run in real time.
    real.crossFadeAlpha(0, 1, true);
    Time::setTimeScale(0);
    frames(30);
    // Compared exactly, since with the time scale at 0 the fade must not have moved at all; 30
    // frames take the real one halfway.
    EXPECT_EQ(game.alpha(), 1.0f);
    EXPECT_NEAR(real.alpha(), 0.5f, 0.02f);
    Time::setTimeScale(1);
}

// Overlays restart a fade to 0 every frame from the current alpha: each frame keeps (1 - dt/d)
// of the value, so it falls like exp(-t/d) and passes 0.1 near d * ln 10.
TEST_F(UiTest, RestartingTheFadeEveryFrameFallsExponentially) {
    Image& overlay = image("bloodOverlay", {0.5f, 0.5f}, {0, 0}, {10, 10});
    overlay.object().addComponent<Restarter>()->g = &overlay;
    // Stays -1 if the alpha does not fall below 0.1, and the last check then fails clearly.
    double crossed = -1;
    while (eng.time() < 6) {
        frames(1);
        // With a fade time of 2 s, one second leaves exp(-0.5), about 0.61.
        if (std::abs(eng.time() - 1.0) < 1e-6) { EXPECT_NEAR(overlay.alpha(), std::exp(-0.5f), 0.005f); }
        if (crossed < 0 && overlay.alpha() < 0.1f) crossed = eng.time();
    }
    // 2 times ln 10 is about 4.6 s, well inside the 6 s the loop runs.
    EXPECT_NEAR(crossed, 2 * std::log(10.0), 0.05);
}

TEST_F(UiTest, ToggleRunsItsHandlerOnlyWhenItsValueChanges) {
    SceneObject& o = box("MusicToggle", {0.5f, 0.5f}, {0, 0}, {100, 100});
    o.addComponent<Image>();
    auto* toggle = o.addComponent<Toggle>();
    auto* lis = make("Menu").addComponent<MenuListener>();
    // One handler is reached by object and method name, the other is a lambda; both have to see
    // the same changes.
    toggle->onValueChanged.push_back({&lis->object(), "onMusic", {}});
    std::vector<bool> code;
    toggle->addChangeHandler([&](bool v) { code.push_back(v); });

    toggle->setValue(false);  // unchanged: nothing runs
    toggle->setValue(true);
    toggle->setValue(true);
    // Puts the value back to off without telling the handlers, so the following tap is a change to
    // on.
    toggle->setValueWithoutNotify(false);
    tap(0, {960, 540});       // a tap flips it on again
    toggle->interactable = false;
    tap(0, {960, 540});
    // The first true is from the first setValue(true), the second from the tap. Repeated values,
    // the silent set and the tap on the switched-off toggle add nothing.
    EXPECT_EQ(code, (std::vector<bool>{true, true}));
    EXPECT_EQ(lis->seen, code);
    EXPECT_TRUE(toggle->value());
}

TEST_F(UiTest, DropdownSetWithoutNotifyShowsTheValueSilently) {
    SceneObject& o = box("Difficulty", {0.5f, 0.5f}, {0, 0}, {300, 60});
    o.addComponent<Image>();
    auto* dd = o.addComponent<Dropdown>();
    auto* caption = make("Label", &o).addComponent<Text>();
    dd->options = {"Normal", "Easy", "Hard", "Extreme", "Practice"};
    dd->captionText = caption;
    std::vector<int> seen;
    dd->addChangeHandler([&](int v) { seen.push_back(v); });

    // The caption has to follow even though the handlers are not told.
    dd->setValueWithoutNotify(3);
    EXPECT_EQ(caption->text, "Extreme");
    EXPECT_TRUE(seen.empty());
    dd->setValue(3);   // same value: silent
    // There are five options, so 99 becomes index 4, and that is the value the handler gets.
    dd->setValue(99);  // clamped to the last option
    EXPECT_EQ(dd->value(), 4);
    EXPECT_EQ(caption->text, "Practice");

    // Through the pointer: a tap opens the list below it, a tap on "Easy" (second row) chooses it.
    tap(0, {960, 540});
    EXPECT_TRUE(dd->isOpen());
    // The box is 60 high around row 540, so its bottom edge is at 570. The first list row takes
    // 570 to 630 and the second 630 to 690, with its middle at 660.
    tap(1, {960, 570 + 60 + 30});
    EXPECT_FALSE(dd->isOpen());
    EXPECT_EQ(dd->value(), 1);
    EXPECT_EQ(seen, (std::vector<int>{4, 1}));
    tap(0, {960, 540});
    tap(0, {10, 10});  // outside: closes, chooses nothing
    EXPECT_FALSE(dd->isOpen());
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(UiTest, ButtonHandlersAddReplaceAndRespectInteractable) {
    SceneObject& o = box("privacyButton", {0.5f, 0.5f}, {0, 0}, {200, 80});
    o.addComponent<Image>();
    auto* b = o.addComponent<Button>();
    auto* target = make("Consent").addComponent<Target>();
    b->onClick.push_back({&target->object(), "TaskOnClick", {}});
    int a = 0, r = 0;
    b->addClickHandler([&] { ++a; });
    tap(0, {960, 540});
    // Drops the named handler as well as the lambda: the second tap raises r alone, which is why
    // clicks and a both end at 1.
    b->replaceClickHandlers([&] { ++r; });
    tap(0, {960, 540});
    tap(0, {1500, 540});  // misses the button
    auto* group = o.addComponent<CanvasGroup>();
    // The button itself is still interactable; the group on the same object is enough to block the
    // tap.
    group->interactable = false;
    tap(0, {960, 540});
    EXPECT_EQ(target->clicks, 1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(r, 1);
}

// A stick in the game's style: converts the finger to its background's local rectangle.
struct Stick : Behaviour, PointerHandler {
    HEXMA_TYPE(Stick)
public:
    std::vector<Vec2> drags;
    int downs = 0, ups = 0;
    void onPointerDown(const PointerData&) override { ++downs; }
    void onDrag(const PointerData& p) override {
        Vec2 local;
        // Positions outside the background make screenToLocal return false and are not recorded,
        // though the drag still belongs to this stick.
        if (object().getComponent<UiRect>()->screenToLocal(p.position, local)) drags.push_back(local);
    }
    void onPointerUp(const PointerData&) override { ++ups; }
};

TEST_F(UiTest, EachPointerStaysWithTheControlItWentDownOn) {
    SceneObject& stickBg = box("StickBackground", {0, 0}, {200, 200}, {300, 300});
    stickBg.addComponent<Image>();
    auto* stick = stickBg.addComponent<Stick>();
    SceneObject& btn = box("PickUp", {1, 0}, {-200, 200}, {200, 200});
    btn.addComponent<Image>();
    int clicks = 0;
    btn.addComponent<Button>()->addClickHandler([&] { ++clicks; });
    // The centres of the two controls in pixels: 200 units above the bottom of a 1080 screen is
    // row 880, and 200 left of the right edge is column 1720.
    const Vec2 stickAt{200, 880}, buttonAt{1720, 880};

    pointer(PointerEvent::Type::Down, 1, stickAt);
    pointer(PointerEvent::Type::Down, 2, buttonAt);
    frames(1);
    pointer(PointerEvent::Type::Move, 1, stickAt + Vec2{50, 0});
    pointer(PointerEvent::Type::Move, 1, buttonAt);  // finger 1 slides over the button
    pointer(PointerEvent::Type::Up, 2, buttonAt);    // finger 2 lifts on the button: a click
    frames(1);
    pointer(PointerEvent::Type::Up, 1, buttonAt);    // finger 1 lifts there: no click, it belongs to the stick
    frames(1);

    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(stick->downs, 1);
    EXPECT_EQ(stick->ups, 1);
    ASSERT_EQ(stick->drags.size(), 1u);  // the drag over the button is outside the background
    // Measured from the background's pivot at its centre, so 50 pixels to the right gives (50, 0).
    EXPECT_EQ(stick->drags[0], (Vec2{50, 0}));
}

TEST_F(UiTest, ScreenToLocalUsesThePivotTheCanvasScaleAndFailsOutside) {
    input().setScreenSize({960, 540});  // scale 0.5
    SceneObject& bg = box("StickBackground", {0, 0}, {0, 0}, {400, 200});
    auto* r = bg.getComponent<UiRect>();
    r->pivot = {0, 0};  // bottom-left corner of the screen
    // At scale 0.5 with the pivot in the bottom-left corner, pixel (100, 490) is 100 right of it
    // and 50 above it, which is (200, 100) in local units. The far corner (400, 200) still counts
    // as inside. Points outside return false but get their local position all the same.
    struct Case { Vec2 px; Vec2 local; bool inside; } cases[] = {
        {{0, 540}, {0, 0}, true},
        {{100, 490}, {200, 100}, true},
        {{200, 440}, {400, 200}, true},
        {{201, 490}, {402, 100}, false},
        {{100, 0}, {200, 1080}, false},
    };
    for (auto& k : cases) {
        Vec2 local;
        EXPECT_EQ(r->screenToLocal(k.px, local), k.inside) << k.px.x << "," << k.px.y;
        EXPECT_NEAR(local.x, k.local.x, 1e-3f);
        EXPECT_NEAR(local.y, k.local.y, 1e-3f);
    }
    SceneObject& loose = make("NoCanvas");
    // Starts away from zero so that the reset to (0, 0) on a rectangle without a canvas can be
    // seen.
    Vec2 local{5, 5};
    EXPECT_FALSE(loose.addComponent<UiRect>()->screenToLocal({0, 0}, local));
    EXPECT_EQ(local, (Vec2{0, 0}));
}

TEST_F(UiTest, TouchPadReportsTheUnitDirectionOfThisFramesMovement) {
    SceneObject& pad = box("LookPad", {1, 0.5f}, {-480, 0}, {960, 1080});
    // Fully transparent, and the pad must still take touches.
    pad.addComponent<Image>()->color = {1, 1, 1, 0};
    auto* tp = pad.addComponent<TouchPad>();
    const Vec2 at{1400, 500};
    // The rows are successive frames of one gesture, so each movement is measured from where the
    // finger was before. In the fourth it goes from (10, 0) to (13, -4), a step of (3, -4) with
    // length 5, hence 0.6 and 0.8. The sixth adds two moves to (6, -8), length 10, with the same
    // direction. A frame in which the finger lifts reports zero even if it also moved.
    struct Case { std::vector<PointerEvent> events; float h, v; } cases[] = {
        {{{PointerEvent::Type::Down, 3, at}}, 0, 0},
        {{{PointerEvent::Type::Move, 3, at + Vec2{10, 0}}}, 1, 0},
        {{}, 0, 0},  // held still
        {{{PointerEvent::Type::Move, 3, at + Vec2{13, -4}}}, 0.6f, 0.8f},  // up on screen is +Vertical
        {{{PointerEvent::Type::Down, 4, at}, {PointerEvent::Type::Move, 4, at + Vec2{0, 50}}}, 0, 0},  // another finger
        {{{PointerEvent::Type::Move, 3, at + Vec2{16, -4}}, {PointerEvent::Type::Move, 3, at + Vec2{19, -12}}}, 0.6f, 0.8f},  // summed
        {{{PointerEvent::Type::Move, 3, at + Vec2{0, 10}}, {PointerEvent::Type::Up, 3, at + Vec2{0, 10}}}, 0, 0},
    };
    int i = 0;
    for (auto& k : cases) {
        for (auto& e : k.events) input().pushPointer(e);
        frames(1);
        EXPECT_NEAR(tp->axis("Horizontal"), k.h, 1e-4f) << "step " << i;
        EXPECT_NEAR(tp->axis("Vertical"), k.v, 1e-4f) << "step " << i;
        ++i;
    }
}

TEST_F(UiTest, SliderDragSetsAClampedValueAndNotifies) {
    SceneObject& o = box("Sensitivity", {0.5f, 0.5f}, {0, 0}, {1000, 40});
    o.addComponent<Image>();
    auto* s = o.addComponent<Slider>();
    s->minValue = 1, s->maxValue = 11, s->wholeNumbers = true;
    auto* fill = box("Fill", {0, 0}, {0, 0}, {0, 0}, &o).getComponent<UiRect>();
    s->fillRect = fill;
    std::vector<float> seen;
    s->addChangeHandler([&](float v) { seen.push_back(v); });
    // The slider starts at pixel 460 and is 1000 wide, so 250 along is a quarter of the range 1 to
    // 11: 3.5, rounded to 4. The next move gives 3.6 and rounds to the same number.
    pointer(PointerEvent::Type::Down, 0, {460 + 250, 540});
    pointer(PointerEvent::Type::Move, 0, {460 + 260, 540});  // same whole number: silent
    pointer(PointerEvent::Type::Move, 0, {5000, 540});       // past the end
    pointer(PointerEvent::Type::Up, 0, {5000, 540});
    frames(1);
    EXPECT_EQ(seen, (std::vector<float>{4, 11}));
    EXPECT_EQ(fill->anchorMax.x, 1.0f);
    s->setValueWithoutNotify(6);
    // The fill's right anchor is the value's share of the range: (6 - 1) / 10 is 0.5. It follows a
    // silent set too.
    EXPECT_EQ(fill->anchorMax.x, 0.5f);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(UiTest, ImmediateLabelDrawsOverTheCanvasForOneFrame) {
    image("Back", {0.5f, 0.5f}, {0, 0}, {10, 10});
    auto* ft = make("Fps").addComponent<FrameTime>();
    frames(1);
    ASSERT_EQ(drawn().size(), 2u);
    // The label is the last item, so it lies over the canvas image.
    EXPECT_EQ(drawn()[1].text, "16.7 ms (60 fps)");
    EXPECT_EQ(drawn()[1].fontSize, 21.0f);
    EXPECT_EQ(drawn()[1].max, (Vec2{1920, 21.6f}));
    ft->on = false;
    frames(1);
    // A label lasts for the frame that asked for it, so once the behaviour stops asking, just the
    // image is left.
    EXPECT_EQ(drawn().size(), 1u);
}

}  // namespace

TEST_F(UiTest, AnUndrawnOverlayStaysEmptyWhileFadesKeepRunning) {
    Image& img = image("Fader", {0.5f, 0.5f}, {0, 0}, {10, 10});
    img.crossFadeAlpha(0, 2);
    // Stops the overlay items but not the fade, which must be halfway through its 2 s after these
    // 60 frames.
    eng.service<UiSystem>().setDrawn(false);
    frames(60);  // 1 s
    EXPECT_TRUE(drawn().empty());
    EXPECT_NEAR(img.alpha(), 0.5f, 0.02f);
    eng.service<UiSystem>().setDrawn(true);
    frames(1);
    ASSERT_EQ(drawn().size(), 1u);
    // Once drawing is back, the item carries the alpha the fade has reached by now, not the one
    // from before the pause.
    EXPECT_NEAR(drawn()[0].color.a, img.alpha(), 1e-6f);
}
