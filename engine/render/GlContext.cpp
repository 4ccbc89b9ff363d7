/*
 * Pairs an SDL window with an OpenGL context, either made here on a hidden window or borrowed from
 * a caller that already has both. CreateOffscreen undoes its earlier steps when a later one fails,
 * and reports the reason through error. The owned_ flag carries the difference: the destructor
 * tears down only what CreateOffscreen made. MakeCurrent has to run on a thread before GL calls
 * there reach this context.
 */
#include "engine/render/GlContext.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace engine {

namespace {

// Offscreen contexts keep SDL video and the GL driver loaded for the rest of the process: loading
// Mesa again for every context is slow, and leak checkers can only name (and suppress) the
// driver's own allocations while it stays loaded.
bool KeepDriverLoaded() {
    static const bool loaded = [] {
        // The hint has effect only before video starts, so a process that already runs SDL video
        // keeps its driver.
        if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        return SDL_GL_LoadLibrary(nullptr) == 0;
    }();
    return loaded;
}

} // namespace

std::unique_ptr<GlContext> GlContext::CreateOffscreen(int width, int height, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + SDL_GetError();
        return nullptr;
    };
    if (!KeepDriverLoaded()) return fail("SDL video and GL driver");
    // SDL counts these calls. This one is paired with the quit in the destructor, while the count
    // taken in KeepDriverLoaded stays.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video");
    // Attributes shape the window's pixel format as well as the context, so they come before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("Tarnel", 0, 0, std::max(width, 1), std::max(height, 1),
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("SDL window");
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("GL context");
    }
    return std::unique_ptr<GlContext>(new GlContext(window, context, true));
}

std::unique_ptr<GlContext> GlContext::FromWindow(SDL_Window* window, void* glContext) {
    return std::unique_ptr<GlContext>(new GlContext(window, glContext, false));
}

GlContext::~GlContext() {
    if (!owned_) return;
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlContext::MakeCurrent() {
    SDL_GL_MakeCurrent(window_, context_);
}

glm::ivec2 GlContext::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {std::max(w, 1), std::max(h, 1)};
}

} // namespace engine
