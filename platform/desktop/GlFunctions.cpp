/*
 * Defines the OpenGL function pointers and fills them through SDL, expanding one list macro twice:
 * first to define, then to look up. Load stops at the first name not found and reports it through
 * `missing`.
 */
#include "platform/desktop/GlFunctions.h"

#include <SDL.h>

namespace gl {

#define ZS_GL_DEFINE(type, name) type name = nullptr;
ZS_GL_FUNCTIONS(ZS_GL_DEFINE)
#undef ZS_GL_DEFINE

bool Load(const char** missing) {
#define ZS_GL_LOAD(type, name)                                                    \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));             \
    if (!name) {                                                                  \
        if (missing) *missing = "gl" #name;                                       \
        return false;                                                             \
    }
    ZS_GL_FUNCTIONS(ZS_GL_LOAD)
#undef ZS_GL_LOAD
    return true;
}

} // namespace gl
