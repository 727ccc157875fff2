#include "platform/gl/Renderer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <cstring>
#include <iterator>
#include <optional>
#include <unordered_map>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/gl/GlFunctions.h"
#include "platform/gl/Shaders.h"
#include "platform/engine/physics/Camera.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/physics/Light.h"
#include "platform/engine/physics/MeshRenderer.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Selectable.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Log.h"
#include "platform/services/StartupProfile.h"

namespace gldraw {
namespace {

struct CornerHash {
    size_t operator()(const std::array<float, 6>& c) const {
        uint64_t h = 0x9E3779B97F4A7C15ull;
        for (float f : c) {
            uint32_t w;
            std::memcpy(&w, &f, sizeof w);
            h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        }
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

glm::mat4 toGlm(const engine::Matrix4x4& m) { return glm::make_mat4(&m.m[0][0]); }

int uniform(unsigned program, const char* name) { return gl::GetUniformLocation(program, name); }

// Perspective for a camera looking along +z (left-handed view space), matching
// engine::Camera's screen mapping; depth from -1 at the near plane to 1 at the far one.
glm::mat4 projection(const engine::Camera& cam, float aspect) {
    float t = std::tan(glm::radians(cam.fieldOfView) * 0.5f);
    float n = cam.nearClipPlane, f = cam.farClipPlane;
    glm::mat4 p(0.0f);
    p[0][0] = 1.0f / (t * aspect);
    p[1][1] = 1.0f / t;
    p[2][2] = (f + n) / (f - n);
    p[3][2] = -2.0f * f * n / (f - n);
    p[2][3] = 1.0f;
    return p;
}

glm::vec3 toGlm(engine::Vector3 v) { return {v.x, v.y, v.z}; }

bool normals(const engine::Mesh& m) { return !m.vertices.empty() && m.normals.size() == m.vertices.size(); }

// Word-wise, quick enough to run over every vertex of a frame.
struct Signature {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    void add(const void* data, size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        uint64_t w = 0;
        for (; bytes >= 8; bytes -= 8, p += 8) {
            std::memcpy(&w, p, 8);
            mix(w);
        }
        w = 0;
        if (bytes) {
            std::memcpy(&w, p, bytes);
            mix(w ^ (static_cast<uint64_t>(bytes) << 56));
        }
    }
    void mix(uint64_t w) {
        h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
    }
};

template <class Quad>
void addQuad(Signature& s, const Quad& q) {
    s.add(q.vertices, sizeof q.vertices);
    const int ints[] = {q.mode, q.icon, q.fillMethod, static_cast<int>(q.texture)};
    s.add(ints, sizeof ints);
    s.add(q.color, sizeof q.color);
    s.add(q.size, sizeof q.size);
    s.add(&q.fill, sizeof q.fill);
    s.add(&q.text, sizeof q.text);
}

bool meets(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

} // namespace

Renderer::~Renderer() {
    if (!ready_) return;
    gl::DeleteVertexArrays(1, &meshVao_);
    gl::DeleteBuffers(1, &meshVbo_);
    gl::DeleteBuffers(1, &meshIbo_);
    freeTarget(scene_);
    freeTarget(picture_);
    freeTarget(under_);
    freeMultisample();
    freeTarget(bloomA_);
    freeTarget(bloomB_);
    for (unsigned p : {meshProgram_, meshInnerProgram_, glowProgram_, brightProgram_, blurProgram_, compositeProgram_, uiText_.id,
                       uiRectangle_.id, uiIcon_.id, uiShadow_.id, uiCard_.id, uiCardFace_.id})
        if (p) gl::DeleteProgram(p);
    gl::DeleteVertexArrays(1, &emptyVao_);
    gl::DeleteVertexArrays(1, &uiVao_);
    gl::DeleteBuffers(1, &uiVbo_);
}

unsigned Renderer::program(const char* vertex, const char* fragment, std::string* error, const char* defines) {
    const char* header = gles_ ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    auto compile = [&](GLenum kind, const char* body) -> unsigned {
        unsigned s = gl::CreateShader(kind);
        const char* parts[3] = {header, kind == GL_FRAGMENT_SHADER ? defines : "", body};
        gl::ShaderSource(s, 3, parts, nullptr);
        gl::CompileShader(s);
        int ok = 0;
        gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            gl::GetShaderInfoLog(s, sizeof log, nullptr, log);
            if (error) *error = std::string("a shader did not compile: ") + log;
            gl::DeleteShader(s);
            return 0;
        }
        return s;
    };
    unsigned vs = compile(GL_VERTEX_SHADER, vertex);
    if (!vs) return 0;
    unsigned fs = compile(GL_FRAGMENT_SHADER, fragment);
    if (!fs) {
        gl::DeleteShader(vs);
        return 0;
    }
    unsigned p = gl::CreateProgram();
    gl::AttachShader(p, vs);
    gl::AttachShader(p, fs);
    gl::LinkProgram(p);
    gl::DeleteShader(vs);
    gl::DeleteShader(fs);
    int ok = 0;
    gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl::GetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = std::string("a shader program did not link: ") + log;
        gl::DeleteProgram(p);
        return 0;
    }
    return p;
}

Renderer::PassTimer::PassTimer(Renderer& r, FrameProfile::Pass pass) : r_(r), pass_(pass) {
    if (!r_.profiling_) return;
    gl::Finish();
    start_ = FrameProfile::Clock::now();
}

Renderer::PassTimer::~PassTimer() {
    if (!r_.profiling_) return;
    const auto handed = FrameProfile::Clock::now();
    gl::Finish();
    r_.profile_.Add(pass_, FrameProfile::Seconds(start_, handed), FrameProfile::Seconds(handed, FrameProfile::Clock::now()));
}

int Renderer::DefaultSamples(const std::string& rendererName) {
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
        if (rendererName.find(software) != std::string::npos) return 1;
    return 4;
}

void Renderer::SetSamples(int samples) {
    GLint most = 1;
    gl::GetIntegerv(GL_MAX_SAMPLES, &most);
    samples_ = std::clamp(samples, 1, std::max(1, static_cast<int>(most)));
    freeMultisample();
}

bool Renderer::resizeMultisample(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    MultisampleTarget& t = multisample_;
    if (t.fbo && t.width == width && t.height == height) return true;
    freeMultisample();
    t.width = width;
    t.height = height;
    gl::GenFramebuffers(1, &t.fbo);
    gl::BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    gl::GenRenderbuffers(1, &t.color);
    gl::BindRenderbuffer(GL_RENDERBUFFER, t.color);
    gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    gl::GenRenderbuffers(1, &t.depth);
    gl::BindRenderbuffer(GL_RENDERBUFFER, t.depth);
    gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width, height);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    bool complete = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        // The GL cannot draw with that many samples here: draw without them from now on.
        freeMultisample();
        samples_ = 1;
    }
    return complete;
}

void Renderer::freeMultisample() {
    MultisampleTarget& t = multisample_;
    if (t.fbo) gl::DeleteFramebuffers(1, &t.fbo);
    if (t.color) gl::DeleteRenderbuffers(1, &t.color);
    if (t.depth) gl::DeleteRenderbuffers(1, &t.depth);
    t = MultisampleTarget{};
}

bool Renderer::makeUiProgram(UiProgram& p, const char* defines, std::string* error) {
    p.id = program(shaders::UiVertex, shaders::UiFragment, error, defines);
    if (!p.id) return false;
    p.screen = uniform(p.id, "uScreen");
    p.icon = uniform(p.id, "uIcon");
    p.color = uniform(p.id, "uColor");
    p.size = uniform(p.id, "uSize");
    p.fillMethod = uniform(p.id, "uFillMethod");
    p.fill = uniform(p.id, "uFill");
    p.texture = uniform(p.id, "uTexture");
    gl::UseProgram(p.id);
    if (p.texture >= 0) gl::Uniform1i(p.texture, 0);
    gl::UseProgram(0);
    return true;
}

bool Renderer::worldProgram(unsigned& id, const char* vertex, const char* fragment, const char* defines) {
    if (id || worldProgramFailed_) return id != 0;
    std::string why;
    id = program(vertex, fragment, &why, defines);
    if (!id) {
        worldProgramFailed_ = true;
        engine::Log::Error("The spheres cannot be drawn: " + why);
    }
    return id != 0;
}

bool Renderer::Init(bool gles, std::unique_ptr<TextRasterizer> text, std::string* error) {
    gles_ = gles;
    if (!makeUiProgram(uiText_, shaders::UiTextDefine, error) ||
        !makeUiProgram(uiRectangle_, shaders::UiRectangleDefine, error) ||
        !makeUiProgram(uiIcon_, shaders::UiIconDefine, error) ||
        !makeUiProgram(uiShadow_, shaders::UiShadowDefine, error) || !makeUiProgram(uiCard_, shaders::UiCardDefine, error) ||
        !makeUiProgram(uiCardFace_, shaders::UiCardFaceDefine, error))
        return false;
    engine::StartupProfile::Mark("window: shaders");

    gl::GenVertexArrays(1, &meshVao_);
    gl::GenBuffers(1, &meshVbo_);
    gl::GenBuffers(1, &meshIbo_);
    gl::BindVertexArray(meshVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, meshVbo_);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshIbo_);
    const GLsizei stride = 11 * sizeof(float);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    gl::VertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(10 * sizeof(float)));
    for (unsigned a = 0; a < 4; ++a) gl::EnableVertexAttribArray(a);
    gl::BindVertexArray(0);

    gl::GenVertexArrays(1, &emptyVao_);
    gl::GenVertexArrays(1, &uiVao_);
    gl::GenBuffers(1, &uiVbo_);
    gl::BindVertexArray(uiVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
    gl::EnableVertexAttribArray(1);
    gl::BindVertexArray(0);

    std::string textError;
    textReady_ = text_.Open(std::move(text), &textError);
    if (!textReady_ && error) *error = textError;  // labels stay blank; the rest still draws
    engine::StartupProfile::Mark("window: fonts");
    ready_ = true;
    return true;
}

