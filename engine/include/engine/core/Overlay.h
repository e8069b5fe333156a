#pragma once
// The 2D overlay of one frame: quads and texts in window pixels, drawn in order over the 3D view.
// The UI builds it in Phase::Layout; the renderer draws it in Phase::Render.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

struct OverlayItem {
    enum class Kind : uint8_t { Quad, Text };
    enum class Fill : uint8_t { None, Horizontal, Radial };
    Kind kind = Kind::Quad;
    Vec2 min, max;        // rectangle in window pixels (origin top left)
    Color color;          // tint, alpha included
    std::string texture;  // quads: texture asset name, "" for a plain colour
    Vec2 uvMin{0, 0}, uvMax{1, 1};
    Fill fill = Fill::None;
    float fillAmount = 1.0f;  // 0..1
    float rotation = 0;       // degrees about the rectangle's centre
    std::string text;         // texts: UTF-8, laid out inside [min, max]
    float fontSize = 24;      // pixels
    int align = 0;            // texts: -1 left, 0 centre, 1 right
};

class Overlay final : public EngineService {
public:
    explicit Overlay(Engine&) {}
    void clear() { items_.clear(); }
    void add(const OverlayItem& item) { items_.push_back(item); }
    const std::vector<OverlayItem>& items() const { return items_; }

private:
    std::vector<OverlayItem> items_;
};

}  // namespace engine
