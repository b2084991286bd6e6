#pragma once

#include <memory>
#include <string>

#include "platform/sdl/SdlCursor.h"
#include "platform/sdl/SdlRenderBackend.h"

struct SDL_Window;
struct SDL_Renderer;

namespace platform {

// The program's window with its accelerated renderer (OpenGL, else GLES2) and render backend,
// installed as the RenderContext's backend for the window's life. Headless, the window lives
// on SDL's offscreen video driver. The first window starts SDL's video and events and the GL
// library for the rest of the process; windows may then be made and destroyed again and again
// (tests do). Headless and windowed windows do not mix in one process. The window shows the
// pointer shape that the controls ask for (PointerCursor).
class SdlWindow {
public:
    struct Options {
        int width = 1024;  // pixels
        int height = 600;
        bool headless = false;
        std::string title = "Adventure";
    };

    // Null (with a log line saying why) when SDL, the window or the renderer cannot be made.
    static std::unique_ptr<SdlWindow> create(const Options& options);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* sdlWindow() const { return window_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    SdlRenderBackend& backend() { return *backend_; }
    std::uint32_t windowId() const;
    bool headless() const { return headless_; }
    SdlCursor& cursor() { return *cursor_; }

    // Window size in pixels of the drawable area.
    int pixelWidth() const;
    int pixelHeight() const;

private:
    SdlWindow() = default;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderBackend> backend_;
    std::unique_ptr<SdlCursor> cursor_;
    bool headless_ = false;
    bool sdlStarted_ = false;
};

}  // namespace platform