Renderer::CachedRenderer* Renderer::refresh(const engine::MeshRenderer& r) {
    const engine::Mesh& mesh = *r.mesh;
    const size_t n = mesh.vertices.size();
    if (n == 0) return nullptr;
    const engine::Matrix4x4 m = r.transform().localToWorldMatrix();
    const engine::Color c = r.material->color();
    const int kind = r.material->shader == engine::ShaderKind::Unlit ? 1
                     : r.material->shader == engine::ShaderKind::Glow ? 2
                                                                       : 0;
    CachedRenderer& k = cache_[&r];
    k.lastUsed = frame_;
    const float color[4] = {c.r, c.g, c.b, c.a};
    const bool same = k.mesh == &mesh && k.version == mesh.version && k.kind == kind &&
                      std::memcmp(k.matrix, &m.m[0][0], sizeof k.matrix) == 0 && std::memcmp(k.color, color, sizeof color) == 0;
    if (!same) {
        std::memcpy(k.matrix, &m.m[0][0], sizeof k.matrix);
        std::memcpy(k.color, color, sizeof color);
        k.mesh = &mesh;
        k.version = mesh.version;
        k.kind = kind;
        const bool normals = mesh.normals.size() == n;
        // Meshes cut from a sphere repeat each corner in every triangle that meets there: one
        // vertex per distinct corner lets the GL transform it once instead of up to six times.
        // Which corners are the same is worked out once per mesh, not at every new pose.
        if (k.weldMesh != &mesh || k.weldVersion != mesh.version || k.weldVertices != n ||
            k.weldIndices != mesh.triangles.size()) {
            k.weldMesh = &mesh;
            k.weldVersion = mesh.version;
            k.weldVertices = n;
            k.weldIndices = mesh.triangles.size();
            k.corners.clear();
            k.indices.clear();
            std::vector<uint32_t> slot(n);
            std::unordered_map<std::array<float, 6>, uint32_t, CornerHash> seen;
            seen.reserve(n);
            for (size_t i = 0; i < n; ++i) {
                const engine::Vector3& v = mesh.vertices[i];
                const engine::Vector3 nn = normals ? mesh.normals[i] : engine::Vector3{};
                const auto [at, added] =
                    seen.try_emplace({v.x, v.y, v.z, nn.x, nn.y, nn.z}, static_cast<uint32_t>(k.corners.size()));
                slot[i] = at->second;
                if (added) k.corners.push_back(static_cast<uint32_t>(i));
            }
            const size_t whole = mesh.triangles.size() / 3 * 3;
            for (size_t i = 0; i < whole; i += 3) {
                uint32_t a = mesh.triangles[i], b = mesh.triangles[i + 1], d = mesh.triangles[i + 2];
                if (a >= n || b >= n || d >= n) continue;  // a broken triangle is left out, not drawn from elsewhere
                k.indices.insert(k.indices.end(), {slot[a], slot[b], slot[d]});
            }
        }
        const glm::mat4 model = toGlm(m);
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        k.vertices.resize(k.corners.size() * 11);
        float* out = k.vertices.data();
        for (uint32_t i : k.corners) {
            const engine::Vector3& v = mesh.vertices[i];
            const glm::vec3 p = glm::vec3(model * glm::vec4(v.x, v.y, v.z, 1.0f));
            glm::vec3 nn(0.0f);
            if (normals) nn = normalMatrix * glm::vec3(mesh.normals[i].x, mesh.normals[i].y, mesh.normals[i].z);
            const float vertex[11] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, c.r, c.g, c.b, c.a, static_cast<float>(kind)};
            std::copy(vertex, vertex + 11, out);
            out += 11;
        }
        k.faces.resize(k.indices.size());
        for (size_t t = 0; t + 3 <= k.indices.size(); t += 3) {
            const float* pa = &k.vertices[k.indices[t] * 11];
            const float* pb = &k.vertices[k.indices[t + 1] * 11];
            const float* pd = &k.vertices[k.indices[t + 2] * 11];
            const glm::vec3 A(pa[0], pa[1], pa[2]), B(pb[0], pb[1], pb[2]), D(pd[0], pd[1], pd[2]);
            const glm::vec3 face = glm::cross(B - A, D - A);
            k.faces[t] = face.x, k.faces[t + 1] = face.y, k.faces[t + 2] = face.z;
        }
        k.stamp = ++nextStamp_;
        for (int j = 0; j < 3; ++j) {
            k.low[j] = k.vertices[j];
            k.high[j] = k.vertices[j];
        }
        for (size_t i = 0; i < k.vertices.size(); i += 11)
            for (int j = 0; j < 3; ++j) {
                k.low[j] = std::min(k.low[j], k.vertices[i + j]);
                k.high[j] = std::max(k.high[j], k.vertices[i + j]);
            }
    }
    return &k;
}

bool Renderer::append(Batch& batch, const engine::MeshRenderer& r, CachedRenderer& k, const float* cullFrom,
                      std::vector<uint32_t>* inner) {
    const engine::Mesh& mesh = *r.mesh;
    if (batch.vertices.size() / 11 + mesh.vertices.size() > 0xFFFFFFF0u) return false;
    const float* color = k.color;
    if (cullFrom && normals(mesh)) {
        // Seen when any vertex's normal turns towards the eye; the margin keeps the triangles
        // along the outline, whose vertex normals already point a little away.
        bool seen = false;
        for (size_t i = 0; i + 11 <= k.vertices.size() && !seen; i += 11) {
            const float* v = &k.vertices[i];
            float dx = cullFrom[0] - v[0], dy = cullFrom[1] - v[1], dz = cullFrom[2] - v[2];
            float d = dx * v[3] + dy * v[4] + dz * v[5];
            float nn = v[3] * v[3] + v[4] * v[4] + v[5] * v[5];
            seen = nn < 1e-12f || d > -0.35f * std::sqrt(nn * (dx * dx + dy * dy + dz * dz));
        }
        if (!seen) return false;
    }
    const uint32_t base = static_cast<uint32_t>(batch.vertices.size() / 11);
    batch.vertices.insert(batch.vertices.end(), k.vertices.begin(), k.vertices.end());
    if (cullFrom && inner) {
        // Triangles plainly turned away are left out: the GL would cull them anyway, but only
        // after paying to set each one up. Those near edge-on still go, for the GL to decide.
        // Where every corner faces the eye well inside the outline, the outline's fade leaves
        // an opaque colour whole: those go to `inner`, drawn without blending or the fade.
        const bool opaqueColour = color[3] >= 1.0f;
        for (size_t t = 0, f = 0; t + 3 <= k.indices.size(); t += 3, f += 3) {
            const float* a = &k.vertices[k.indices[t] * 11];
            const float ex = cullFrom[0] - a[0], ey = cullFrom[1] - a[1], ez = cullFrom[2] - a[2];
            const float nx = k.faces[f], ny = k.faces[f + 1], nz = k.faces[f + 2];
            const float d = nx * ex + ny * ey + nz * ez;
            if (d < 0.0f && d * d > 1e-4f * (nx * nx + ny * ny + nz * nz) * (ex * ex + ey * ey + ez * ez)) continue;
            bool whole = opaqueColour;
            for (int corner = 0; corner < 3 && whole; ++corner) {
                const float* v = &k.vertices[k.indices[t + corner] * 11];
                const float vx = cullFrom[0] - v[0], vy = cullFrom[1] - v[1], vz = cullFrom[2] - v[2];
                const float facing = vx * v[3] + vy * v[4] + vz * v[5];
                whole = facing > 0.0f && facing * facing > InnerFacing * InnerFacing * (vx * vx + vy * vy + vz * vz) *
                                                               (v[3] * v[3] + v[4] * v[4] + v[5] * v[5]);
            }
            std::vector<uint32_t>& to = whole ? *inner : batch.indices;
            to.insert(to.end(), {k.indices[t] + base, k.indices[t + 1] + base, k.indices[t + 2] + base});
        }
        return true;
    }
    const size_t at = batch.indices.size();
    batch.indices.resize(at + k.indices.size());
    for (size_t i = 0; i < k.indices.size(); ++i) batch.indices[at + i] = k.indices[i] + base;
    return true;
}

