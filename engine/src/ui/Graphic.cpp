/*
 * Holds the colour and alpha fade shared by images and texts, and maps their fields to scene data.
 * A fade registers with UiSystem once and is then advanced by tickFade from its layout pass. The
 * fading_ flag alone says whether it runs: clearing it is enough to cancel, and UiSystem drops the
 * entry on its next pass.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/UiSystem.h"

namespace engine {

Graphic::~Graphic() = default;

void Graphic::fields(Fields& f) {
    f("color", color);
    f("raycastTarget", raycastTarget);
}

// Setting a colour or alpha directly cancels a running fade, which would otherwise overwrite it on
// the next tick.
void Graphic::setColor(Color c) {
    color = c;
    fading_ = false;
}

void Graphic::setAlpha(float a) {
    color.a = a;
    fading_ = false;
}

void Graphic::crossFadeAlpha(float target, float seconds, bool ignoreTimeScale) {
    if (seconds <= 0) {
        setAlpha(target);
        return;
    }
    bool wasFading = fading_;
    fading_ = true;
    fadeRealTime_ = ignoreTimeScale;
    // A new fade starts from the alpha now showing, so interrupting another one causes no jump.
    fadeFrom_ = color.a;
    fadeTo_ = target;
    fadeDuration_ = seconds;
    fadeElapsed_ = 0;
    if (!wasFading) object().engine().service<UiSystem>().addFade(this);
}

void Graphic::tickFade(float gameDt, float realDt) {
    if (!fading_) return;
    fadeElapsed_ += fadeRealTime_ ? realDt : gameDt;
    // Fading from 1 to 0 over 2 seconds, 0.5 seconds in: t = 0.25 and alpha = 0.75. The clamp
    // makes a long frame end exactly on the target.
    float t = clamp01(fadeElapsed_ / fadeDuration_);
    color.a = fadeFrom_ + (fadeTo_ - fadeFrom_) * t;
    if (t >= 1.0f) fading_ = false;
}

// A fade belongs to the object's active life: deactivation ends it where it stands.
void Graphic::onWorldLeave() { fading_ = false; }

static const char* fillName(Image::FillMethod m) {
    switch (m) {
        case Image::FillMethod::Horizontal: return "Horizontal";
        case Image::FillMethod::Radial: return "Radial";
        default: return "None";
    }
}

void Image::fields(Fields& f) {
    Graphic::fields(f);
    f("sprite", sprite, optional("without one the image is a plain colour"));
    // Scene data names the fill method; the local string round-trips it through the loader.
    std::string method = fillName(fillMethod);
    f.choice("fillMethod", method, {"None", "Horizontal", "Radial"});
    // Any name other than these two becomes None.
    fillMethod = method == "Horizontal" ? FillMethod::Horizontal
               : method == "Radial"     ? FillMethod::Radial
                                        : FillMethod::None;
    f("fillAmount", fillAmount);
    fillAmount = clamp01(fillAmount);
}

void Text::fields(Fields& f) {
    Graphic::fields(f);
    f("text", text);
    f("fontSize", fontSize);
    std::string align = alignment == Align::Left ? "Left" : alignment == Align::Right ? "Right" : "Center";
    f.choice("alignment", align, {"Left", "Center", "Right"});
    alignment = align == "Left" ? Align::Left : align == "Right" ? Align::Right : Align::Center;
}

}  // namespace engine
