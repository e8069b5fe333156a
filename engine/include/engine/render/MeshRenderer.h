#pragma once
// Primitive meshes with a colour material. Each renderer owns its material, so changing one
// renderer's colour never touches another (per-instance copies).
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class Primitive : uint8_t { Box, Sphere, Capsule, Cylinder, Plane, Quad };
// "box", "cube", "sphere", "capsule", "cylinder", "plane", "quad"; false when unknown.
bool primitiveFromName(std::string_view name, Primitive& out);

// Shaders by our names: "lit" (opaque, lit), "unlit" (opaque, no lighting), "transparent"
// (alpha-blended, lit). Names of other tools' shaders map onto these (see shaderFor).
struct Material {
    Color color;           // "_Color"
    std::string texture;   // main texture, an image in assets/textures; "" for none
    std::string shader = "lit";
    // Our shader for a shader name; "" when the name means nothing to us.
    static std::string_view shaderFor(std::string_view name);
    // Sets the shader by any known name; false (and no change) for unknown names.
    bool setShader(std::string_view name);
    // Named colour properties: "_Color" (the main colour); false for other names.
    bool setColor(std::string_view property, Color c);
    Color getColor(std::string_view property = "_Color") const;
    bool transparent() const { return shader == "transparent"; }
};

class MeshRenderer final : public Component {
    HEXMA_TYPE(MeshRenderer)
public:
    std::string mesh = "box";   // primitive name, unit sized (box 1x1x1, sphere d 1, plane 10x10)
    Material material;
    bool hasSecondMaterial = false;  // drawn again over the first (e.g. a theme's decal layer)
    Material secondMaterial;
    Color lightmapTint{1, 1, 1, 1};  // multiplies the lit colour; set by lightmap sets
    int lightmapIndex = -1;          // which entry of the scene's lightmap set tints this, -1 none

    void fields(Fields& f) override;
    Primitive primitive() const { return primitive_; }

protected:
    void onAttached() override;
    void onWorldEnter() override;
    void onWorldLeave() override;

private:
    Primitive primitive_ = Primitive::Box;
    friend class RenderSystem;
};

}  // namespace engine