void Renderer::collectMeshes(const engine::Scene& scene, const engine::Camera& camera, int width, int height) {
    const engine::Transform& ct = camera.transform();
    glm::mat4 camWorld = toGlm(engine::Matrix4x4::TRS(ct.position(), ct.rotation(), engine::Vector3::one()));
    glm::mat4 viewProjection = projection(camera, height > 0 ? static_cast<float>(width) / height : 1.0f) *
                               glm::inverse(camWorld);
    glm::vec3 camPos = toGlm(ct.position());

    struct Item {
        const engine::MeshRenderer* r;
        float distance;
    };
    std::vector<Item> opaque, blended, glow;
    std::vector<const engine::Light*> lights;
    scene.ForEachObject([&](engine::GameObject& o) {
        if (!o.activeInHierarchy()) return;
        if (auto* l = o.GetComponent<engine::Light>(); l && l->enabled() && lights.size() < 2) lights.push_back(l);
        auto* r = o.GetComponent<engine::MeshRenderer>();
        if (!r || !r->enabled() || !r->mesh || !r->material) return;
        float d = glm::length(toGlm(r->bounds().center) - camPos);
        if (r->material->shader == engine::ShaderKind::Glow) glow.push_back({r, d});
        else if (r->transparent) blended.push_back({r, d});
        else opaque.push_back({r, d});
    });
    // Near first, so hidden surfaces fail the depth test before they are shaded.
    std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) { return a.distance < b.distance; });
    std::sort(blended.begin(), blended.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
    std::sort(glow.begin(), glow.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });

    // Lights: the scene's, else a key light from the upper left of the view and a dim fill.
    float dirs[6], colors[6];
    for (int i = 0; i < 2; ++i) {
        glm::vec3 d, c;
        if (i < static_cast<int>(lights.size())) {
            d = toGlm(lights[i]->transform().forward());
            engine::Color lc = lights[i]->color;
            c = glm::vec3(lc.r, lc.g, lc.b) * lights[i]->intensity;
        } else if (lights.empty()) {
            d = glm::vec3(camWorld * glm::vec4(i == 0 ? glm::vec3(0.5f, -0.6f, 0.6f) : glm::vec3(-0.6f, 0.3f, 0.4f), 0.0f));
            c = i == 0 ? glm::vec3(0.9f) : glm::vec3(0.3f);
        } else {
            d = glm::vec3(0, -1, 0);
            c = glm::vec3(0.0f);
        }
        d = glm::normalize(d);
        for (int k = 0; k < 3; ++k) {
            dirs[i * 3 + k] = d[k];
            colors[i * 3 + k] = c[k];
        }
    }

    std::copy(glm::value_ptr(viewProjection), glm::value_ptr(viewProjection) + 16, view_.viewProjection);
    view_.camera[0] = camPos.x;
    view_.camera[1] = camPos.y;
    view_.camera[2] = camPos.z;
    std::copy(dirs, dirs + 6, view_.lightDirections);
    std::copy(colors, colors + 6, view_.lightColors);
    // The batch stays as the last frame put it together while every renderer, the eye and
    // the screen are as they were: a still scene's frames change nothing in it.
    Signature key;
    const int frameValues[] = {width, height, shortcuts_ ? 1 : 0};
    key.add(frameValues, sizeof frameValues);
    key.add(view_.viewProjection, sizeof view_.viewProjection);
    key.add(view_.camera, sizeof view_.camera);
    std::vector<CachedRenderer*> fresh;
    fresh.reserve(opaque.size() + blended.size() + glow.size());
    for (const std::vector<Item>* items : {&opaque, &blended, &glow})
        for (const Item& it : *items) {
            CachedRenderer* k = refresh(*it.r);
            const uint64_t values[] = {reinterpret_cast<uintptr_t>(it.r), k ? k->stamp : 0,
                                       static_cast<uint64_t>(items == &opaque ? 0 : items == &blended ? 1 : 2)};
            key.add(values, sizeof values);
            fresh.push_back(k);
        }
    if (batchKept_ && key.h == batchKey_) {
        std::copy(keptRanges_, keptRanges_ + 5, view_.ranges);
        work_.triangles = keptWork_.triangles;
        work_.opaqueTriangles = keptWork_.opaqueTriangles;
        work_.fadedTriangles = keptWork_.fadedTriangles;
        return;
    }
    batchKey_ = key.h;
    batchKept_ = true;
    size_t next = 0;
    batch_.clear();
    size_t* ranges = view_.ranges;
    ranges[0] = 0;
    const float eye[3] = {camPos.x, camPos.y, camPos.z};
    meshes_.clear();
    spans_.clear();
    innerIndices_.clear();
    // Where each renderer's triangles are in the batch and fall on the screen, for a frame
    // drawn in a few places; and what it was, for the next frame to tell what changed.
    auto remember = [&](const Item& it, int pass, size_t first, size_t last) {
        const CachedRenderer& k = cache_[it.r];
        Span span;
        span.first = first;
        span.last = last;
        span.bounded = onScreen(k.low, k.high, width, height, span.screen);
        if (span.bounded) {
            span.screen[0] -= 2, span.screen[1] -= 2, span.screen[2] += 2, span.screen[3] += 2;
        }
        DrawnMesh m;
        m.renderer = it.r;
        m.stamp = k.stamp;
        m.pass = pass;
        std::copy(k.low, k.low + 3, m.low);
        std::copy(k.high, k.high + 3, m.high);
        meshes_.push_back(m);
        return span;
    };
    auto add = [&](const Item& it, int pass) {
        const size_t first = batch_.indices.size();
        CachedRenderer* k = fresh[next++];
        if (k && append(batch_, *it.r, *k)) spans_.push_back(remember(it, pass, first, batch_.indices.size()));
    };
    // The inner triangles first, in the same near-first order as the rest: the two draws
    // put every opaque fragment down as one draw would.
    std::vector<Span> innerSpans;
    for (const Item& it : opaque) {
        const size_t first = batch_.indices.size(), innerFirst = innerIndices_.size();
        CachedRenderer* k = fresh[next++];
        if (!k || !append(batch_, *it.r, *k, eye, shortcuts_ ? &innerIndices_ : nullptr)) continue;
        const Span rimSpan = remember(it, 0, first, batch_.indices.size());
        Span innerSpan = rimSpan;
        innerSpan.first = innerFirst;
        innerSpan.last = innerIndices_.size();
        if (innerSpan.last > innerSpan.first) innerSpans.push_back(innerSpan);
        if (rimSpan.last > rimSpan.first) spans_.push_back(rimSpan);
    }
    const size_t rim = batch_.indices.size();
    batch_.indices.insert(batch_.indices.begin(), innerIndices_.begin(), innerIndices_.end());
    for (Span& sp : spans_) sp.first += innerIndices_.size(), sp.last += innerIndices_.size();
    spans_.insert(spans_.begin(), innerSpans.begin(), innerSpans.end());
    ranges[1] = innerIndices_.size();
    ranges[2] = ranges[1] + rim;
    for (const Item& it : blended) add(it, 1);
    ranges[3] = batch_.indices.size();
    for (const Item& it : glow) add(it, 2);
    ranges[4] = batch_.indices.size();
    work_.triangles = static_cast<long long>(ranges[4] / 3);
    work_.opaqueTriangles = static_cast<long long>(ranges[2] / 3);
    work_.fadedTriangles = static_cast<long long>((ranges[2] - ranges[1]) / 3);
    std::copy(ranges, ranges + 5, keptRanges_);
    keptWork_ = work_;
    std::sort(meshes_.begin(), meshes_.end(), [](const DrawnMesh& a, const DrawnMesh& b) {
        return std::less<const engine::MeshRenderer*>()(a.renderer, b.renderer);
    });
}

