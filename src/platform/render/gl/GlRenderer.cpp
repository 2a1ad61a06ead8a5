#include "platform/render/gl/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLabel.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/gl/Font.h"
#include "platform/render/gl/Meshes.h"
#include "platform/render/gl/Overlay.h"
#include "platform/render/gl/Shaders.h"
#include "platform/ui/Text.h"

namespace platform::gl {

namespace {

constexpr int kMeshKinds = static_cast<int>(MeshKind::Count);
constexpr int kDetails = 2;
// Below this many pixels across, a round mesh is drawn with its coarse version.
constexpr float kCoarseBelowPixels = 64;
constexpr int kShadowSize = 1024;
constexpr float kShadowReachStep = 4;  // metres
// A caster that kept its place this many frames is drawn into the kept shadow map of what stands
// still; until then it is redrawn every frame. Things that stop only for a moment (a worker between
// two tables) are not worth a redraw of the kept map.
constexpr int kSettledAfterFrames = 300;
// Changes to the kept map are drawn again only where they are, up to this many regions a frame;
// beyond that, or past half the map, all of it.
constexpr int kMaxKeptRegions = 8;
constexpr int kMaxParticlesPerSystem = 256;
// What lies no higher than this (metres) is ground: floors, roads, marks, grass. Everything else
// stands on it, so it is drawn last and what stands on it hides its pixels before they are shaded.
constexpr float kGroundTop = 0.06f;
const int kEmissionId = Shader::PropertyToID("_EmissionColor");

GLuint CompileShader(GLenum type, const char* source, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error += log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint LinkProgram(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = CompileShader(GL_VERTEX_SHADER, vertex, error);
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragment, error);
    if (!vs || !fs) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error += log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

struct Instance {
    glm::mat4 model;
    Vec4 color;
    Vec4 emission;
};

struct ParticleInstance {
    Vec4 positionSize;
    Vec4 color;
};

struct WorldVertex {
    Vec3 position;
    Vec2 uv;
    Vec4 color;
    float mode;  // 0 plain, 1 regular glyph, 2 bold glyph
};

// A buffer that keeps its storage from frame to frame and grows only when a frame needs more, so a
// steady frame allocates nothing in the driver.
struct StreamBuffer {
    GLuint name = 0;
    size_t capacity = 0;
    void Upload(GLenum target, const void* data, size_t bytes) {
        glBindBuffer(target, name);
        if (bytes > capacity) {
            capacity = std::max(bytes, capacity + capacity / 2);
            glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
        }
        if (bytes > 0) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    }
};

struct MeshBuffers {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;  // indices
};

// Shared corners are stored once and indexed: software GL then shades each corner of each instance
// once instead of once per triangle, and the vertex stage is where its time goes.
void Index(const std::vector<MeshVertex>& triangles, std::vector<MeshVertex>& vertices,
           std::vector<uint16_t>& indices) {
    std::map<std::array<float, 6>, uint16_t> seen;
    for (const MeshVertex& v : triangles) {
        const std::array<float, 6> key{v.position.x, v.position.y, v.position.z,
                                       v.normal.x,   v.normal.y,   v.normal.z};
        auto [it, added] = seen.emplace(key, static_cast<uint16_t>(vertices.size()));
        if (added) vertices.push_back(v);
        indices.push_back(it->second);
    }
}

// What the renderer remembers of a shadow caster from frame to frame, to tell still ones from movers.
struct Caster {
    uint64_t id = 0;  // the renderer's instance id: a new renderer at the same address starts afresh
    glm::mat4 model{0};
    int kind = -1;
    float radius = 0;
    int stillFrames = 0;
    bool kept = false;  // drawn into the kept shadow map as it stands
    uint64_t seenFrame = 0;
};

// A depth texture the mesh shader reads with one filtered comparison.
void MakeShadowMap(GLuint& texture, GLuint& framebuffer, std::string& error) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Sixteen bits are a few millimetres over the light's depth range: half the memory to clear,
    // fill, copy and read of a wider format.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The shader treats points outside the map as unshadowed; clamping to the edge is the cheapest
    // addressing for software GL.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        error += "the shadow map is unusable; ";
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

struct Transparent {
    float distance;
    int kind;
    Instance instance;
};

// When the renderer first saw a burst of a particle system, so particles live out their lifetime
// after the system stopped (whose own clock stands still then).
struct Burst {
    uint64_t playCount = 0, clearCount = 0;
    bool cleared = false;
    float lastTime = 0;   // the system's playback time when last seen playing
    double endedAt = -1;  // game time it was first seen no longer playing
    uint64_t seenFrame = 0;
};

struct View {
    glm::mat4 viewProjection{1};
    Vec3 position{0}, right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
    Vec3 focus{0};
    float focusDistance = 10;
    float tanHalfFov = 0.5f;
    float pixelsPerUnit = 100;  // on screen, of something one unit across at a distance of one
    float aspect = 1;
    platform::Color background{0.55f, 0.7f, 0.85f, 1};
};

uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

float Random01(uint32_t& state) {
    state = Hash(state + 0x9e3779b9U);
    return (state & 0xFFFFFF) / static_cast<float>(0x1000000);
}

void SetInstanceAttributes(GLuint instanceBuffer, size_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const size_t base = firstInstance * sizeof(Instance);
    for (int i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(2 + i);
        glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(base + i * sizeof(Vec4)));
        glVertexAttribDivisor(2 + i, 1);
    }
}

}  // namespace

struct GlRenderer::Impl {
    std::string error;
    GLuint meshProgram = 0, shadowProgram = 0, particleProgram = 0, worldProgram = 0, overlayProgram = 0;
    // The overlay's programs by what a run of quads needs: glyphs, plain shapes, anything.
    enum OverlayKind { kOverlayGlyphs, kOverlayShapes, kOverlayAny, kOverlayKinds };
    GLuint overlayPrograms[kOverlayKinds] = {};
    GLint overlayScreen[kOverlayKinds] = {-1, -1, -1}, overlayFont = -1;
    // The mesh program's uniforms, looked up once.
    struct LitUniforms {
        GLint viewProjection, lightViewProjection, shadowMap, shadowBias, shadowStrength, lightDirection,
            lightColor, skyColor, groundColor, cameraPosition, fogColor, fog;
    } lit = {};
    GLint shadowLightViewProjection = -1, particleViewProjection = -1, particleRight = -1, particleUp = -1,
          worldViewProjection = -1;
    MeshBuffers meshes[kDetails][kMeshKinds];
    StreamBuffer instanceStream, particleStream, worldStream, overlayStream;
    // The shadow map sampled this frame, and the kept one of the casters that stand still: the
    // frame's map is the kept one with the movers drawn on top (or the kept one itself, without
    // movers), so a still station costs no shadow pass.
    GLuint shadowFramebuffer = 0, shadowTexture = 0;
    GLuint keptFramebuffer = 0, keptTexture = 0;
    GLuint particleVao = 0, particleCorners = 0, particleBuffer = 0;
    GLuint worldVao = 0, worldBuffer = 0;
    GLuint overlayVao = 0, overlayBuffer = 0;
    GLuint fontTextures[2] = {0, 0};
    Fonts fonts;
    Stats stats;

