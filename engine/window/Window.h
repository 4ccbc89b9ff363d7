#pragma once
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/math/Color.h"

struct SDL_Window;

namespace engine {

struct WindowSettings {
    std::string title = "Tarnel";
    int width = 1280;
    int height = 720;
    bool vsync = true;
    // Tests open hidden windows; the offscreen video driver never shows one anyway.
    bool hidden = false;
};

// The game's resizable window with its OpenGL 3.3 core context, current on the thread that opened it.
class Window {
public:
    // Starts SDL's video and loads the GL driver on first use; both stay for the rest of the process. Null
    // with the reason in error when no window or context can be made (no display, no GL 3.3).
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string* error = nullptr);

    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* Handle() const { return window_; }
    void* GlContext() const { return context_; }
    uint32_t Id() const;

    // Pixels of the default framebuffer, at least 1x1 (differs from the window size on dense screens).
    glm::ivec2 DrawableSize() const;
    glm::ivec2 Size() const;
    // Whether swaps wait for the display; false when the driver refused vsync or has no display.
    bool VsyncOn() const { return vsync_; }

    void MakeCurrent();
    // Clears colour and depth of the whole drawable.
    void Clear(const Color& color);
    void Swap();

private:
    Window(SDL_Window* window, void* context, bool vsync)
        : window_(window), context_(context), vsync_(vsync) {}

    SDL_Window* window_;
    void* context_;
    bool vsync_;
};

} // namespace engine