void Renderer::submitMeshes(const PixelRect* clip) {
    const size_t* ranges = view_.ranges;
    auto setUp = [&](unsigned p) {
        gl::UseProgram(p);
        gl::UniformMatrix4fv(uniform(p, "uViewProjection"), 1, GL_FALSE, view_.viewProjection);
        gl::Uniform3f(uniform(p, "uCameraPosition"), view_.camera[0], view_.camera[1], view_.camera[2]);
        gl::Uniform3fv(uniform(p, "uLightDirection"), 2, view_.lightDirections);
        gl::Uniform3fv(uniform(p, "uLightColor"), 2, view_.lightColors);
        gl::Uniform3f(uniform(p, "uSky"), 0.30f, 0.31f, 0.36f);
        gl::Uniform3f(uniform(p, "uGround"), 0.10f, 0.09f, 0.10f);
    };
    // Nothing to draw, or the meshes' programs (made with the first frame that draws meshes)
    // would not compile.
    if (ranges[4] == ranges[0] ||
        !worldProgram(meshProgram_, shaders::MeshVertex, shaders::MeshFragment, shaders::MeshRimDefine) ||
        !worldProgram(meshInnerProgram_, shaders::MeshVertex, shaders::MeshFragment, shaders::MeshInnerDefine))
        return;
    // One upload for the whole frame: re-filling a buffer that a queued draw still reads
    // would make the driver wait for that draw.
    gl::BindVertexArray(meshVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, meshVbo_);
    if (!batch_.indices.empty() && !(batchInBuffers_ && uploadedKey_ == batchKey_)) {
        batchInBuffers_ = true;
        uploadedKey_ = batchKey_;
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.vertices.size() * sizeof(float)),
                       batch_.vertices.data(), GL_STREAM_DRAW);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.indices.size() * sizeof(uint32_t)),
                       batch_.indices.data(), GL_STREAM_DRAW);
    }
    auto draw = [](size_t from, size_t to) {
        if (to > from)
            gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(to - from), GL_UNSIGNED_INT,
                             reinterpret_cast<void*>(from * sizeof(uint32_t)));
    };
    // Drawn in a few places, only the renderers that reach into this one: a software
    // renderer shades and bins every triangle it is given, whatever the scissor leaves.
    auto drawRange = [&](int pass) {
        if (!clip) return draw(ranges[pass], ranges[pass + 1]);
        size_t from = ranges[pass], to = ranges[pass];
        for (const Span& sp : spans_) {
            if (sp.first < ranges[pass] || sp.last > ranges[pass + 1]) continue;
            const bool meets = !sp.bounded || (sp.screen[0] < clip->x + clip->width && sp.screen[2] > clip->x &&
                                               sp.screen[1] < clip->y + clip->height && sp.screen[3] > clip->y);
            if (!meets) continue;
            if (sp.first != to) {
                draw(from, to);
                from = sp.first;
            }
            to = sp.last;
        }
        draw(from, to);
    };
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_TRUE);
    // Meshes face outwards clockwise, as the engine's left-handed space has it; the far
    // sides of opaque things are never seen.
    gl::Enable(GL_CULL_FACE);
    gl::FrontFace(GL_CW);
    gl::CullFace(GL_BACK);
    // Inside the outlines every opaque pixel is whole: blending it would only cost.
    if (ranges[1] > ranges[0]) {
        setUp(meshInnerProgram_);
        gl::Disable(GL_BLEND);
        drawRange(0);
    }
    setUp(meshProgram_);
    // Blended only where an outline fades out.
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    drawRange(1);
    gl::Disable(GL_CULL_FACE);
    gl::DepthMask(GL_FALSE);
    drawRange(2);
    if (ranges[4] > ranges[3] && worldProgram(glowProgram_, shaders::MeshVertex, shaders::GlowFragment)) {
        gl::UseProgram(glowProgram_);
        gl::UniformMatrix4fv(uniform(glowProgram_, "uViewProjection"), 1, GL_FALSE, view_.viewProjection);
        gl::Uniform3f(uniform(glowProgram_, "uCameraPosition"), view_.camera[0], view_.camera[1], view_.camera[2]);
        gl::BlendFunc(GL_ONE, GL_ONE);
        drawRange(3);
    }
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_DEPTH_TEST);
    gl::BindVertexArray(0);
}

void Renderer::resizeTarget(Target& t, int width, int height, bool withDepth) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (t.fbo && t.width == width && t.height == height) return;
    freeTarget(t);
    t.width = width;
    t.height = height;
    gl::GenFramebuffers(1, &t.fbo);
    gl::BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    gl::GenTextures(1, &t.texture);
    gl::BindTexture(GL_TEXTURE_2D, t.texture);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
    if (withDepth) {
        gl::GenRenderbuffers(1, &t.depth);
        gl::BindRenderbuffer(GL_RENDERBUFFER, t.depth);
        gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::freeTarget(Target& t) {
    if (t.fbo) gl::DeleteFramebuffers(1, &t.fbo);
    if (t.texture) gl::DeleteTextures(1, &t.texture);
    if (t.depth) gl::DeleteRenderbuffers(1, &t.depth);
    t = Target{};
}

void Renderer::drawBloom(float intensity, float threshold, int width, int height, unsigned target, bool blur) {
    if (!worldProgram(brightProgram_, shaders::FullscreenVertex, shaders::BrightFragment) ||
        !worldProgram(blurProgram_, shaders::FullscreenVertex, shaders::BlurFragment) ||
        !worldProgram(compositeProgram_, shaders::FullscreenVertex, shaders::CompositeFragment))
        return;
    // Bright parts at a quarter of the size, blurred twice each way, added back over the scene.
    resizeTarget(bloomA_, width / 4, height / 4, false);
    resizeTarget(bloomB_, width / 4, height / 4, false);
    gl::BindVertexArray(emptyVao_);
    gl::ActiveTexture(GL_TEXTURE0);
    if (blur) {
        gl::BindFramebuffer(GL_FRAMEBUFFER, bloomA_.fbo);
        gl::Viewport(0, 0, bloomA_.width, bloomA_.height);
        gl::UseProgram(brightProgram_);
        gl::Uniform1i(uniform(brightProgram_, "uTexture"), 0);
        gl::Uniform1f(uniform(brightProgram_, "uThreshold"), std::clamp(threshold, 0.2f, 1.0f) * 0.8f);
        gl::BindTexture(GL_TEXTURE_2D, scene_.texture);
        gl::DrawArrays(GL_TRIANGLES, 0, 3);

        gl::UseProgram(blurProgram_);
        gl::Uniform1i(uniform(blurProgram_, "uTexture"), 0);
        const int stepLoc = uniform(blurProgram_, "uStep");
        for (int pass = 0; pass < 2; ++pass) {
            float spread = 1.0f + pass;
            gl::BindFramebuffer(GL_FRAMEBUFFER, bloomB_.fbo);
            gl::BindTexture(GL_TEXTURE_2D, bloomA_.texture);
            gl::Uniform2f(stepLoc, spread / bloomA_.width, 0.0f);
            gl::DrawArrays(GL_TRIANGLES, 0, 3);
            gl::BindFramebuffer(GL_FRAMEBUFFER, bloomA_.fbo);
            gl::BindTexture(GL_TEXTURE_2D, bloomB_.texture);
            gl::Uniform2f(stepLoc, 0.0f, spread / bloomA_.height);
            gl::DrawArrays(GL_TRIANGLES, 0, 3);
        }
    }

    gl::BindFramebuffer(GL_FRAMEBUFFER, target);
    gl::Viewport(0, 0, width, height);
    gl::UseProgram(compositeProgram_);
    gl::Uniform1i(uniform(compositeProgram_, "uScene"), 0);
    gl::Uniform1i(uniform(compositeProgram_, "uBloom"), 1);
    gl::Uniform1f(uniform(compositeProgram_, "uIntensity"), intensity);
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, bloomA_.texture);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, scene_.texture);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    gl::BindVertexArray(0);
}

