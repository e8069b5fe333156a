#pragma once
// The generated images, each with the file name it is written under.
#include <string>
#include <vector>

#include "Paint.h"

namespace texgen {

struct NamedCanvas {
    std::string name;
    Canvas canvas;
};

std::vector<NamedCanvas> surfaceTextures();  // textures/<name>.png, tiling surfaces
std::vector<NamedCanvas> propTextures();     // textures/<name>.png, pictures, rugs, her face and clothes
std::vector<NamedCanvas> hudIcons();         // ui/<name>.png, white shapes with a dark rim
std::vector<NamedCanvas> screenOverlays();   // ui/<name>.png, full-screen ice, blood and sickness

}  // namespace texgen
