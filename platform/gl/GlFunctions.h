/*
 * Gives the renderer its OpenGL calls as names in namespace gl, so that gl::Clear reads the same
 * on the desktop and in the browser. A single macro list holds a type and a short name for each
 * call, and other macros are run over it to declare, define and look up the pointers. On the
 * desktop the names are pointer variables that start out null, so Load must succeed with a context
 * current before anything is called through them. In the browser they are constants bound when the
 * program is built, and Load has nothing to do.
 */
#pragma once
// The OpenGL 3.3 core entry points the renderer uses, loaded at run time through the
// backend's lookup (there is no loader library in our dependencies). Everything here also
// exists in OpenGL ES 3.0, so the browser build calls WebGL 2 through the same names.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GL/glcorearb.h>
#endif

// Each entry hands X a pointer type and a name without its gl prefix. X(PFNGLCREATESHADERPROC,
// CreateShader) becomes "extern PFNGLCREATESHADERPROC CreateShader;" here, a null pointer of that
// type in the source file, and a lookup of "glCreateShader" in Load. A new call therefore needs
// one line here and nothing elsewhere. The type must belong to the name, as the cast in Load
// accepts any function pointer type without complaint. Every entry is required: one the driver
// lacks makes the whole Load fail. Each line but the last ends in a backslash, or the list would
// stop there.
#define ZS_GL_FUNCTIONS(X)                                              \
    X(PFNGLCREATESHADERPROC, CreateShader)                              \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                              \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                            \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                      \
    X(PFNGLDELETESHADERPROC, DeleteShader)                              \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                            \
    X(PFNGLATTACHSHADERPROC, AttachShader)                              \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                  \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                              \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                    \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                            \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                  \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                  \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                    \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                    \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                    \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                    \
    X(PFNGLUNIFORM3FVPROC, Uniform3fv)                                  \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                    \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                      \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                        \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                        \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                  \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                  \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                  \
    X(PFNGLBUFFERDATAPROC, BufferData)                                  \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                            \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)        \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                        \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                        \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)              \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)          \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                  \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                      \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                      \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)        \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                            \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                    \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                          \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                  \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                            \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                  \
    X(PFNGLVIEWPORTPROC, Viewport)                                      \
    X(PFNGLSCISSORPROC, Scissor)                                        \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                  \
    X(PFNGLCLEARPROC, Clear)                                            \
    X(PFNGLENABLEPROC, Enable)                                          \
    X(PFNGLDISABLEPROC, Disable)                                        \
    X(PFNGLBLENDFUNCPROC, BlendFunc)                                    \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                    \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                    \
    X(PFNGLFRONTFACEPROC, FrontFace)                                    \
    X(PFNGLCULLFACEPROC, CullFace)                                      \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                              \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                  \
    X(PFNGLFINISHPROC, Finish)                                          \
    X(PFNGLFLUSHPROC, Flush)                                            \
    X(PFNGLGETERRORPROC, GetError)                                      \
    X(PFNGLGETSTRINGPROC, GetString)                                    \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                        \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample)

namespace gl {

#ifdef __EMSCRIPTEN__
// WebGL's functions are linked in directly; nothing to look up.
#define ZS_GL_DECLARE(type, name) inline constexpr auto name = &::gl##name;
#else
// Only a declaration, since this header is included from several source files: the one definition
// of each pointer is in GlFunctions.cpp, and all callers share what Load stored there. The
// browser's form can be defined in the header itself because it is inline, and it ignores the
// type, taking it from the real function.
#define ZS_GL_DECLARE(type, name) extern type name;
#endif
// Expands to one declaration per entry, inside namespace gl so that short names such as Clear,
// Enable and Finish do not collide with others. In the browser build this is also where an entry
// that GLES3/gl3.h does not declare stops the compilation, while on the desktop a missing function
// shows only when Load runs.
ZS_GL_FUNCTIONS(ZS_GL_DECLARE)
#undef ZS_GL_DECLARE

using ProcLookup = void* (*)(const char* name);
// Needs a current context. Returns false, naming the first missing entry point, when the
// driver lacks one.
bool Load(ProcLookup lookup, const char** missing);
// Whether Load succeeded (always, in the browser).
bool Loaded();

} // namespace gl