void Renderer::drawGraphic(const engine::Graphic& g) {
    auto* rt = g.gameObject().GetComponent<engine::RectTransform>();
    if (!rt) return;
    float alpha = g.color.a * engine::CanvasGroup::EffectiveAlpha(g.gameObject());
    if (alpha <= 0.002f) return;
    auto c = rt->ScreenCorners();
    engine::Vector2 ex = c[1] - c[0], ey = c[3] - c[0];
    float w = std::sqrt(ex.x * ex.x + ex.y * ex.y), h = std::sqrt(ey.x * ey.x + ey.y * ey.y);
    if (w < 0.5f || h < 0.5f) return;

    UiQuad q;
    q.color[0] = g.color.r;
    q.color[1] = g.color.g;
    q.color[2] = g.color.b;
    q.color[3] = alpha;
    // A control and what it holds darken while held down and lighten under the mouse.
    if (const auto* control = g.gameObject().GetComponentInParent<engine::Selectable>()) {
        if (control->IsHeldDown())
            for (int k = 0; k < 3; ++k) q.color[k] *= 0.7f;
        else if (control->IsHovered())
            for (int k = 0; k < 3; ++k) q.color[k] += (1.0f - q.color[k]) * 0.15f;
    }
    if (auto* img = dynamic_cast<const engine::Image*>(&g)) {
        q.mode = 0;
        q.icon = static_cast<int>(img->icon);
        // A plain rectangle over the whole screen (a veil, a backdrop) has no corners to round.
        if (img->icon == engine::Icon::None && coversScreen(c)) q.icon = SharpRectangleShape;
        q.size[0] = w;
        q.size[1] = h;
        q.fillMethod = img->type == engine::Image::Type::Filled ? 1 + static_cast<int>(img->fillMethod) : 0;
        q.fill = std::clamp(img->fillAmount, 0.0f, 1.0f);
        const float v[16] = {c[0].x, c[0].y, 0, 0, c[1].x, c[1].y, 1, 0, c[3].x, c[3].y, 0, 1, c[2].x, c[2].y, 1, 1};
        std::copy(v, v + 16, q.vertices);
        quads_.push_back(q);
        return;
    }
    auto* txt = dynamic_cast<const engine::Text*>(&g);
    if (!txt || !textReady_ || txt->text.empty()) return;
    engine::UIRect r = rt->rect();
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    float scale = w / r.width;  // pixels per rectangle unit
    int column = static_cast<int>(txt->alignment) % 3, row = static_cast<int>(txt->alignment) / 3;
    auto align = column == 0 ? TextCache::Align::Left : column == 1 ? TextCache::Align::Center : TextCache::Align::Right;
    const float margin = std::clamp(txt->padding, 0.0f, r.width * 0.25f);
    float pad = margin;
    int wrap = static_cast<int>(std::lround(w - 2.0f * pad * scale));
    int px = static_cast<int>(std::lround(txt->fontSize * scale));
    const TextCache::Entry* e = text_.Get(txt->text, px, txt->bold, wrap, align, frame_);
    if (e && txt->layoutFontSize > 0 && txt->layoutFontSize < txt->fontSize) {
        // Grown past its layout: step down while it needs more lines than it was laid out
        // with (with the same lines, the height grows in step with the size) or more height
        // than its box has. It wraps a little inside its box, so it never runs into the
        // edges of the plate or button it sits on.
        const int basePx = static_cast<int>(std::lround(txt->layoutFontSize * scale));
        const TextCache::Entry* base = text_.Get(txt->text, basePx, txt->bold, wrap, align, frame_);
        const long long baseHeight = base ? base->height : 0;
        const int grownWrap = static_cast<int>(std::lround(wrap * 0.92f));
        // Nor taller than its box, unless it already was at its layout size.
        const double room = std::max(static_cast<double>(baseHeight), static_cast<double>(r.height) * scale);
        auto moreLines = [&](const TextCache::Entry* x, int size) {
            return static_cast<double>(x->height) * basePx > static_cast<double>(baseHeight) * size * 1.1 ||
                   x->height > room;
        };
        e = text_.Get(txt->text, px, txt->bold, grownWrap, align, frame_);
        while (e && baseHeight > 0 && px > basePx && moreLines(e, px)) {
            px = std::max(basePx, px - std::max(1, px / 24));
            e = text_.Get(txt->text, px, txt->bold, px > basePx ? grownWrap : wrap, align, frame_);
        }
    }
    if (e && e->height > r.height * scale + 1.0f) {
        // More lines than its box holds (grown or not, inside its margins if it has any): a
        // slightly smaller size keeps the text inside, margins and all; failing that a text
        // on a plate gives up its margins, as running over the plate's foot is worse.
        const int laidOutPx = txt->layoutFontSize > 0 && txt->layoutFontSize < txt->fontSize
                                  ? static_cast<int>(std::lround(txt->layoutFontSize * scale))
                                  : px;
        const int floorPx = std::max(1, static_cast<int>(std::lround(std::min(px, laidOutPx) * 0.8f)));
        const TextCache::Entry* fit = nullptr;
        for (int trial = px; !fit && trial > floorPx;) {
            trial = std::max(floorPx, trial - std::max(1, trial / 24));
            const TextCache::Entry* x = text_.Get(txt->text, trial, txt->bold, wrap, align, frame_);
            if (x && x->height <= r.height * scale + 1.0f) fit = x, px = trial;
        }
        if (fit) {
            e = fit;
        } else if (pad > 0.0f) {
            const int fullWrap = static_cast<int>(std::lround(w));
            const TextCache::Entry* full = text_.Get(txt->text, px, txt->bold, fullWrap, align, frame_);
            if (full && full->height < e->height) {
                pad = 0.0f;
                wrap = fullWrap;
                e = full;
            }
        }
    }
    if (!e) return;
    float lw = e->width / scale, lh = e->height / scale;
    // A text larger than its box (inside its margins) runs over whatever it sits on: said
    // once per text, so a screen that does not fit is found in the log. Below a legible size
    // the text is a panel growing from nothing or shrinking away, whose glyphs cannot shrink
    // with it: judged at full size instead.
    if (px >= SmallestJudgedTextPx &&
        (e->width > w - 2.0f * margin * scale + 1.0f || e->height > r.height * scale + 2.0f)) {
        if (overflowsReported_.insert(txt->gameObject().name()).second)
            engine::Log::Error("A text does not fit its box: \"" + txt->gameObject().name() + "\" needs " +
                               std::to_string(e->width) + "x" + std::to_string(e->height) + " pixels in " +
                               std::to_string(static_cast<int>(std::lround(w))) + "x" +
                               std::to_string(static_cast<int>(std::lround(r.height * scale))) + ".");
    }
    float x0 = column == 0 ? r.x + pad : column == 1 ? r.x + (r.width - lw) * 0.5f : r.x + r.width - pad - lw;
    float y0 = row == 0 ? r.y + r.height - lh : row == 1 ? r.y + (r.height - lh) * 0.5f : r.y;
    auto at = [&](float lx, float ly) {
        float u = (lx - r.x) / r.width, t = (ly - r.y) / r.height;
        return engine::Vector2{c[0].x + ex.x * u + ey.x * t, c[0].y + ex.y * u + ey.y * t};
    };
    engine::Vector2 p0 = at(x0, y0), p1 = at(x0 + lw, y0), p2 = at(x0 + lw, y0 + lh), p3 = at(x0, y0 + lh);
    q.mode = 1;
    q.texture = e->texture;
    // A texture name freed with one text may come back with another.
    q.text = std::hash<std::string>{}(txt->text);
    const float v[16] = {p0.x, p0.y, 0, 1, p1.x, p1.y, 1, 1, p3.x, p3.y, 0, 0, p2.x, p2.y, 1, 0};
    std::copy(v, v + 16, q.vertices);
    quads_.push_back(q);
}

void Renderer::collectCanvases(const engine::Scene& scene) {
    quads_.clear();
    std::vector<engine::Canvas*> canvases;
    for (engine::Canvas* c : scene.FindObjectsOfType<engine::Canvas>())
        if (c->enabled()) canvases.push_back(c);
    if (canvases.empty()) return;
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](engine::Canvas* a, engine::Canvas* b) { return a->sortingOrder < b->sortingOrder; });

    for (engine::Canvas* canvas : canvases) {
        // Later in the hierarchy is on top; a nested canvas draws in its own turn.
        auto walk = [&](auto& self, const engine::Transform& t) -> void {
            const engine::GameObject& o = t.gameObject();
            if (!o.activeSelf()) return;
            if (&t != &canvas->transform() && o.GetComponent<engine::Canvas>()) return;
            for (auto* g : o.GetComponents<engine::Graphic>())
                if (g->enabled()) drawGraphic(*g);
            for (const engine::Transform* child : t.children()) self(self, *child);
        };
        if (canvas->gameObject().activeInHierarchy()) walk(walk, canvas->transform());
    }
}

PixelRect Renderer::bounds(const UiQuad& q, int pad) {
    float minX = q.vertices[0], maxX = minX, minY = q.vertices[1], maxY = minY;
    for (int k = 1; k < 4; ++k) {
        minX = std::min(minX, q.vertices[k * 4]);
        maxX = std::max(maxX, q.vertices[k * 4]);
        minY = std::min(minY, q.vertices[k * 4 + 1]);
        maxY = std::max(maxY, q.vertices[k * 4 + 1]);
    }
    const int x0 = static_cast<int>(std::floor(minX)) - pad, y0 = static_cast<int>(std::floor(minY)) - pad;
    return {x0, y0, static_cast<int>(std::ceil(maxX)) + pad - x0, static_cast<int>(std::ceil(maxY)) + pad - y0};
}

bool Renderer::opaqueMiddle(const UiQuad& card, PixelRect& middle) {
    const float* c = card.vertices;  // corners: 0 (0,0), 1 (1,0), 2 (0,1), 3 (1,1)
    const bool upright = c[1] == c[5] && c[9] == c[13] && c[0] == c[8] && c[4] == c[12] && c[0] != c[4] && c[1] != c[9];
    // A lit card, or a plain rectangle (its corners are rounded less than a card's), or a
    // sharp one over the whole screen.
    const bool sharp = card.icon == SharpRectangleShape;
    const bool shape = card.icon == static_cast<int>(engine::Icon::Card) ||
                       card.icon == static_cast<int>(engine::Icon::None) || sharp;
    if (card.mode != 0 || !shape || card.color[3] < 1.0f || card.fillMethod != 0 || !upright) return false;
    // As for what the card hides of the items under it.
    const float w = std::fabs(c[4] - c[0]), h = std::fabs(c[9] - c[1]);
    const float inset = sharp ? 2.0f : 0.3f * std::min(36.0f, std::min(w, h) * 0.35f) + 2.0f;
    const int x0 = static_cast<int>(std::ceil(std::min(c[0], c[4]) + inset));
    const int x1 = static_cast<int>(std::floor(std::max(c[0], c[4]) - inset));
    const int y0 = static_cast<int>(std::ceil(std::min(c[1], c[9]) + inset));
    const int y1 = static_cast<int>(std::floor(std::max(c[1], c[9]) - inset));
    middle = {x0, y0, x1 - x0, y1 - y0};
    return !middle.empty();
}

