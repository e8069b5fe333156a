// The SDL2 window, its GL context and the translation of SDL events into game input.
#include "engine/render/Window.h"

#ifdef HEXMA_GLES
#include <GLES3/gl3.h>
#else
// Window::open starts SDL video and game controllers, then makes a window and an OpenGL context;
// if a step fails it fills the error text, and Impl's destructor undoes what was already done.
// pumpEvents drains SDL's queue: input goes into the engine's InputState and DesktopBindings
// services, while quit, pause changes and the screenshot key come back as flags. Positions are
// handed over in drawable pixels, whatever the window's scale. paused_ lives across calls, so a
// change of state is reported once.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#endif
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/input/Bindings.h"

namespace engine {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    PointerIds fingers;
    std::vector<SDL_GameController*> pads;
    std::string driver;
    // Order matters: the context goes before the window it was made for, and the subsystems shut
    // down last. A half-finished open() is cleaned up here too, hence the null checks.
    ~Impl() {
        for (SDL_GameController* p : pads) SDL_GameControllerClose(p);
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    }
};

bool Window::displayAvailable() {
    // One non-empty variable is enough; an empty one counts as unset. Nothing is opened here, so
    // true does not promise that open() will succeed.
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* s = std::getenv(v); s && *s) return true;
    return false;
}

