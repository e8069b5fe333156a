# Shared by scripts/play and scripts/test: install missing Debian packages, configure and build.
# Usage (sourced): hexma_setup PRESET [TARGET]

HEXMA_PACKAGES="cmake g++ make pkg-config libsdl2-dev libgl1-mesa-dri libegl-mesa0 xvfb xauth libstb-dev \
fonts-dejavu-core libbullet-dev librecast-dev libopenal-dev nlohmann-json3-dev libglm-dev googletest \
libgtest-dev libgmock-dev libbenchmark-dev python3 sweethome3d-furniture libtinyobjloader-dev libmeshoptimizer-dev libzip-dev zlib1g-dev minetest-data \
ninja-build mold"

hexma_missing_packages() {
    local missing="" p
    for p in $HEXMA_PACKAGES; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing="$missing $p"
        fi
    done
    echo "$missing"
}

hexma_install_packages() {
    local missing
    missing=$(hexma_missing_packages)
    [ -z "$missing" ] && return 0
    echo "Installing missing packages:$missing"
    local apt=(env DEBIAN_FRONTEND=noninteractive apt-get)
    if [ "$(id -u)" -eq 0 ]; then
        "${apt[@]}" update -q && "${apt[@]}" install -y -q --no-install-recommends $missing
    elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
        sudo -n "${apt[@]}" update -q && sudo -n "${apt[@]}" install -y -q --no-install-recommends $missing
    else
        echo "These packages are needed. Install them with:" >&2
        echo "  sudo apt-get install -y --no-install-recommends$missing" >&2
        return 1
    fi
}

# Configures build/PRESET once. A new build folder gets Ninja, which schedules every target's
# sources at once (Makefiles wait for each library before the next target starts); a folder
# made earlier keeps the generator it has.
hexma_configure() {
    local preset=$1
    [ -f "build/$preset/CMakeCache.txt" ] && return 0
    local generator=()
    command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
    cmake --preset "$preset" "${generator[@]}" >/dev/null
}

hexma_build() {
    local preset=$1 target=${2:-}
    local root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    cd "$root" || return 1
    hexma_configure "$preset" || return 1
    local jobs
    jobs=$(nproc 2>/dev/null || echo 2)
    if [ -n "$target" ]; then
        cmake --build --preset "$preset" -j "$jobs" --target "$target"
    else
        cmake --build --preset "$preset" -j "$jobs"
    fi
}

hexma_setup() {
    hexma_install_packages || return 1
    hexma_build "$@"
}