// Whatever lies under the middle of an opaque card is painted over by it: a shadow, the
// frame around a chosen entry, a look the card replaces. Only the part outside that middle
// is drawn (four strips, the same pixels with the same texture coordinates as the whole
// quad would give them), or nothing when the card hides all of it.
int Renderer::uncovered(size_t i) {
    auto upright = [](const float* v) {  // corners: 0 (0,0), 1 (1,0), 2 (0,1), 3 (1,1)
        return v[1] == v[5] && v[9] == v[13] && v[0] == v[8] && v[4] == v[12] && v[0] != v[4] && v[1] != v[9];
    };
    const UiQuad& q = quads_[i];
    if (!upright(q.vertices)) return -1;
    const float* v = q.vertices;
    const float sx0 = std::min(v[0], v[4]), sx1 = std::max(v[0], v[4]), sy0 = std::min(v[1], v[9]),
                sy1 = std::max(v[1], v[9]);
    for (size_t j = i + 1; j < quads_.size(); ++j) {
        const UiQuad& card = quads_[j];
        if (card.mode != 0 || card.icon != static_cast<int>(engine::Icon::Card) || card.color[3] < 1.0f ||
            card.fillMethod != 0 || !upright(card.vertices))
            continue;
        const float* c = card.vertices;
        // Inside the square each rounded corner leaves, and a pixel in from the smoothed edge.
        const float w = std::fabs(c[4] - c[0]), h = std::fabs(c[9] - c[1]);
        const float inset = 0.3f * std::min(36.0f, std::min(w, h) * 0.35f) + 2.0f;
        const float hx0 = std::max(sx0, std::min(c[0], c[4]) + inset), hx1 = std::min(sx1, std::max(c[0], c[4]) - inset);
        const float hy0 = std::max(sy0, std::min(c[1], c[9]) + inset), hy1 = std::min(sy1, std::max(c[1], c[9]) - inset);
        if (hx1 <= hx0 || hy1 <= hy0) continue;
        if (hx0 == sx0 && hx1 == sx1 && hy0 == sy0 && hy1 == sy1) return -2;
        const int first = static_cast<int>(quadVertices_.size() / 4);
        auto strip = [&](float ax, float ay, float bx, float by) {
            const float xs[2] = {ax, bx}, ys[2] = {ay, by};
            for (int k = 0; k < 4; ++k) {
                const float x = xs[k & 1], y = ys[k >> 1];
                const float tx = (x - v[0]) / (v[4] - v[0]), ty = (y - v[1]) / (v[9] - v[1]);
                quadVertices_.insert(quadVertices_.end(),
                                     {x, y, v[2] + (v[6] - v[2]) * tx, v[3] + (v[11] - v[3]) * ty});
            }
        };
        strip(sx0, sy0, sx1, hy0);  // below
        strip(sx0, hy1, sx1, sy1);  // above
        strip(sx0, hy0, hx0, hy1);  // left
        strip(hx1, hy0, sx1, hy1);  // right
        return first;
    }
    return -1;
}

// The card shader lights only a card's rim and rounds only its corners: inside, a pixel is
// the face's colour alone. Cut along lines a pixel inside where the rim's light and the
// corners end, the 5 x 5 cells give a cross of face (the middle row and column but their
// ends) and the rest for the card shader, the same pixels with the same texture coordinates
// as the whole quad would give them.
Renderer::CardFace Renderer::splitCard(const UiQuad& q) {
    const float* v = q.vertices;
    const bool upright = v[1] == v[5] && v[9] == v[13] && v[0] == v[8] && v[4] == v[12] && v[0] < v[4] && v[1] < v[9];
    if (q.mode != 0 || q.icon != static_cast<int>(engine::Icon::Card) || q.color[3] < 1.0f || q.fillMethod != 0 ||
        !upright)
        return {};
    const float radius = std::min(36.0f, std::min(q.size[0], q.size[1]) * 0.35f);
    const float rimEdge = 3.0f + 1.0f, corner = radius + 1.0f;
    if (radius < rimEdge || v[4] - v[0] < 2.0f * corner + 8.0f || v[9] - v[1] < 2.0f * corner + 8.0f) return {};
    const float xs[6] = {v[0], v[0] + rimEdge, v[0] + corner, v[4] - corner, v[4] - rimEdge, v[4]};
    const float ys[6] = {v[1], v[1] + rimEdge, v[1] + corner, v[9] - corner, v[9] - rimEdge, v[9]};
    auto cell = [&](int i, int j) {
        const float x0 = xs[i], x1 = xs[i + 1], y0 = ys[j], y1 = ys[j + 1];
        auto corner = [&](float x, float y) {
            const float tx = (x - v[0]) / (v[4] - v[0]), ty = (y - v[1]) / (v[9] - v[1]);
            quadVertices_.insert(quadVertices_.end(), {x, y, v[2] + (v[6] - v[2]) * tx, v[3] + (v[11] - v[3]) * ty});
        };
        corner(x0, y0), corner(x1, y0), corner(x0, y1);
        corner(x1, y0), corner(x1, y1), corner(x0, y1);
    };
    auto isFace = [](int i, int j) { return (i == 2 && j >= 1 && j <= 3) || (j == 2 && i >= 1 && i <= 3); };
    CardFace f;
    f.rim = static_cast<int>(quadVertices_.size() / 4);
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i)
            if (!isFace(i, j)) cell(i, j);
    f.face = static_cast<int>(quadVertices_.size() / 4);
    f.rimCount = f.face - f.rim;
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i)
            if (isFace(i, j)) cell(i, j);
    f.faceCount = static_cast<int>(quadVertices_.size() / 4) - f.face;
    return f;
}

void Renderer::submitCanvases(int width, int height, const PixelRect* clip, size_t from, size_t to) {
    to = std::min(to, quads_.size());
    if (from >= to) return;

    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindVertexArray(uiVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // A frame drawn in several places sends them once.
    if (!quadsUploaded_) {
        quadsUploaded_ = true;
        quadVertices_.clear();
        for (const UiQuad& q : quads_) quadVertices_.insert(quadVertices_.end(), q.vertices, q.vertices + 16);
        rings_.resize(quads_.size());
        for (size_t i = 0; i < quads_.size(); ++i) rings_[i] = uncovered(i);
        faces_.assign(quads_.size(), CardFace{});
        work_.cardFaces = 0;
        for (size_t i = 0; i < quads_.size() && shortcuts_; ++i)
            if (rings_[i] == -1 && (faces_[i] = splitCard(quads_[i])).rim >= 0) ++work_.cardFaces;
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadVertices_.size() * sizeof(float)),
                       quadVertices_.data(), GL_STREAM_DRAW);
    }
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    std::optional<PassTimer> timer;
    int timed = -1;
    unsigned used = 0, bound = 0;
    for (size_t i = from; i < to; ++i) {
        const UiQuad& q = quads_[i];
        if (profiling_) {
            const FrameProfile::Pass pass = q.mode == 1                      ? FrameProfile::Text
                                            : q.icon == SharpRectangleShape ? FrameProfile::Layers
                                                                             : FrameProfile::Panels;
            if (pass != timed) {
                timer.reset();
                timer.emplace(*this, pass);
                timed = pass;
            }
        }
        if (clip) {
            const PixelRect b = bounds(q, 2);
            if (b.x >= clip->x + clip->width || clip->x >= b.x + b.width || b.y >= clip->y + clip->height ||
                clip->y >= b.y + b.height)
                continue;
        }
        if (rings_[i] == -2) continue;
        UiProgram& p = q.mode == 1                                          ? uiText_
                       : q.icon == 0 || q.icon == SharpRectangleShape          ? uiRectangle_
                       : q.icon == static_cast<int>(engine::Icon::Shadow) ? uiShadow_
                       : q.icon == static_cast<int>(engine::Icon::Card)   ? uiCard_
                                                                              : uiIcon_;
        if (p.id != used) {
            gl::UseProgram(p.id);
            used = p.id;
            gl::Uniform2f(p.screen, static_cast<float>(width), static_cast<float>(height));
        }
        gl::Uniform4f(p.color, q.color[0], q.color[1], q.color[2], q.color[3]);
        if (q.mode == 0) {
            gl::Uniform1i(p.icon, q.icon);
            gl::Uniform2f(p.size, q.size[0], q.size[1]);
            gl::Uniform1i(p.fillMethod, q.fillMethod);
            gl::Uniform1f(p.fill, q.fill);
        } else if (q.texture != bound) {
            gl::BindTexture(GL_TEXTURE_2D, q.texture);
            bound = q.texture;
        }
        if (faces_[i].rim >= 0) {
            gl::DrawArrays(GL_TRIANGLES, faces_[i].rim, faces_[i].rimCount);
            // Opaque all over: blending would give the same pixels, at a cost.
            gl::UseProgram(uiCardFace_.id);
            gl::Uniform2f(uiCardFace_.screen, static_cast<float>(width), static_cast<float>(height));
            gl::Uniform4f(uiCardFace_.color, q.color[0], q.color[1], q.color[2], q.color[3]);
            gl::Disable(GL_BLEND);
            gl::DrawArrays(GL_TRIANGLES, faces_[i].face, faces_[i].faceCount);
            gl::Enable(GL_BLEND);
            used = uiCardFace_.id;
        } else if (rings_[i] >= 0)
            for (int k = 0; k < 4; ++k) gl::DrawArrays(GL_TRIANGLE_STRIP, rings_[i] + k * 4, 4);
        else
            gl::DrawArrays(GL_TRIANGLE_STRIP, static_cast<GLint>(i * 4), 4);
    }
    timer.reset();
    gl::Disable(GL_BLEND);
    gl::BindVertexArray(0);
}

namespace {


} // namespace

bool Renderer::coversScreen(const std::array<engine::Vector2, 4>& corners) const {
    const engine::UIRect r = engine::UIRect::Around(corners);
    return r.x <= 0.5f && r.y <= 0.5f && r.max().x >= static_cast<float>(screenWidth_) - 0.5f &&
           r.max().y >= static_cast<float>(screenHeight_) - 0.5f;
}

