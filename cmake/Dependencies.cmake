# Every external library the project uses is looked up here and nowhere else.
# Library headers are included as system headers so our warnings-as-errors never trip on them.
find_package(nlohmann_json 3.11 REQUIRED CONFIG)
find_package(Threads REQUIRED)

if(HEXMA_TESTS)
  find_package(GTest REQUIRED CONFIG)
  include(GoogleTest)
endif()
if(HEXMA_BENCH)
  find_package(benchmark REQUIRED CONFIG)
endif()

# Bullet: module mode only (the Debian config file points at a relative include dir).
find_package(Bullet REQUIRED)
if(NOT TARGET Hexma::Bullet)
  add_library(Hexma::Bullet INTERFACE IMPORTED)
  target_include_directories(Hexma::Bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
  target_link_libraries(Hexma::Bullet INTERFACE ${BULLET_LIBRARIES})
endif()

# Recast/Detour: Debian ships no CMake or pkg-config files.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  find_library(RECAST_${lib}_LIBRARY ${lib} REQUIRED)
  if(NOT TARGET Recast::${lib})
    add_library(Recast::${lib} UNKNOWN IMPORTED)
    set_target_properties(Recast::${lib} PROPERTIES IMPORTED_LOCATION ${RECAST_${lib}_LIBRARY})
    target_include_directories(Recast::${lib} SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
  endif()
endforeach()

find_package(SDL2 REQUIRED CONFIG)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
find_package(OpenAL REQUIRED)
find_package(glm REQUIRED CONFIG)
find_package(ZLIB REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
if(HEXMA_GLES)
  # CMake 3.25 FindOpenGL has no GLES3 component; Mesa ships a pkg-config file.
  pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
endif()
