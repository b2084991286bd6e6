#include "platform/sdl/SdlWindow.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "platform/display/Texture.h"
#include "platform/runtime/Log.h"

namespace platform {

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

// The first window starts SDL's video and loads the GL library for the rest of the process:
// windows then come and go (tests make many) without the GL driver being unloaded and loaded
// again, which leaks inside the driver each time and is slow.
bool keepVideoForProcess() {
    static const bool started = [] {
        if (SDL_InitSubSystem(kSubsystems) != 0) return false;
        if (SDL_GL_LoadLibrary(nullptr) != 0) {
            logLine(std::string("GL library not loaded: ") + SDL_GetError());
        }
        return true;
    }();
    return started;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::create(const Options& options) {
    std::unique_ptr<SdlWindow> self(new SdlWindow());
    self->headless_ = options.headless;
    if (options.headless) {
        // The offscreen driver draws with EGL and Mesa; SDL's software renderer is never used.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    if (!keepVideoForProcess() || SDL_InitSubSystem(kSubsystems) != 0) {
        logLine(std::string("SDL video not started: ") + SDL_GetError());
        return nullptr;
    }
    self->sdlStarted_ = true;

    int w = options.width > 0 ? options.width : 1024;
    int h = options.height > 0 ? options.height : 600;
    Uint32 flags = SDL_WINDOW_OPENGL | (options.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    self->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!self->window_) {
        logLine(std::string("window not made: ") + SDL_GetError());
        return nullptr;
    }
    for (const char* driver : {"opengl", "opengles2"}) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
        self->renderer_ = SDL_CreateRenderer(self->window_, -1,
                                             SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (self->renderer_) break;
        logLine(std::string("renderer ") + driver + " not made: " + SDL_GetError());
    }
    if (!self->renderer_) return nullptr;
    self->backend_ = std::make_unique<SdlRenderBackend>(self->renderer_);
    // Nothing paces a headless run: every eighth frame waits for the drawing queued so far.
    if (options.headless) self->backend_->setWaitEvery(8);
    RenderContext::setBackend(self->backend_.get());
    self->cursor_ = std::make_unique<SdlCursor>();
    return self;
}

SdlWindow::~SdlWindow() {
    cursor_.reset();
    if (backend_ && RenderContext::backend() == backend_.get()) RenderContext::setBackend(nullptr);
    backend_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_QuitSubSystem(kSubsystems);
}

std::uint32_t SdlWindow::windowId() const {
    return SDL_GetWindowID(window_);
}

int SdlWindow::pixelWidth() const {
    return backend_->outputWidth();
}

int SdlWindow::pixelHeight() const {
    return backend_->outputHeight();
}

}  // namespace platform