bool Renderer::Draw(const engine::Scene& scene, int width, int height, Redraw redraw) {
    if (!ready_) return false;
    const bool force = redraw != Redraw::IfChanged;
    const auto walkStart = FrameProfile::Clock::now();
    screenWidth_ = width;
    screenHeight_ = height;
    ++frame_;
    engine::Camera* camera = nullptr;
    scene.ForEachObject([&](engine::GameObject& o) {
        if (camera || !o.activeInHierarchy()) return;
        if (auto* c = o.GetComponent<engine::Camera>(); c && c->enabled()) camera = c;
    });
    engine::Color bg = camera ? camera->backgroundColor : engine::Color::FromRgb(0x101018);
    bool bloom = camera && camera->bloom.enabled && camera->bloom.intensity > 0.001f;

    view_ = View{};
    work_.triangles = work_.opaqueTriangles = work_.fadedTriangles = 0;
    quadsUploaded_ = false;
    view_.bloomIntensity = bloom ? camera->bloom.intensity : 0.0f;
    view_.bloomThreshold = bloom ? camera->bloom.threshold : 0.0f;
    if (camera) {
        collectMeshes(scene, *camera, width, height);
    } else {
        batch_.clear();
        meshes_.clear();
        spans_.clear();
        batchKept_ = false;
        batchKey_ = 0;
    }
    collectCanvases(scene);

    if (frame_ % 60 == 0) {
        text_.Trim(frame_);
        for (auto it = cache_.begin(); it != cache_.end();)
            it = frame_ - it->second.lastUsed > 120 ? cache_.erase(it) : std::next(it);
    }

    // The picture is the same as the one on screen: nothing is drawn, nothing swapped.
    Signature sig;
    const float frameValues[] = {static_cast<float>(width), static_cast<float>(height), bg.r, bg.g, bg.b,
                                 camera ? 1.0f : 0.0f, bloom ? camera->bloom.intensity : 0.0f,
                                 bloom ? camera->bloom.threshold : 0.0f};
    sig.add(frameValues, sizeof frameValues);
    sig.add(view_.viewProjection, sizeof view_.viewProjection);
    sig.add(view_.camera, sizeof view_.camera);
    sig.add(view_.lightDirections, sizeof view_.lightDirections);
    sig.add(view_.lightColors, sizeof view_.lightColors);
    const Signature view = sig;
    sig.add(view_.ranges, sizeof view_.ranges);
    // The batch is the same whenever its renderers' contents, the eye and the screen are.
    sig.add(&batchKey_, sizeof batchKey_);
    const Signature base = sig;
    frameBase_ = base.h;
    for (const UiQuad& q : quads_) addQuad(sig, q);
    const long long screen = static_cast<long long>(width) * height;
    // A few meshes that step after a rest (a slow turn in a few steps a second), seen from
    // the same view: only where they were and are now is drawn again, at full size, as for
    // the user interface. A motion in progress is drawn as before.
    const bool rested = meshesRested_;
    meshesRested_ = base.h == lastBaseSignature_;
    lastBaseSignature_ = base.h;
    // Without a kept picture to draw into, such a step is drawn whole into a new one. What
    // an opaque card covers it paints over anyway: the meshes behind it are left alone.
    DirtyRegion stepRegion(width, height);
    bool stepped = drawnOnce_ && base.h != drawnBaseSignature_ && rested && !bloom && !force &&
                   !(holdLowered_ && drewMoving_) && view.h == drawnViewSignature_ && drawnWidth_ == width &&
                   drawnHeight_ == height && meshChanges(stepRegion, width, height);
    if (stepped) {
        for (const UiQuad& q : quads_)
            if (PixelRect middle; opaqueMiddle(q, middle)) stepRegion.Cut(middle);
        // Up to three quarters of the screen: a step has no motion to hide a lowered frame in,
        // and the swap it saves costs as much as the rest.
        stepped = stepRegion.area() * 4 < screen * 3;
    }
    // While the meshes move the picture is drawn smaller and stretched over the screen: detail
    // in motion is lost on the eye, the frame rate is not. The first frame after they stop
    // is drawn whole at full size, so labels are sharp again at rest.
    const bool moving = lowerWhileMoving_ && redraw != Redraw::WholeAtFullSize && drawnOnce_ &&
                        ((base.h != drawnBaseSignature_ && !stepped) || (holdLowered_ && drewMoving_));
    const int drawWidth = moving ? Scaled(width, movingScale_) : width;
    const int drawHeight = moving ? Scaled(height, movingScale_) : height;
    if (!force && drawnOnce_ && sig.h == drawnSignature_ && drawWidth == drawnWidth_ && drawHeight == drawnHeight_) {
        if (profiling_) {
            profile_.CountFrame(false);
            profile_.AddSkipped(FrameProfile::Seconds(walkStart, FrameProfile::Clock::now()));
        }
        return false;
    }
    if (profiling_) {
        profile_.CountFrame(true);
        profile_.Add(FrameProfile::Scene, FrameProfile::Seconds(walkStart, FrameProfile::Clock::now()), 0.0);
    }
    drewMoving_ = moving;
    if (resizeOutput_) resizeOutput_(drawWidth, drawHeight);

    const bool smooth = !bloom && samples_ > 1 && resizeMultisample(drawWidth, drawHeight);
    if (bloom) resizeTarget(scene_, drawWidth, drawHeight, true);
    // A picture that moves is drawn straight to the window, as a copy would only add to its
    // cost; one whose meshes stand still is kept offscreen, so that the next frame can redraw
    // only what changed. The samples are kept anyway until they are resolved.
    const bool still = (drawnOnce_ && base.h == drawnBaseSignature_) || stepped;
    unsigned target = 0;
    // A screenshot over a kept picture is drawn whole into it, so it shows what the window
    // shows and the steps after it can still be drawn in part.
    const bool shot = redraw == Redraw::WholeAtFullSize && !moving && keptTarget_ != 0 && keptTarget_ == picture_.fbo;
    if (smooth) {
        target = multisample_.fbo;
    } else if ((still && !force) || shot) {
        resizeTarget(picture_, drawWidth, drawHeight, true);
        target = picture_.fbo;
    }
    // Only the user interface changed, and only where its changed items are: the rest of the
    // kept picture stands, so drawing everything again clipped to those places gives the
    // same pixels as drawing it whole.
    DirtyRegion region = stepped ? stepRegion : DirtyRegion(width, height);
    const bool partial = target != 0 && target == keptTarget_ && still && !force && drawnWidth_ == width &&
                         drawnHeight_ == height && uiChanges(region) && cutUnderCards(region) &&
                         region.area() * (stepped ? 4 : 2) < screen * (stepped ? 3 : 1);
    drawnSignature_ = sig.h;
    drawnBaseSignature_ = base.h;
    drawnViewSignature_ = view.h;
    drawnMeshes_ = meshes_;
    drawnOnce_ = true;
    drawnWidth_ = drawWidth;
    drawnHeight_ = drawHeight;
    keptTarget_ = target;
    drawnQuads_ = quads_;
    lastDrawnRects_.clear();
    // What changed is out of sight.
    if (partial && region.empty()) return false;
    if (partial) lastDrawnRects_ = region.rects();

    if (partial) {
        if (stepped || bloom || target != picture_.fbo || !paintOverKeptUnder(region, bg, drawWidth, drawHeight)) {
            gl::Enable(GL_SCISSOR_TEST);
            for (const PixelRect& r : region.rects()) {
                gl::Scissor(r.x, r.y, r.width, r.height);
                paint(target, bg, bloom, &r, drawWidth, drawHeight);
            }
            gl::Disable(GL_SCISSOR_TEST);
        }
        lastPixelsDrawn_ = region.area();
    } else {
        paint(target, bg, bloom, nullptr, drawWidth, drawHeight);
        lastPixelsDrawn_ = static_cast<long long>(drawWidth) * drawHeight;
    }
    pixelsDrawn_ += lastPixelsDrawn_;
    if (target) {
        PassTimer timer(*this, FrameProfile::Copy);
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, target);
        gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The window's back buffer still holds the rest when it is shown in part.
        if (partial && presentsInPart_) {
            for (const PixelRect& r : region.rects())
                gl::BlitFramebuffer(r.x, r.y, r.x + r.width, r.y + r.height, r.x, r.y, r.x + r.width, r.y + r.height,
                                    GL_COLOR_BUFFER_BIT, GL_NEAREST);
        } else {
            gl::BlitFramebuffer(0, 0, drawWidth, drawHeight, 0, 0, drawWidth, drawHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    return true;
}

bool Renderer::paintOverKeptUnder(const DirtyRegion& region, const engine::Color& bg, int width, int height) {
    if (!coloursOnly_ || region.empty()) return false;
    // The places side by side in rows, as wide as the widest: no more than a quarter of the
    // screen is kept aside.
    std::vector<UnderPlace> places;
    int packedWidth = 0, rowX = 0, rowY = 0, rowHeight = 0;
    for (const PixelRect& r : region.rects()) packedWidth = std::max(packedWidth, r.width);
    for (const PixelRect& r : region.rects()) {
        if (rowX + r.width > packedWidth) rowX = 0, rowY += rowHeight, rowHeight = 0;
        UnderPlace p;
        p.rect = r;
        p.atX = rowX, p.atY = rowY;
        rowX += r.width;
        rowHeight = std::max(rowHeight, r.height);
        p.first = quads_.size();
        for (const auto& [i, b] : changed_)
            if (meets(b, r)) p.first = std::min(p.first, i);
        // Only what reaches into the place decides its pixels, as for any frame drawn in part.
        Signature key;
        const int values[] = {r.x, r.y, r.width, r.height, p.atX, p.atY, width, height};
        key.add(values, sizeof values);
        key.add(&frameBase_, sizeof frameBase_);
        for (size_t j = 0; j < p.first; ++j)
            if (meets(bounds(quads_[j], 2), r)) {
                key.add(&j, sizeof j);
                addQuad(key, quads_[j]);
            }
        p.key = key.h;
        places.push_back(p);
    }
    const int packedHeight = rowY + rowHeight;
    if (static_cast<long long>(packedWidth) * packedHeight * 4 > static_cast<long long>(width) * height) return false;
    const bool kept = under_.fbo && under_.width == packedWidth && under_.height == packedHeight &&
                      places.size() == underPlaces_.size() &&
                      std::equal(places.begin(), places.end(), underPlaces_.begin(),
                                 [](const UnderPlace& a, const UnderPlace& b) { return a.key == b.key; });
    if (!kept) {
        // This once, drawn up to the changed items, then kept aside.
        gl::Enable(GL_SCISSOR_TEST);
        for (const UnderPlace& p : places) {
            gl::Scissor(p.rect.x, p.rect.y, p.rect.width, p.rect.height);
            paint(picture_.fbo, bg, false, &p.rect, width, height, 0, p.first);
        }
        gl::Disable(GL_SCISSOR_TEST);
        resizeTarget(under_, packedWidth, packedHeight, false);
    }
    {
        PassTimer timer(*this, FrameProfile::Copy);
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, kept ? under_.fbo : picture_.fbo);
        gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, kept ? picture_.fbo : under_.fbo);
        for (const UnderPlace& p : places) {
            const PixelRect& r = p.rect;
            const int kx = p.atX, ky = p.atY;
            if (kept)
                gl::BlitFramebuffer(kx, ky, kx + r.width, ky + r.height, r.x, r.y, r.x + r.width, r.y + r.height,
                                    GL_COLOR_BUFFER_BIT, GL_NEAREST);
            else
                gl::BlitFramebuffer(r.x, r.y, r.x + r.width, r.y + r.height, kx, ky, kx + r.width, ky + r.height,
                                    GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
    }
    underPlaces_ = std::move(places);
    gl::BindFramebuffer(GL_FRAMEBUFFER, picture_.fbo);
    gl::Viewport(0, 0, width, height);
    gl::Enable(GL_SCISSOR_TEST);
    for (const UnderPlace& p : underPlaces_) {
        gl::Scissor(p.rect.x, p.rect.y, p.rect.width, p.rect.height);
        submitCanvases(screenWidth_, screenHeight_, &p.rect, p.first);
    }
    gl::Disable(GL_SCISSOR_TEST);
    return true;
}

int Renderer::Scaled(int size, float scale) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * std::clamp(scale, 0.05f, 1.0f))));
}

