#pragma once
// Named colour and float values that clips write on an object, for other modules to read
// (a renderer takes "color" as the material colour, a light its "intensity", ...).
// Clip players add this component to an object the first time a clip animates such a value.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class AnimatedProperties final : public Component {
    HEXMA_TYPE(AnimatedProperties)
public:
    // False (and `out` untouched) while no clip has written that name.
    bool color(std::string_view name, Color& out) const;
    bool value(std::string_view name, float& out) const;
    // Bumped on every write, so readers can skip unchanged objects.
    uint32_t version() const { return version_; }

    // Used by clip players: the slot for a name (made on first use; set up before play, never per frame).
    int colorSlot(std::string_view name);
    int floatSlot(std::string_view name);
    void setColor(int slot, Color c);
    void setFloat(int slot, float v);

private:
    struct ColorEntry { std::string name; Color value; bool set = false; };
    struct FloatEntry { std::string name; float value = 0; bool set = false; };
    std::vector<ColorEntry> colors_;
    std::vector<FloatEntry> floats_;
    uint32_t version_ = 0;
};

}  // namespace engine