    // Per-frame scratch, kept for its capacity.
    std::vector<MeshRenderer*> renderers;
    std::vector<Instance> batches[kDetails][kMeshKinds];
    std::vector<Instance> groundBatches[kDetails][kMeshKinds];  // opaque things lying on the ground
    size_t groundBatchStart[kDetails][kMeshKinds] = {};
    std::vector<Instance> shadowBatches[kMeshKinds];  // the movers
    size_t shadowBatchStart[kMeshKinds] = {};
    std::vector<Instance> keptBatches[kMeshKinds];  // every settled caster, for a redraw of the kept map
    size_t keptBatchStart[kMeshKinds] = {};
    std::vector<std::pair<Caster*, size_t>> settled;  // and where in keptBatches[kind] it is
    std::unordered_map<const MeshRenderer*, Caster> casters;
    glm::mat4 keptLightViewProjection{0};
    bool keptValid = false;
    bool redrawKept = false;  // the kept map changes this frame: all of it, or the regions below
    bool redrawKeptAll = false;
    // The sun's view moved along the map's plane by whole texels since the kept map was drawn: the
    // map is moved by as much, and only the strips it uncovers are drawn again.
    bool shadowShifted = false;
    int shadowShift[2] = {0, 0};
    struct Region {
        int x0, y0, x1, y1;  // texels, the ends excluded
    };
    std::vector<Region> keptRegions;
    bool shadowsDrawn = false;  // whether the frame samples the movers' map or the kept one
    // Where the shadow map stands: its centre in the light's view, its reach and the light's direction.
    Vec3 shadowCentre{0}, shadowDirection{0};
    float shadowReach = 0;
    std::vector<Instance> instances;
    std::vector<Transparent> transparent;
    size_t batchStart[kDetails][kMeshKinds] = {};
    std::vector<ParticleSystem*> particleSystems;
    std::vector<ParticleInstance> particles;
    std::vector<TrailRenderer*> trails;
    std::vector<TextLabel*> labels;
    std::vector<WorldVertex> world;
    std::vector<std::pair<Vec3, float>> trailStrip;
    std::vector<PlacedGlyph> glyphs;
    std::vector<OverlayVertex> overlay;
    OverlayBuilder overlayBuilder{fonts};
    std::vector<Light*> lights;
    // The sun of a scene without one. Made once: a light is a component, and making one allocates.
    const Light defaultLight;
    std::unordered_map<const ParticleSystem*, Burst> bursts;
    uint64_t frame = 0;

    Impl();
    ~Impl();
    void SetUpView(const Engine& engine, int width, int height, View& view);
    enum class Pass { Opaque, Ground, Shadow, KeptShadow, Transparent };
    void GatherMeshes(const View& view, const glm::mat4& lightViewProjection, Vec3 lightDirection,
                      bool shadows);
    void DrawMeshes(const View& view, const glm::mat4& lightViewProjection, float shadowDepthRange,
                    const Light* light, int width, int height);
    void DrawShadowMap(const glm::mat4& lightViewProjection);
    void DrawCasters(const glm::mat4& lightViewProjection, Pass pass);
    void DrawParticles(const Engine& engine, const View& view);
    void DrawWorldUnlit(const Engine& engine, const View& view);
    void DrawOverlay(const Engine& engine, int width, int height);
    void DrawInstances(Pass pass);
    void BindFonts();
};

GlRenderer::Impl::Impl() {
    meshProgram = LinkProgram(shaders::kMeshVertex, shaders::kMeshFragment, error);
    shadowProgram = LinkProgram(shaders::kShadowVertex, shaders::kShadowFragment, error);
    particleProgram = LinkProgram(shaders::kParticleVertex, shaders::kParticleFragment, error);
    worldProgram = LinkProgram(shaders::kWorldVertex, shaders::kWorldFragment, error);
    // The overlay's three programs from one source, told apart by a definition after the version.
    const std::string version = "#version 330 core\n", overlay = shaders::kOverlayFragment;
    overlayPrograms[kOverlayGlyphs] = LinkProgram(
        shaders::kOverlayVertex, (version + shaders::kOverlayGlyphsDefine + overlay).c_str(), error);
    overlayPrograms[kOverlayShapes] = LinkProgram(
        shaders::kOverlayVertex, (version + shaders::kOverlayShapesDefine + overlay).c_str(), error);
    overlayPrograms[kOverlayAny] = LinkProgram(shaders::kOverlayVertex, (version + overlay).c_str(), error);
    if (!error.empty()) return;
    {
        const auto loc = [this](const char* name) { return glGetUniformLocation(meshProgram, name); };
        lit = {loc("uViewProjection"), loc("uLightViewProjection"), loc("uShadowMap"),  loc("uShadowBias"),
               loc("uShadowStrength"), loc("uLightDirection"),      loc("uLightColor"), loc("uSkyColor"),
               loc("uGroundColor"),    loc("uCameraPosition"),      loc("uFogColor"),   loc("uFog")};
    }
    shadowLightViewProjection = glGetUniformLocation(shadowProgram, "uLightViewProjection");
    particleViewProjection = glGetUniformLocation(particleProgram, "uViewProjection");
    particleRight = glGetUniformLocation(particleProgram, "uCameraRight");
    particleUp = glGetUniformLocation(particleProgram, "uCameraUp");
    worldViewProjection = glGetUniformLocation(worldProgram, "uViewProjection");
    for (int i = 0; i < kOverlayKinds; ++i)
        overlayScreen[i] = glGetUniformLocation(overlayPrograms[i], "uScreen");
    overlayFont = glGetUniformLocation(overlayPrograms[kOverlayGlyphs], "uFont");
    // Which texture unit each sampler reads is part of its program: set once.
    glUseProgram(meshProgram);
    glUniform1i(lit.shadowMap, 0);
    for (GLuint p : {worldProgram, overlayPrograms[kOverlayAny]}) {
        glUseProgram(p);
        glUniform1i(glGetUniformLocation(p, "uFontRegular"), 1);
        glUniform1i(glGetUniformLocation(p, "uFontBold"), 2);
    }
    glUseProgram(0);

    glGenBuffers(1, &instanceStream.name);
    for (int k = 0; k < kMeshKinds * kDetails; ++k) {
        std::vector<MeshVertex> vertices;
        std::vector<uint16_t> indices;
        Index(BuildMesh(static_cast<MeshKind>(k % kMeshKinds), k / kMeshKinds), vertices, indices);
        MeshBuffers& m = meshes[k / kMeshKinds][k % kMeshKinds];
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(MeshVertex), vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint16_t), indices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        m.count = static_cast<GLsizei>(indices.size());
    }