std::unique_ptr<Window> Window::open(const WindowConfig& cfg, std::string& error) {
    // Offscreen runs use SDL's EGL pbuffer driver: a real GL context and no display at all.
    if (cfg.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Hints are read while the video system starts, so they come before the init call.
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    // From here on, each early return destroys impl, which shuts the subsystems down again.
    auto impl = std::make_unique<Impl>();
    impl->driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // SDL can settle on a driver that shows nothing; unless offscreen was asked for, that is a
    // failure rather than a game running unseen.
    if (!cfg.offscreen && (impl->driver == "offscreen" || impl->driver == "dummy")) {
        error = "no display to open a window on (SDL fell back to the " + impl->driver + " driver)";
        return nullptr;
    }
#ifdef HEXMA_GLES
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    // These attributes, like the version ones above, affect only what is created afterwards, so
    // they must precede SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (cfg.offscreen) flags |= SDL_WINDOW_HIDDEN;
    if (cfg.fullscreen && !cfg.offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl->window = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, cfg.width,
                                    cfg.height, flags);
    if (!impl->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    impl->gl = SDL_GL_CreateContext(impl->window);
    if (!impl->gl) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->gl);
    auto w = std::unique_ptr<Window>(new Window(std::move(impl)));
    w->offscreen_ = cfg.offscreen;
    // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
    w->setVsync(cfg.vsync);
    return w;
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

void Window::setVsync(bool on) {
    vsync_ = on;
    // Some drivers (Xvfb, offscreen) cannot change the swap interval; that is harmless.
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

Vec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::present() { SDL_GL_SwapWindow(impl_->window); }

// Given no event to fill in, SDL leaves what arrives in its queue, so the next pumpEvents still
// gets it.
void Window::waitEvent(int ms) { SDL_WaitEventTimeout(nullptr, ms); }

void Window::toggleFullscreen() {
    // The desktop fullscreen flag contains the SDL_WINDOW_FULLSCREEN bit, so this test catches
    // both kinds of fullscreen.
    bool full = (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(impl_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool Window::setMouseCaptured(bool on) {
    // The offscreen driver has no relative mouse mode; mouse-look then works with the button.
    return SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) == 0;
}

std::string Window::describe() const {
    auto str = [](GLenum what) {
        const GLubyte* v = glGetString(what);
        return v ? std::string(reinterpret_cast<const char*>(v)) : std::string("?");
    };
    Vec2 d = drawableSize();
    return "video driver " + impl_->driver + ", GL " + str(GL_VERSION) + ", " + str(GL_RENDERER) + ", drawable " +
           std::to_string(static_cast<int>(d.x)) + "x" + std::to_string(static_cast<int>(d.y));
}

namespace {
// Null becomes an empty string. The cast to unsigned char matters because std::tolower is
// undefined for negative values other than EOF.
std::string lower(const char* s) {
    std::string out = s ? s : "";
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return out;
}
}  // namespace

WindowEvents Window::pumpEvents(Engine& e) {
    WindowEvents out;
    auto& in = e.service<InputState>();
    auto& bind = e.service<DesktopBindings>();
    int ww = 1, wh = 1;
    // Size in points, with 1 as the fallback; max(1, ...) below keeps the scale from dividing by
    // zero. A window 800 points wide with 1600 pixels gives sx = 2, so a mouse at x = 100 lands at
    // 200.
    SDL_GetWindowSize(impl_->window, &ww, &wh);
    const Vec2 px = drawableSize();
    in.setScreenSize(px);
    // Mouse positions come in window points; the game works in drawable pixels (high DPI).
    const float sx = px.x / static_cast<float>(std::max(1, ww)), sy = px.y / static_cast<float>(std::max(1, wh));
    auto mousePos = [&](int x, int y) { return Vec2{static_cast<float>(x) * sx, static_cast<float>(y) * sy}; };
    // SDL gives finger positions as fractions of the window: x = 0.25 over 1600 pixels is 400.
    auto fingerPos = [&](float x, float y) { return Vec2{x * px.x, y * px.y}; };

    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT: out.quit = true; break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        // Losing focus and being minimized can arrive together; only the first
                        // sets the flag, as paused_ is already true for the second. If the window
                        // goes and comes back within one call, both flags are set.
                        if (!paused_) out.backgrounded = true;
                        paused_ = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        if (paused_) out.foregrounded = true;
                        paused_ = false;
                        break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // A held key repeats its down event; only the first press and the release count.
                if (ev.key.repeat) break;
                const bool down = ev.type == SDL_KEYDOWN;
                const SDL_Keycode k = ev.key.keysym.sym;
                if (k == SDLK_F11) {
                    if (down) toggleFullscreen();
                } else if (k == SDLK_F12) {
                    // Latched, so a release in the same pump does not erase the press.
                    out.screenshotKey = out.screenshotKey || down;
                } else if (k == SDLK_TAB) {
                    if (down) {
                        // Bindings are told the mouse is captured only if SDL agreed. When
                        // switching off, the && stops before calling setMouseCaptured, so the line
                        // after it releases the mouse.
                        bool on = !bind.mouseCaptured();
                        bind.setMouseCaptured(on && setMouseCaptured(on));
                        if (!on) setMouseCaptured(false);
                    }
                } else {
                    bind.key(in, lower(SDL_GetKeyName(k)), down);
                }
                break;
            }
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;  // a finger, reported as touch
                bind.mouseMotion({static_cast<float>(ev.motion.xrel) * sx, static_cast<float>(ev.motion.yrel) * sy});
                // Pointer id 0 is the mouse. Finger moves and releases below are passed on only
                // with an id above 0, so they cannot be taken for it.
                in.pushPointer({PointerEvent::Type::Move, 0, mousePos(ev.motion.x, ev.motion.y)});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (ev.button.which == SDL_TOUCH_MOUSEID) break;
                const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
                if (ev.button.button == SDL_BUTTON_LEFT)
                    in.pushPointer({down ? PointerEvent::Type::Down : PointerEvent::Type::Up, 0,
                                    mousePos(ev.button.x, ev.button.y)});
                else if (ev.button.button == SDL_BUTTON_RIGHT)
                    bind.setLookButton(down);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // the mouse, reported as mouse
                const Vec2 p = fingerPos(ev.tfinger.x, ev.tfinger.y);
                const int64_t dev = ev.tfinger.touchId, finger = ev.tfinger.fingerId;
                if (ev.type == SDL_FINGERDOWN) {
                    in.pushPointer({PointerEvent::Type::Down, impl_->fingers.down(dev, finger), p});
                } else if (ev.type == SDL_FINGERMOTION) {
                    if (int id = impl_->fingers.find(dev, finger); id > 0) in.pushPointer({PointerEvent::Type::Move, id, p});
                } else if (int id = impl_->fingers.up(dev, finger); id > 0) {
                    in.pushPointer({PointerEvent::Type::Up, id, p});
                }
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // In this event, which is a device index, as SDL_GameControllerOpen wants. A
                // controller sends its events only while open, so the handle is kept until Impl
                // closes it.
                if (SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which)) impl_->pads.push_back(pad);
                break;
            case SDL_CONTROLLERAXISMOTION:
                // Axis values run from -32768 to 32767: 16384 becomes about 0.5, and full
                // deflection the negative way ends a hair beyond -1.
                bind.controllerAxis(in,
                                    lower(SDL_GameControllerGetStringForAxis(
                                        static_cast<SDL_GameControllerAxis>(ev.caxis.axis))),
                                    static_cast<float>(ev.caxis.value) / 32767.0f);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                bind.button(in,
                            lower(SDL_GameControllerGetStringForButton(
                                static_cast<SDL_GameControllerButton>(ev.cbutton.button))),
                            ev.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            default: break;
        }
    }
    return out;
}

}  // namespace engine