void Renderer::SetMovingScale(float scale, std::function<void(int, int)> resizeOutput) {
    movingScale_ = std::clamp(scale, 0.05f, 1.0f);
    resizeOutput_ = std::move(resizeOutput);
}

void Renderer::paint(unsigned target, const engine::Color& bg, bool bloom, const PixelRect* clip, int width, int height,
                     size_t from, size_t to) {
    const bool meshes = !clip;
    gl::BindFramebuffer(GL_FRAMEBUFFER, bloom ? scene_.fbo : target);
    gl::Viewport(0, 0, width, height);
    if (!bloom || meshes) {
        gl::ClearColor(bg.r, bg.g, bg.b, 1.0f);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (bloom) {
        // The meshes stand still in a partial frame: their blurred glow from the last whole
        // one still holds.
        if (meshes) {
            PassTimer timer(*this, FrameProfile::Meshes);
            submitMeshes();
        }
        PassTimer timer(*this, FrameProfile::Bloom);
        drawBloom(view_.bloomIntensity, view_.bloomThreshold, width, height, target, meshes);
    } else {
        PassTimer timer(*this, FrameProfile::Meshes);
        submitMeshes(clip);
    }
    // Items are placed in screen pixels, whatever size the picture is drawn at.
    submitCanvases(screenWidth_, screenHeight_, clip, from, to);
}

namespace {

bool sameQuad(const auto& a, const auto& b) {
    return std::memcmp(a.vertices, b.vertices, sizeof a.vertices) == 0 && a.mode == b.mode && a.icon == b.icon &&
           a.fillMethod == b.fillMethod && std::memcmp(a.color, b.color, sizeof a.color) == 0 &&
           std::memcmp(a.size, b.size, sizeof a.size) == 0 && a.fill == b.fill && a.texture == b.texture &&
           a.text == b.text;
}

} // namespace

bool Renderer::uiChanges(DirtyRegion& region) {
    // Smoothed edges reach at most a pixel past a quad's corners; one more for rounding.
    constexpr int Pad = 2;
    auto add = [&](const UiQuad& q) {
        const PixelRect b = bounds(q, Pad);
        region.Add(b);
    };
    const std::vector<UiQuad>& was = drawnQuads_;
    const std::vector<UiQuad>& now = quads_;
    changed_.clear();
    sameItems_ = was.size() == now.size();
    coloursOnly_ = sameItems_;
    if (sameItems_) {
        for (size_t i = 0; i < now.size(); ++i)
            if (!sameQuad(was[i], now[i])) {
                UiQuad recoloured = was[i];
                std::copy(now[i].color, now[i].color + 4, recoloured.color);
                coloursOnly_ = coloursOnly_ && sameQuad(recoloured, now[i]);
                add(was[i]);
                add(now[i]);
                changed_.push_back({i, bounds(was[i], Pad)});
                changed_.push_back({i, bounds(now[i], Pad)});
            }
        return true;
    }
    // Items came or went: what lies between the common start and the common end changed.
    size_t head = 0;
    while (head < was.size() && head < now.size() && sameQuad(was[head], now[head])) ++head;
    size_t tail = 0;
    while (tail < was.size() - head && tail < now.size() - head &&
           sameQuad(was[was.size() - 1 - tail], now[now.size() - 1 - tail]))
        ++tail;
    for (size_t i = head; i < was.size() - tail; ++i) add(was[i]);
    for (size_t i = head; i < now.size() - tail; ++i) add(now[i]);
    changedBelow_ = now.size() - tail;
    return true;
}

bool Renderer::cutUnderCards(DirtyRegion& region) const {
    // A card that no changed item drawn over it reaches into: beneath its middle nothing
    // changed shows. When items came or went, only the cards over all of them count.
    for (size_t j = 0; j < quads_.size(); ++j) {
        PixelRect middle;
        if (!opaqueMiddle(quads_[j], middle)) continue;
        bool clear = sameItems_ || j >= changedBelow_;
        if (sameItems_)
            for (const auto& [i, r] : changed_) clear = clear && (i < j || !meets(r, middle));
        if (clear) region.Cut(middle);
    }
    return true;
}

bool Renderer::onScreen(const float* low, const float* high, int width, int height, float out[4]) const {
    const float* m = view_.viewProjection;  // column-major
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (int corner = 0; corner < 8; ++corner) {
        const float x = corner & 1 ? high[0] : low[0], y = corner & 2 ? high[1] : low[1], z = corner & 4 ? high[2] : low[2];
        const float w = m[3] * x + m[7] * y + m[11] * z + m[15];
        if (!(w > 1e-4f)) return false;
        const float sx = ((m[0] * x + m[4] * y + m[8] * z + m[12]) / w * 0.5f + 0.5f) * static_cast<float>(width);
        const float sy = ((m[1] * x + m[5] * y + m[9] * z + m[13]) / w * 0.5f + 0.5f) * static_cast<float>(height);
        if (!std::isfinite(sx) || !std::isfinite(sy)) return false;
        minX = std::min(minX, sx), maxX = std::max(maxX, sx);
        minY = std::min(minY, sy), maxY = std::max(maxY, sy);
    }
    out[0] = minX, out[1] = minY, out[2] = maxX, out[3] = maxY;
    return true;
}

bool Renderer::meshChanges(DirtyRegion& region, int width, int height) const {
    auto add = [&](const DrawnMesh& d) {
        float r[4];
        if (!onScreen(d.low, d.high, width, height, r)) return false;
        // Smoothed outlines reach a pixel past the vertices; one more for rounding.
        region.Add(r[0], r[1], r[2], r[3], 2);
        return true;
    };
    const std::vector<DrawnMesh>& was = drawnMeshes_;
    const std::vector<DrawnMesh>& now = meshes_;
    const std::less<const engine::MeshRenderer*> before;
    size_t i = 0, j = 0;
    while (i < was.size() || j < now.size()) {
        if (j == now.size() || (i < was.size() && before(was[i].renderer, now[j].renderer))) {
            if (!add(was[i++])) return false;
        } else if (i == was.size() || before(now[j].renderer, was[i].renderer)) {
            if (!add(now[j++])) return false;
        } else {
            if (!(was[i] == now[j]) && (!add(was[i]) || !add(now[j]))) return false;
            ++i, ++j;
        }
    }
    return true;
}

std::vector<uint8_t> Renderer::ReadPixels(int width, int height) const {
    std::vector<uint8_t> out(static_cast<size_t>(std::max(0, width)) * std::max(0, height) * 4);
    if (out.empty()) return out;
    // Samples cannot be read back: the window holds their resolved picture.
    gl::BindFramebuffer(GL_FRAMEBUFFER, keptTarget_ && keptTarget_ == picture_.fbo ? picture_.fbo : 0);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    return out;
}

} // namespace gldraw