    MakeShadowMap(shadowTexture, shadowFramebuffer, error);
    MakeShadowMap(keptTexture, keptFramebuffer, error);

    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenVertexArrays(1, &particleVao);
    glGenBuffers(1, &particleCorners);
    glGenBuffers(1, &particleStream.name);
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, particleStream.name);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          reinterpret_cast<const void*>(sizeof(Vec4)));
    glVertexAttribDivisor(2, 1);

    glGenVertexArrays(1, &worldVao);
    glGenBuffers(1, &worldStream.name);
    glBindVertexArray(worldVao);
    glBindBuffer(GL_ARRAY_BUFFER, worldStream.name);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(WorldVertex),
                          reinterpret_cast<const void*>(offsetof(WorldVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(WorldVertex),
                          reinterpret_cast<const void*>(offsetof(WorldVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(WorldVertex),
                          reinterpret_cast<const void*>(offsetof(WorldVertex, mode)));

    glGenVertexArrays(1, &overlayVao);
    glGenBuffers(1, &overlayStream.name);
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayStream.name);
    const struct {
        int size;
        size_t offset;
    } overlayAttributes[] = {{2, offsetof(OverlayVertex, position)},
                             {2, offsetof(OverlayVertex, uv)},
                             {4, offsetof(OverlayVertex, color)},
                             {4, offsetof(OverlayVertex, shape)},
                             {2, offsetof(OverlayVertex, size)}};
    for (int i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, overlayAttributes[i].size, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                              reinterpret_cast<const void*>(overlayAttributes[i].offset));
    }
    glBindVertexArray(0);

    if (!fonts.Load()) {
        error += "the DejaVu fonts are missing from " + Fonts::Directory().string() + "; ";
        return;
    }
    glGenTextures(2, fontTextures);
    const FontFace* faces[2] = {&fonts.regular, &fonts.bold};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0; i < 2; ++i) {
        glBindTexture(GL_TEXTURE_2D, fontTextures[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, faces[i]->AtlasWidth(), faces[i]->AtlasHeight(), 0, GL_RED,
                     GL_UNSIGNED_BYTE, faces[i]->Atlas().data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

GlRenderer::Impl::~Impl() {
    for (MeshBuffers& m : meshes[0]) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (MeshBuffers& m : meshes[1]) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    const GLuint buffers[] = {instanceStream.name, particleCorners, particleStream.name, worldStream.name,
                              overlayStream.name};
    glDeleteBuffers(5, buffers);
    const GLuint arrays[] = {particleVao, worldVao, overlayVao};
    glDeleteVertexArrays(3, arrays);
    glDeleteTextures(2, fontTextures);
    const GLuint maps[] = {shadowTexture, keptTexture};
    glDeleteTextures(2, maps);
    glDeleteFramebuffers(1, &shadowFramebuffer);
    glDeleteFramebuffers(1, &keptFramebuffer);
    for (GLuint p : {meshProgram, shadowProgram, particleProgram, worldProgram, overlayPrograms[0],
                     overlayPrograms[1], overlayPrograms[2]})
        if (p) glDeleteProgram(p);
}

// ---- Camera ---------------------------------------------------------------------------------------

void GlRenderer::Impl::SetUpView(const Engine& engine, int width, int height, View& view) {
    view.aspect = static_cast<float>(width) / static_cast<float>(std::max(1, height));
    float fov = 60, nearPlane = 0.3f, farPlane = 1000;
    Quat rotation;
    if (const Camera* camera = Camera::Main()) {
        const Transform& t = camera->GetTransform();
        view.position = t.Position();
        rotation = t.Rotation();
        fov = camera->FieldOfView();
        nearPlane = camera->NearClipPlane();
        farPlane = camera->FarClipPlane();
        view.background = camera->BackgroundColor();
    } else {
        // No camera: the three-quarter view from above and behind, framing whatever is drawn.
        Vec3 lo{kInfinity}, hi{-kInfinity};
        for (const MeshRenderer* r : renderers) {
            const Vec3 p = r->GetTransform().Position();
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        if (renderers.empty()) lo = hi = Vec3{0};
        const Vec3 centre = (lo + hi) * 0.5f;
        const float radius = std::max(2.5f, glm::length(hi - lo) * 0.5f + 1.0f);
        fov = 40;
        rotation = Euler(48, 0, 0);
        const float tanHalf = std::tan(fov * 0.5f * kDeg2Rad) * std::min(1.0f, view.aspect);
        view.position = centre - Forward(rotation) * (radius / tanHalf);
        farPlane = 500;
    }
    const glm::mat4 viewMatrix = glm::inverse(TRS(view.position, rotation, Vec3{1}));
    const glm::mat4 projection = glm::perspectiveLH_NO(fov * kDeg2Rad, view.aspect, nearPlane, farPlane);
    view.viewProjection = projection * viewMatrix;
    view.forward = Forward(rotation);
    view.right = Right(rotation);
    view.up = Up(rotation);
    view.tanHalfFov = std::tan(fov * 0.5f * kDeg2Rad);
    view.pixelsPerUnit = height / (2 * view.tanHalfFov);
    // What the camera looks at on the ground: the centre of the shadowed area.
    if (view.forward.y < -0.05f) {
        const float t = -view.position.y / view.forward.y;
        view.focusDistance = std::clamp(t, 1.0f, 200.0f);
    } else {
        view.focusDistance = 15;
    }
    view.focus = view.position + view.forward * view.focusDistance;
}

// ---- Meshes ---------------------------------------------------------------------------------------

// The six planes of a view-projection's frustum (near first), as (normal, distance) with the
// normal pointing inside.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        const auto row = [&](int i) { return Vec4{m[0][i], m[1][i], m[2][i], m[3][i]}; };
        const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        const Vec4 raw[6] = {r3 + r2, r3 - r2, r3 + r0, r3 - r0, r3 + r1, r3 - r1};
        for (int i = 0; i < 6; ++i) planes[i] = raw[i] / glm::length(Vec3{raw[i]});
    }
    // With skipNear, things between the eye and the near plane count as inside (shadow casters
    // above the light's box still throw their shadow into it).
    bool Holds(Vec3 centre, float radius, bool skipNear = false) const {
        for (int i = skipNear ? 1 : 0; i < 6; ++i)
            if (glm::dot(Vec3{planes[i]}, centre) + planes[i].w < -radius) return false;
        return true;
    }
};

void GlRenderer::Impl::GatherMeshes(const View& view, const glm::mat4& lightViewProjection,
                                    Vec3 lightDirection, bool shadows) {
    for (auto& set : batches)
        for (auto& b : set) b.clear();
    for (auto& set : groundBatches)
        for (auto& b : set) b.clear();
    for (auto& b : shadowBatches) b.clear();
    for (auto& b : keptBatches) b.clear();
    settled.clear();
    transparent.clear();
    const Frustum seen(view.viewProjection);
    const Frustum lit(lightViewProjection);
    // The kept map is drawn again where one of its casters moved from or went from, and where a
    // caster that settled joins it; all of it when the light's view of it changed other than by a
    // shift along its plane.
    const bool lightMoved = keptLightViewProjection != lightViewProjection;
    redrawKeptAll = !keptValid || (lightMoved && !shadowShifted);
    keptRegions.clear();
    const auto footprint = [&](const glm::mat4& model, float radius) {
        if (redrawKeptAll) return;
        const Vec4 clip = lightViewProjection * model[3];
        const float texels = kShadowSize * 0.5f;
        // Its bounding sphere in the map, with a texel for the filtered look-up around its edge.
        const Vec3 row{lightViewProjection[0][0], lightViewProjection[1][0], lightViewProjection[2][0]};
        const float r = radius * glm::length(row) * texels + 2;
        const Region box{std::max(0, static_cast<int>(std::floor((clip.x + 1) * texels - r))),
                         std::max(0, static_cast<int>(std::floor((clip.y + 1) * texels - r))),
                         std::min(kShadowSize, static_cast<int>(std::ceil((clip.x + 1) * texels + r))),
                         std::min(kShadowSize, static_cast<int>(std::ceil((clip.y + 1) * texels + r)))};
        if (box.x0 < box.x1 && box.y0 < box.y1) keptRegions.push_back(box);
    };
    for (const MeshRenderer* r : renderers) {
        const glm::mat4& model = r->GetTransform().LocalToWorld();
        const int kind = static_cast<int>(MeshKindFromName(r->Mesh()));
        const Vec3 centre{model[3]};
        const float scale = std::sqrt(
            std::max({glm::dot(Vec3{model[0]}, Vec3{model[0]}), glm::dot(Vec3{model[1]}, Vec3{model[1]}),
                      glm::dot(Vec3{model[2]}, Vec3{model[2]})}));
        const float radius = BoundingRadius(static_cast<MeshKind>(kind)) * scale;
        const bool inView = seen.Holds(centre, radius);
        const platform::Color c = r->DrawColor();
        const Material* material = r->DrawMaterial();
        const bool isTransparent = c.a < 0.999f || (material && material->ShaderName() == "transparent");
        const bool lightSees =
            shadows && !isTransparent && r->CastShadows() && lit.Holds(centre, radius, true);
        Caster* caster = nullptr;
        if (lightSees) {
            caster = &casters[r];
            if (caster->id != r->InstanceId()) {
                *caster = Caster{r->InstanceId(), model, kind, radius};
            } else if (caster->model != model || caster->kind != kind) {
                if (caster->kept) footprint(caster->model, caster->radius);
                caster->model = model;
                caster->radius = radius;
                caster->kind = kind;
                caster->stillFrames = 0;
                caster->kept = false;
            } else if (caster->stillFrames < kSettledAfterFrames) {
                ++caster->stillFrames;
            }
            caster->seenFrame = frame;
        }
        // A settled caster's shadow is kept whether or not the camera sees it or its shadow: the
        // kept map must not change as the camera moves.
        const bool isSettled = caster && caster->stillFrames >= kSettledAfterFrames;
        bool casts = lightSees && !isSettled;
        if (casts && !inView) {
            // Out of sight, it still matters if its shadow on the ground is in sight.
            const float drop =
                lightDirection.y < -0.05f ? std::max(0.0f, centre.y) / -lightDirection.y : 0.0f;
            casts = drop > 0 && seen.Holds(centre + lightDirection * drop, radius * 2);
        }
        if (!inView && !casts && !isSettled) continue;
        Instance instance{model, c.ToVec4(), Vec4{0}};
        if (material && material->HasProperty(kEmissionId))
            instance.emission = material->GetVector(kEmissionId);
        if (casts) shadowBatches[kind].push_back(instance);
        if (isSettled) {
            settled.emplace_back(caster, keptBatches[kind].size());
            keptBatches[kind].push_back(instance);
        }
        if (!inView) continue;
        const float depth = glm::dot(centre - view.position, view.forward);
        if (isTransparent) {
            transparent.push_back({depth, kind, instance});
        } else {
            const bool coarse = radius * 2 * view.pixelsPerUnit < kCoarseBelowPixels * std::max(depth, 0.1f);
            // How high its top reaches: the centre plus the mesh's box, turned and scaled.
            const Vec3 half = HalfExtents(static_cast<MeshKind>(kind));
            const float top = centre.y + std::abs(model[0].y) * half.x + std::abs(model[1].y) * half.y +
                              std::abs(model[2].y) * half.z;
            (top <= kGroundTop ? groundBatches : batches)[coarse ? 1 : 0][kind].push_back(instance);
        }
    }
    // A caster that settled joins at once; one not seen this frame is gone, switched off or out of
    // the light's view, and its shadow with it.
    for (const auto& [caster, index] : settled)
        if (!caster->kept) {
            footprint(caster->model, caster->radius);
            caster->kept = true;
        }
    for (auto it = casters.begin(); it != casters.end();) {
        if (it->second.seenFrame == frame) {
            ++it;
            continue;
        }
        if (it->second.kept) footprint(it->second.model, it->second.radius);
        it = casters.erase(it);
    }
    if (shadowShifted && !redrawKeptAll) {
        // The strips the shift uncovers.
        const int sx = shadowShift[0], sy = shadowShift[1];
        if (sx > 0) keptRegions.push_back({0, 0, sx, kShadowSize});
        if (sx < 0) keptRegions.push_back({kShadowSize + sx, 0, kShadowSize, kShadowSize});
        if (sy > 0) keptRegions.push_back({0, 0, kShadowSize, sy});
        if (sy < 0) keptRegions.push_back({0, kShadowSize + sy, kShadowSize, kShadowSize});
    }
    if (keptRegions.size() > kMaxKeptRegions) {
        Region all = keptRegions[0];
        for (const Region& g : keptRegions)
            all = {std::min(all.x0, g.x0), std::min(all.y0, g.y0), std::max(all.x1, g.x1),
                   std::max(all.y1, g.y1)};
        keptRegions.assign(1, all);
    }
    long area = 0;
    for (const Region& g : keptRegions) area += static_cast<long>(g.x1 - g.x0) * (g.y1 - g.y0);
    if (area * 2 > static_cast<long>(kShadowSize) * kShadowSize) redrawKeptAll = true;
    if (!shadows) {
        redrawKept = redrawKeptAll = shadowShifted = false;
        keptValid = false;
    } else {
        redrawKept = redrawKeptAll || shadowShifted || !keptRegions.empty();
        keptLightViewProjection = lightViewProjection;
        keptValid = true;
    }

    std::sort(transparent.begin(), transparent.end(),
              [](const Transparent& a, const Transparent& b) { return a.distance > b.distance; });
    // Opaque meshes near to far, so that hidden surfaces fail the depth test before they are shaded.
    const auto depth = [&](const Instance& i) {
        return glm::dot(Vec3{i.model[3]} - view.position, view.forward);
    };
    for (auto* sets : {&batches, &groundBatches})
        for (auto& set : *sets)
            for (auto& b : set)
                std::sort(b.begin(), b.end(),
                          [&](const Instance& x, const Instance& y) { return depth(x) < depth(y); });
    // One buffer for the frame: the opaque batches, the movers' shadow batches, the kept map's when
    // it is redrawn, then the transparent ones back to front.
    instances.clear();
    for (int d = 0; d < kDetails; ++d)
        for (int k = 0; k < kMeshKinds; ++k) {
            batchStart[d][k] = instances.size();
            instances.insert(instances.end(), batches[d][k].begin(), batches[d][k].end());
            groundBatchStart[d][k] = instances.size();
            instances.insert(instances.end(), groundBatches[d][k].begin(), groundBatches[d][k].end());
        }
    size_t shadowInstances = 0;
    for (int k = 0; k < kMeshKinds; ++k) {
        shadowBatchStart[k] = instances.size();
        instances.insert(instances.end(), shadowBatches[k].begin(), shadowBatches[k].end());
        shadowInstances += shadowBatches[k].size();
    }
    for (int k = 0; k < kMeshKinds; ++k) {
        keptBatchStart[k] = instances.size();
        if (!redrawKept) continue;
        instances.insert(instances.end(), keptBatches[k].begin(), keptBatches[k].end());
        shadowInstances += keptBatches[k].size();
    }
    for (const Transparent& t : transparent) instances.push_back(t.instance);
    instanceStream.Upload(GL_ARRAY_BUFFER, instances.data(), instances.size() * sizeof(Instance));
    stats.meshes = static_cast<int>(instances.size() - shadowInstances);
    stats.shadowMovers = static_cast<int>(shadowInstances - (redrawKept ? settled.size() : 0));
    stats.shadowMapKeptRedrawn = redrawKept;
    stats.shadowMapKeptMoved = shadowShifted && !redrawKeptAll;
}

void GlRenderer::Impl::DrawInstances(Pass pass) {
    const auto draw = [&](const MeshBuffers& mesh, size_t first, size_t count) {
        glBindVertexArray(mesh.vao);
        SetInstanceAttributes(instanceStream.name, first);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(count));
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(mesh.count / 3 * count);
    };
    if (pass == Pass::Shadow || pass == Pass::KeptShadow) {
        const bool kept = pass == Pass::KeptShadow;
        for (int k = 0; k < kMeshKinds; ++k) {
            const size_t count = kept ? keptBatches[k].size() : shadowBatches[k].size();
            if (count > 0) draw(meshes[1][k], kept ? keptBatchStart[k] : shadowBatchStart[k], count);
        }
        return;
    }
    if (pass == Pass::Ground) {
        for (int d = 0; d < kDetails; ++d)
            for (int k = 0; k < kMeshKinds; ++k)
                if (!groundBatches[d][k].empty())
                    draw(meshes[d][k], groundBatchStart[d][k], groundBatches[d][k].size());
        return;
    }
    if (pass == Pass::Opaque) {
        // Planes last (and the ground after them): a floor lies under everything, and what stands on
        // it then hides its pixels before they are shaded.
        constexpr int kPlane = static_cast<int>(MeshKind::Plane);
        for (bool planes : {false, true})
            for (int d = 0; d < kDetails; ++d)
                for (int k = 0; k < kMeshKinds; ++k)
                    if ((k == kPlane) == planes && !batches[d][k].empty())
                        draw(meshes[d][k], batchStart[d][k], batches[d][k].size());
        return;
    }
    // Back to front; neighbours of one kind share a draw.
    const size_t first = instances.size() - transparent.size();
    for (size_t i = 0; i < transparent.size();) {
        size_t j = i + 1;
        while (j < transparent.size() && transparent[j].kind == transparent[i].kind) ++j;
        draw(meshes[0][transparent[i].kind], first + i, j - i);
        i = j;
    }
}

void GlRenderer::Impl::DrawCasters(const glm::mat4& lightViewProjection, Pass pass) {
    glViewport(0, 0, kShadowSize, kShadowSize);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    // One side of each closed mesh is enough for its shadow, and half the triangles to fill. Seen
    // through the light's (right-handed) matrices, outward faces towards the light run counter-
    // clockwise, so this keeps the faces turned away from it: their depth lies behind the lit
    // surfaces, which then do not shadow themselves.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(shadowProgram);
    glUniformMatrix4fv(shadowLightViewProjection, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    // Opaque casters only; a see-through object casts no shadow.
    DrawInstances(pass);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
}

void GlRenderer::Impl::DrawShadowMap(const glm::mat4& lightViewProjection) {
    glDisable(GL_SCISSOR_TEST);
    if (shadowShifted && !redrawKeptAll) {
        // The kept map moves into the other map by the shift, and the two swap their parts.
        const int sx = shadowShift[0], sy = shadowShift[1];
        glBindFramebuffer(GL_READ_FRAMEBUFFER, keptFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFramebuffer);
        glBlitFramebuffer(std::max(0, -sx), std::max(0, -sy), kShadowSize - std::max(0, sx),
                          kShadowSize - std::max(0, sy), std::max(0, sx), std::max(0, sy),
                          kShadowSize - std::max(0, -sx), kShadowSize - std::max(0, -sy), GL_DEPTH_BUFFER_BIT,
                          GL_NEAREST);
        std::swap(keptFramebuffer, shadowFramebuffer);
        std::swap(keptTexture, shadowTexture);
    }
    if (redrawKept) {
        glBindFramebuffer(GL_FRAMEBUFFER, keptFramebuffer);
        glDepthMask(GL_TRUE);
        if (redrawKeptAll) {
            glClear(GL_DEPTH_BUFFER_BIT);
            DrawCasters(lightViewProjection, Pass::KeptShadow);
        } else {
            // Each region cleared and drawn again on its own: every kept caster is drawn, the
            // scissor keeps what falls outside the region as it is.
            glEnable(GL_SCISSOR_TEST);
            for (const Region& g : keptRegions) {
                glScissor(g.x0, g.y0, g.x1 - g.x0, g.y1 - g.y0);
                glClear(GL_DEPTH_BUFFER_BIT);
                DrawCasters(lightViewProjection, Pass::KeptShadow);
            }
            glDisable(GL_SCISSOR_TEST);
        }
    }
    bool movers = false;
    for (const auto& b : shadowBatches) movers = movers || !b.empty();
    shadowsDrawn = movers;
    if (!movers) return;  // the kept map is the frame's
    // The frame's map starts as a copy of the kept one (same size and format: a plain copy).
    glBindFramebuffer(GL_READ_FRAMEBUFFER, keptFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFramebuffer);
    glBlitFramebuffer(0, 0, kShadowSize, kShadowSize, 0, 0, kShadowSize, kShadowSize, GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    DrawCasters(lightViewProjection, Pass::Shadow);
}

void GlRenderer::Impl::DrawMeshes(const View& view, const glm::mat4& lightViewProjection,
                                  float shadowDepthRange, const Light* light, int width, int height) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowsDrawn ? shadowTexture : keptTexture);
    const Light& l = light ? *light : defaultLight;
    const Vec3 direction = light ? light->Direction() : Light::DefaultDirection();
    const platform::Color lc = l.GetColor();
    {
        const LitUniforms& v = lit;
        glUseProgram(meshProgram);
        glUniformMatrix4fv(v.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
        glUniformMatrix4fv(v.lightViewProjection, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
        glUniform1f(v.shadowBias, 0.03f / shadowDepthRange);
        glUniform1f(v.shadowStrength, l.ShadowStrength());
        glUniform3f(v.lightDirection, direction.x, direction.y, direction.z);
        glUniform3f(v.lightColor, lc.r * l.Intensity(), lc.g * l.Intensity(), lc.b * l.Intensity());
        glUniform3f(v.skyColor, l.SkyColor().r, l.SkyColor().g, l.SkyColor().b);
        glUniform3f(v.groundColor, l.GroundColor().r, l.GroundColor().g, l.GroundColor().b);
        glUniform3f(v.cameraPosition, view.position.x, view.position.y, view.position.z);
        glUniform3f(v.fogColor, view.background.r, view.background.g, view.background.b);
        glUniform3f(v.fog, l.FogStart(), l.FogEnd(), l.Fog() ? 1.0f : 0.0f);
    }

    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Our meshes' outward faces run clockwise on screen under the left-handed projection.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    DrawInstances(Pass::Opaque);
    DrawInstances(Pass::Ground);
    if (!transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawInstances(Pass::Transparent);
        glDepthMask(GL_TRUE);
    }
    glDisable(GL_CULL_FACE);
}

// ---- Particles ------------------------------------------------------------------------------------

void GlRenderer::Impl::DrawParticles(const Engine& engine, const View& view) {
    particleSystems.clear();
    engine.FindAll<ParticleSystem>(particleSystems, false);
    particles.clear();
    const double now = Time::GameTimeDouble();
    for (const ParticleSystem* ps : particleSystems) {
        if (!ps->IsEnabled()) continue;
        Burst& b = bursts[ps];
        if (b.playCount != ps->PlayCount() || (b.seenFrame + 1 < frame && ps->IsPlaying())) {
            // A system first seen after its burst ended has nothing left to show.
            b = Burst{ps->PlayCount(), ps->ClearCount(),
                      ps->PlayCount() == 0 || (!ps->IsPlaying() && !ps->IsPaused())};
        }
        if (b.clearCount != ps->ClearCount()) {
            b.clearCount = ps->ClearCount();
            b.cleared = true;
        }
        b.seenFrame = frame;
        if (b.cleared) continue;
        float t;
        float emitUntil;
        if (ps->IsPlaying() || ps->IsPaused()) {
            t = ps->PlaybackTime();
            b.lastTime = t;
            b.endedAt = -1;
            emitUntil = t;
        } else {
            if (b.endedAt < 0) b.endedAt = now;
            t = b.lastTime + static_cast<float>(now - b.endedAt);
            emitUntil = b.lastTime;
        }
        const float lifetime = std::max(0.05f, ps->StartLifetime());
        if (t - emitUntil > lifetime) continue;
        const Vec3 origin = ps->GetTransform().Position();
        const float gravity = 9.81f * ps->GravityModifier();
        const uint32_t seed =
            Hash(static_cast<uint32_t>(ps->InstanceId()) * 7919u + static_cast<uint32_t>(ps->PlayCount()));
        int emitted = 0;
        auto emit = [&](float born, uint32_t index) {
            const float age = t - born;
            if (age < 0 || age > lifetime || born > emitUntil + 1e-4f || emitted >= kMaxParticlesPerSystem)
                return;
            ++emitted;
            uint32_t s = Hash(seed ^ (index * 0x27d4eb2dU));
            const float theta = Random01(s) * 2 * kPi;
            const float z = Random01(s) * 2 - 1;
            const float rxy = std::sqrt(std::max(0.0f, 1 - z * z));
            const Vec3 dir =
                Normalized(Vec3{rxy * std::cos(theta), std::abs(z) + 0.6f, rxy * std::sin(theta)});
            const float speed = ps->StartSpeed() * (0.55f + 0.45f * Random01(s));
            const Vec3 p = origin + dir * speed * age + Vec3{0, -0.5f * gravity * age * age, 0};
            const float u = age / lifetime;
            const float size = ps->StartSize() * (0.7f + 0.6f * Random01(s)) * (1 - 0.6f * u);
            platform::Color c = ps->StartColor();
            c.a *= 1 - u * u;
            particles.push_back({Vec4{p, size}, c.ToVec4()});
        };
        const float duration = std::max(0.01f, ps->Duration());
        // Bursts: one at the start, and at every cycle's start when it loops.
        const int firstCycle = ps->Loop() ? std::max(0, static_cast<int>((t - lifetime) / duration)) : 0;
        const int lastCycle = ps->Loop() ? static_cast<int>(emitUntil / duration) : 0;
        for (int cycle = firstCycle; cycle <= lastCycle; ++cycle)
            for (int i = 0; i < ps->BurstCount(); ++i)
                emit(cycle * duration, static_cast<uint32_t>(cycle * 1000 + i));
        if (ps->RateOverTime() > 0) {
            const float rate = ps->RateOverTime();
            const int from = std::max(0, static_cast<int>(std::floor((t - lifetime) * rate)));
            const int to = static_cast<int>(std::floor(emitUntil * rate));
            for (int k = from; k <= to; ++k) emit(k / rate, static_cast<uint32_t>(500000 + k));
        }
    }
    // Forget bursts of systems that are gone.
    for (auto it = bursts.begin(); it != bursts.end();)
        it = it->second.seenFrame == frame ? std::next(it) : bursts.erase(it);
    stats.particles = static_cast<int>(particles.size());
    if (particles.empty()) return;

    glUseProgram(particleProgram);
    glUniformMatrix4fv(particleViewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform3f(particleRight, view.right.x, view.right.y, view.right.z);
    glUniform3f(particleUp, view.up.x, view.up.y, view.up.z);
    glBindVertexArray(particleVao);
    particleStream.Upload(GL_ARRAY_BUFFER, particles.data(), particles.size() * sizeof(ParticleInstance));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(particles.size()));
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
}

// ---- Trails and labels ----------------------------------------------------------------------------

void GlRenderer::Impl::BindFonts() {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, fontTextures[0]);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, fontTextures[1]);
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::Impl::DrawWorldUnlit(const Engine& engine, const View& view) {
    world.clear();
    trails.clear();
    engine.FindAll<TrailRenderer>(trails, false);
    const double now = Time::GameTimeDouble();
    for (const TrailRenderer* trail : trails) {
        if (!trail->IsEnabled() || trail->TrailTime() <= 0) continue;
        const auto& points = trail->Points();
        // Oldest first, then the object itself while the trail still grows from it.
        std::vector<std::pair<Vec3, float>>& strip = trailStrip;
        strip.clear();
        for (const TrailRenderer::Point& p : points) {
            const float u = static_cast<float>((now - p.time) / trail->TrailTime());
            if (u < 1) strip.emplace_back(p.position, u);
        }
        if (trail->Emitting() && !strip.empty()) strip.emplace_back(trail->GetTransform().Position(), 0.0f);
        // One continuous ribbon: each point's edge is square to the trail there and to the view.
        const auto width = [&](float u) {
            return platform::Lerp(trail->StartWidth(), trail->EndWidth(), u) * 0.5f;
        };
        const auto color = [&](float u) {
            return Color::Lerp(trail->StartColor(), trail->EndColor(), u).ToVec4();
        };
        WorldVertex previous[2];
        bool havePrevious = false;
        for (size_t i = 0; i < strip.size(); ++i) {
            const Vec3 p = strip[i].first;
            const Vec3 along =
                strip[std::min(i + 1, strip.size() - 1)].first - strip[i > 0 ? i - 1 : 0].first;
            Vec3 side = glm::cross(along, view.position - p);
            if (glm::dot(side, side) < 1e-12f) continue;
            side = Normalized(side) * width(strip[i].second);
            const Vec4 c = color(strip[i].second);
            const WorldVertex left{p - side, {0, 0}, c, 0}, right{p + side, {0, 0}, c, 0};
            if (havePrevious)
                world.insert(world.end(), {previous[0], left, right, previous[0], right, previous[1]});
            previous[0] = left;
            previous[1] = right;
            havePrevious = true;
        }
    }
    const size_t trailVertices = world.size();

    labels.clear();
    engine.FindAll<TextLabel>(labels, false);
    int labelCount = 0;
    for (const TextLabel* label : labels) {
        if (!label->IsEnabled() || dynamic_cast<const Text*>(label) || label->Alpha() <= 0) continue;
        const Transform& t = label->GetTransform();
        // A font size of 72 is a line a metre high, before the object's own scale.
        const float size = label->FontSize() / 72.0f * std::abs(t.LossyScale().y);
        LayoutText(fonts, label->Runs(), {0, 0, size, TextAlign::Center}, glyphs);
        AddOutline(glyphs, label->OutlineWidth() * size, label->OutlineColor());
        const Vec3 origin = t.Position();
        for (const PlacedGlyph& g : glyphs) {
            Vec4 c = g.color.ToVec4();
            c.a *= label->Alpha();
            const float mode = g.bold ? 2.0f : 1.0f;
            const auto at = [&](float x, float y) { return origin + view.right * x + view.up * y; };
            const WorldVertex v00{at(g.x0, g.y0), {g.u0, g.v0}, c, mode},
                v10{at(g.x1, g.y0), {g.u1, g.v0}, c, mode};
            const WorldVertex v11{at(g.x1, g.y1), {g.u1, g.v1}, c, mode},
                v01{at(g.x0, g.y1), {g.u0, g.v1}, c, mode};
            world.insert(world.end(), {v00, v10, v11, v00, v11, v01});
        }
        ++labelCount;
    }
    stats.labels = labelCount;
    if (world.empty()) return;

    glUseProgram(worldProgram);
    glUniformMatrix4fv(worldViewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    BindFonts();
    glBindVertexArray(worldVao);
    worldStream.Upload(GL_ARRAY_BUFFER, world.data(), world.size() * sizeof(WorldVertex));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (trailVertices > 0) {
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(trailVertices));
        ++stats.drawCalls;
    }
    if (world.size() > trailVertices) {
        // Labels float above the scene and stay readable in front of whatever they hover over.
        glDisable(GL_DEPTH_TEST);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(trailVertices),
                     static_cast<GLsizei>(world.size() - trailVertices));
        ++stats.drawCalls;
        glEnable(GL_DEPTH_TEST);
    }
    glDepthMask(GL_TRUE);
}

// ---- Overlay --------------------------------------------------------------------------------------

void GlRenderer::Impl::DrawOverlay(const Engine& engine, int width, int height) {
    overlayBuilder.Build(engine, overlay);
    stats.overlayQuads = static_cast<int>(overlay.size() / 6);
    if (overlay.empty()) return;
    for (int i = 0; i < kOverlayKinds; ++i) {
        glUseProgram(overlayPrograms[i]);
        glUniform2f(overlayScreen[i], static_cast<float>(width), static_cast<float>(height));
    }
    BindFonts();
    glBindVertexArray(overlayVao);
    overlayStream.Upload(GL_ARRAY_BUFFER, overlay.data(), overlay.size() * sizeof(OverlayVertex));
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Runs of quads in drawing order, each drawn by the cheapest program that draws all of it (the
    // glyphs' run also by one atlas: 1 regular, 2 bold).
    const auto kindOf = [](const OverlayVertex& v) {
        const int shape = static_cast<int>(v.shape.x + 0.5f);
        if (shape <= static_cast<int>(OverlayShape::BoldGlyph)) return std::pair{kOverlayGlyphs, 1 + shape};
        const bool plain =
            shape <= static_cast<int>(OverlayShape::Ring) || shape == static_cast<int>(OverlayShape::Coin);
        return std::pair{plain && v.shape.y < -0.5f ? kOverlayShapes : kOverlayAny, 0};
    };
    GLuint bound = 0;
    for (size_t first = 0; first < overlay.size();) {
        const auto run = kindOf(overlay[first]);
        size_t end = first + 6;
        while (end < overlay.size() && kindOf(overlay[end]) == run) end += 6;
        if (overlayPrograms[run.first] != bound) {
            bound = overlayPrograms[run.first];
            glUseProgram(bound);
        }
        if (run.first == kOverlayGlyphs) glUniform1i(overlayFont, run.second);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(end - first));
        ++stats.drawCalls;
        first = end;
    }
    glEnable(GL_DEPTH_TEST);
}

// ---- The frame ------------------------------------------------------------------------------------

GlRenderer::GlRenderer() : _impl(std::make_unique<Impl>()) {
    if (!_impl->error.empty()) log::Error("renderer: {}", _impl->error);
}

GlRenderer::~GlRenderer() = default;

bool GlRenderer::Ok() const {
    return _impl->error.empty();
}

const std::string& GlRenderer::Error() const {
    return _impl->error;
}

const GlRenderer::Stats& GlRenderer::LastFrame() const {
    return _impl->stats;
}

void GlRenderer::RenderFrame(const Engine& engine, int width, int height) {
    Impl& r = *_impl;
    if (!r.error.empty() || width <= 0 || height <= 0) return;
    ++r.frame;
    r.stats = Stats{};
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);

    r.renderers.clear();
    engine.FindAll<MeshRenderer>(r.renderers, false);
    std::erase_if(r.renderers, [](const MeshRenderer* m) { return !m->IsEnabled(); });
    View view;
    r.SetUpView(engine, width, height, view);

    r.lights.clear();
    engine.FindAll<Light>(r.lights, false);
    const Light* light = nullptr;
    for (const Light* l : r.lights)
        if (l->IsEnabled()) {
            light = l;
            break;
        }
    const Vec3 direction = light ? light->Direction() : Light::DefaultDirection();
    // The shadow map covers what the camera sees around its focus. It does not follow the focus
    // smoothly: it grows in steps, and it reaches a quarter further than the view needs so that it
    // moves only once the focus has gone that step from its centre. It then moves half a step ahead
    // of where the focus went, so a camera following a walk moves it every one and a half steps. In
    // between, the sun's view is exactly the same from frame to frame, so the kept map of what stands
    // still stays good while the camera follows the player, and shadow edges never crawl.
    const float needed =
        std::clamp(view.focusDistance * view.tanHalfFov * std::max(1.0f, view.aspect) * 1.6f, 8.0f, 80.0f);
    const float reach = std::ceil(needed / kShadowReachStep) * kShadowReachStep;
    const float step = reach / 4;
    const float extent = reach + step;
    const Vec3 up = std::abs(direction.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    const glm::mat4 lightRotation = glm::lookAt(Vec3{0}, direction, up);
    const Vec3 focusInLight{lightRotation * Vec4{view.focus, 1}};
    // Along the light the map reaches far beyond the focus: there it moves only when the focus went
    // further than the map's half width, so that a map moved across keeps every depth it holds.
    const Vec3 fromCentre = glm::abs(focusInLight - r.shadowCentre);
    const float away = std::max(fromCentre.x, fromCentre.y);
    const bool deep = fromCentre.z > extent;
    r.shadowShifted = false;
    if (reach != r.shadowReach || direction != r.shadowDirection || away > step || deep) {
        const bool followed =
            reach == r.shadowReach && direction == r.shadowDirection && away < 2 * step && !deep;
        const Vec3 centre = followed ? focusInLight + (focusInLight - r.shadowCentre) * 0.5f : focusInLight;
        // On whole texels, so the same scene gives the same map wherever it is taken.
        const float texel = 2 * extent / kShadowSize;
        Vec3 snapped = glm::round(centre / texel) * texel;
        if (followed) {
            // Moved across by whole texels: what the map held moves by as many.
            snapped.z = r.shadowCentre.z;
            const Vec3 shift = glm::round((r.shadowCentre - snapped) / texel);
            r.shadowShift[0] = static_cast<int>(shift.x);
            r.shadowShift[1] = static_cast<int>(shift.y);
            r.shadowShifted = true;
        }
        r.shadowCentre = snapped;
        r.shadowReach = reach;
        r.shadowDirection = direction;
    }
    const Vec3 focus{glm::inverse(lightRotation) * Vec4{r.shadowCentre, 1}};
    const glm::mat4 lightView = glm::lookAt(focus - direction * (extent * 3), focus, up);
    const glm::mat4 lightProjection = glm::ortho(-extent, extent, -extent, extent, 0.1f, extent * 6);
    const glm::mat4 lightViewProjection = lightProjection * lightView;

    const bool shadows = !light || light->ShadowStrength() > 0;
    r.GatherMeshes(view, lightViewProjection, direction, shadows);
    if (shadows) r.DrawShadowMap(lightViewProjection);

    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(view.background.r, view.background.g, view.background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    r.DrawMeshes(view, lightViewProjection, extent * 6, light, width, height);
    r.DrawParticles(engine, view);
    r.DrawWorldUnlit(engine, view);
    r.DrawOverlay(engine, width, height);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

// ---- Targets and pictures -------------------------------------------------------------------------

OffscreenTarget::OffscreenTarget(int width, int height) : _width(width), _height(height) {
    glGenFramebuffers(1, &_framebuffer);
    glGenTextures(1, &_color);
    glBindTexture(GL_TEXTURE_2D, _color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glGenRenderbuffers(1, &_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
    _ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

OffscreenTarget::~OffscreenTarget() {
    glDeleteFramebuffers(1, &_framebuffer);
    glDeleteTextures(1, &_color);
    glDeleteRenderbuffers(1, &_depth);
}

void OffscreenTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
}

void OffscreenTarget::BindWindow() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ReadPixels(int width, int height, std::vector<uint8_t>& rgba) {
    rgba.resize(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows run from the bottom; pictures' from the top.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> swap(row);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + y * row;
        uint8_t* b = rgba.data() + (height - 1 - y) * row;
        std::copy(a, a + row, swap.data());
        std::copy(b, b + row, a);
        std::copy(swap.begin(), swap.end(), b);
    }
}

}  // namespace platform::gl
