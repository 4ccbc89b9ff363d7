#pragma once
#include <memory>
#include <string>

#include <glm/vec2.hpp>

struct SDL_Window;

namespace engine {

// An OpenGL 3.3 core context and the SDL window that carries its default framebuffer.
class GlContext {
public:
    // A hidden window on SDL's offscreen video driver (EGL, no display server), for tests and CI.
    // Null with the reason in error when no context can be made.
    static std::unique_ptr<GlContext> CreateOffscreen(int width, int height, std::string* error = nullptr);
    // The window layer's window and its current context; neither is owned.
    static std::unique_ptr<GlContext> FromWindow(SDL_Window* window, void* glContext);

    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    void MakeCurrent();
    SDL_Window* Window() const { return window_; }
    glm::ivec2 DrawableSize() const;

private:
    GlContext(SDL_Window* window, void* context, bool owned)
        : window_(window), context_(context), owned_(owned) {}

    SDL_Window* window_;
    void* context_;
    bool owned_;
};

} // namespace engine
