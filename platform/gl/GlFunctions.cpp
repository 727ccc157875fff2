/*
 * Defines the function pointers that the header's list declares and fills them in list order
 * through the caller's lookup; in the browser there are none to fill.
 */
#include "platform/gl/GlFunctions.h"

namespace gl {

#ifdef __EMSCRIPTEN__

bool Load(ProcLookup, const char**) { return true; }
bool Loaded() { return true; }

#else

namespace {
bool loaded = false;
}

#define ZS_GL_DEFINE(type, name) type name = nullptr;
ZS_GL_FUNCTIONS(ZS_GL_DEFINE)
#undef ZS_GL_DEFINE

bool Load(ProcLookup lookup, const char** missing) {
// The first failed lookup returns at once: if "glShaderSource" is missing, CreateShader is already
// set and the later entries are untouched.
#define ZS_GL_LOAD(type, name)                                                    \
    name = reinterpret_cast<type>(lookup("gl" #name));                            \
    if (!name) {                                                                  \
        if (missing) *missing = "gl" #name;                                       \
        return false;                                                             \
    }
    ZS_GL_FUNCTIONS(ZS_GL_LOAD)
#undef ZS_GL_LOAD
    loaded = true;
    return true;
}

bool Loaded() { return loaded; }

#endif

} // namespace gl
