#pragma once
// Meshes with a material: a primitive, or a model of the mesh cache (models/<name>.hxm, made by
// the build from the furniture library), whose parts bring their own textures and colours. Each
// renderer owns its material, so changing one renderer's colour never touches another.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class Primitive : uint8_t { Box, Sphere, Capsule, Cylinder, Plane, Quad };
// "box", "cube", "sphere", "capsule", "cylinder", "plane", "quad"; false when unknown.
bool primitiveFromName(std::string_view name, Primitive& out);

// Shaders by our names: "lit" (opaque, lit), "unlit" (opaque, no lighting), "glow" (unlit, and its
// saturated colours shine up to four times brighter: eyes in the dark), "transparent"
// (alpha-blended, lit). Names of other tools' shaders map onto these (see shaderFor).
struct Material {
    Color color;           // "_Color"
    std::string texture;   // main texture, an image in assets/textures or the cache; "" for none
    std::string shader = "lit";
    // World units per repeat of the texture, laid on the face by its world position (floors,
    // walls: the size of a box never stretches its boards); 0 uses the mesh's own coordinates.
    float tiling = 0;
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
    // A primitive name, unit sized (box 1x1x1, sphere d 1, plane 10x10), or a model of the mesh
    // cache (sized in house units by the build, its origin at the middle of its base).
    std::string mesh = "box";
    Material material;
    bool hasSecondMaterial = false;  // drawn again over the first (e.g. a theme's decal layer)
    Material secondMaterial;
    Color lightmapTint{1, 1, 1, 1};  // multiplies the lit colour; set by lightmap sets
    int lightmapIndex = -1;          // which entry of the scene's lightmap set tints this, -1 none
    // Never moves, recolours or changes its texture in play (walls, floors, furniture): the renderer
    // may merge it with its neighbours into one draw. It still leaves the picture when deactivated,
    // and a change found anyway is honoured (the merged draw is rebuilt).
    bool isStatic = false;

    void fields(Fields& f) override;
    // Scene checks: a mesh that is neither a primitive nor a cached model, a texture not found.
    void validate(std::vector<std::string>& problems) const override;
    Primitive primitive() const { return primitive_; }
    // True when `mesh` names a cached model rather than a primitive.
    bool isModel() const { return isModel_; }

protected:
    void onAttached() override;
    void onWorldEnter() override;
    void onWorldLeave() override;

private:
    Primitive primitive_ = Primitive::Box;
    bool isModel_ = false;
    friend class RenderSystem;
};

}  // namespace engine
