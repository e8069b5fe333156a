#pragma once
// What the UI draws: images (a sprite or a plain colour) and texts, each with one colour whose
// alpha is shared by direct writes and by cross-fades.
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// A region of a texture, referenced by name from scene fields. Loaded from ui/<name>.png.
class Sprite final : public Asset {
public:
    static constexpr const char* kTypeName = "Sprite";
    Sprite(std::string name, std::string textureName, Vec2 uv0 = {0, 0}, Vec2 uv1 = {1, 1})
        : Asset(std::move(name)), texture(std::move(textureName)), uvMin(uv0), uvMax(uv1) {}
    const char* kind() const override { return kTypeName; }
    std::string texture;
    Vec2 uvMin, uvMax;
};

// Base of drawn UI components: colour, alpha and its cross-fade, and whether it takes pointers.
// The drawn kinds are Image and Text (the layout walk looks for exactly these two).
class Graphic : public Component {
public:
    static constexpr const char* kTypeName = "Graphic";
    ~Graphic() override;
    Color color;
    bool raycastTarget = true;

    void fields(Fields& f) override;
    Color getColor() const { return color; }
    // Writes colour and alpha; a running cross-fade is cancelled (the newest write wins).
    void setColor(Color c);
    float alpha() const { return color.a; }
    void setAlpha(float a);
    // Moves alpha linearly from its current value to `target` over `seconds` of game time
    // (real time with ignoreTimeScale). Replaces a running fade; 0 s sets it at once.
    void crossFadeAlpha(float target, float seconds, bool ignoreTimeScale = false);
    bool fading() const { return fading_; }
    // The alpha the running cross-fade ends at (meaningful while fading()).
    float fadeTarget() const { return fadeTo_; }

    // Engine-internal: advances the fade.
    void tickFade(float gameDt, float realDt);

protected:
    void onWorldLeave() override;

private:
    bool fading_ = false, fadeRealTime_ = false;
    float fadeFrom_ = 0, fadeTo_ = 0, fadeDuration_ = 0, fadeElapsed_ = 0;
};

class Image final : public Graphic {
    HEXMA_TYPE(Image)
public:
    enum class FillMethod { None, Horizontal, Radial };
    Ref<Sprite> sprite;       // empty: a plain colour
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;  // 0..1, for the horizontal and radial fills
    void fields(Fields& f) override;
    void setFillAmount(float v) { fillAmount = clamp01(v); }
};

// A text in a rectangle: UTF-8, size in canvas units, horizontal alignment; the renderer
// wraps it inside the rectangle.
class Text final : public Graphic {
    HEXMA_TYPE(Text)
public:
    enum class Align { Left = -1, Center = 0, Right = 1 };
    std::string text;
    float fontSize = 32;
    Align alignment = Align::Center;
    Text() { raycastTarget = false; }
    void fields(Fields& f) override;
};

}  // namespace engine
