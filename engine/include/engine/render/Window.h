#pragma once
// The platform window and GL context (SDL2), and the events that reach the game through it.
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

struct WindowConfig {
    std::string title = "Hexma";
    int width = 1280, height = 720;  // window size in screen points
    bool fullscreen = false;
    // No window on any display: SDL's offscreen driver with a real GL context (screenshots of
    // headless runs). Otherwise a display (X11 or Wayland) is required.
    bool offscreen = false;
    bool vsync = true;
};

// What happened to the window during one pump of events.
struct WindowEvents {
    bool quit = false;           // closed by the player
    bool backgrounded = false;   // lost focus or minimised since the last pump
    bool foregrounded = false;   // focus back or restored
    bool screenshotKey = false;  // F12
};

class Window {
public:
    // Opens the window and its GL 3.3 core context; nullptr with a one-line reason in `error`.
    static std::unique_ptr<Window> open(const WindowConfig& cfg, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Turns pending SDL events into InputState and DesktopBindings calls of `e` (and F11 into a
    // fullscreen toggle). Call before Engine::frame.
    WindowEvents pumpEvents(Engine& e);
    // Waits up to `ms` for an event (while the game sleeps in the background).
    void waitEvent(int ms);
    void present();
    // Drawable size in pixels (larger than the window on high-DPI screens).
    Vec2 drawableSize() const;
    bool offscreen() const { return offscreen_; }
    bool paused() const { return paused_; }  // in the background
    void toggleFullscreen();
    void setVsync(bool on);
    // Captures the mouse for mouse-look; false where the platform cannot (offscreen).
    bool setMouseCaptured(bool on);
    // Driver, GL version and renderer, for the log.
    std::string describe() const;
    // Whether a display can be reached at all (DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER set).
    static bool displayAvailable();

    struct Impl;

private:
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    bool offscreen_ = false;
    bool paused_ = false;
    bool vsync_ = true;
    friend class RenderSystem;
};

}  // namespace engine
