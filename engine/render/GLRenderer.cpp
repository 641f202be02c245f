/*
 * Draws one prepared frame with OpenGL 3.3 into its own buffers, then copies the picture to the
 * window. The order is fixed: a depth-only shadow pass, opaque meshes in instanced batches,
 * see-through meshes, lines and particles, and the interface on top. Shaders and fixed buffers are
 * built once at the start; meshes and textures are uploaded when a draw first needs them and kept
 * until the renderer is destroyed. The drawing steps share GL state, and each leaves depth writes
 * on and blending off for the next. All of this needs the same GL context to be current.
 */
#include "engine/render/GLRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Texture.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <unordered_map>

namespace engine {

namespace {

// ---------------------------------------------------------------------------------------------
// Shaders

constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iEffect;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vNormal;
out vec4 vColor;
out vec4 vLightPosition;
out vec3 vWorld;
out vec4 vEffect;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vNormal = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    vColor = iColor;
    vEffect = iEffect;
    vWorld = world.xyz;
    vLightPosition = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// sunVisibility() averages nine shadow lookups around the point, so three lit ones give a third of
// the sun; points outside the map count as lit. The depth bias grows from 0.0006 facing the sun to
// 0.0025 at grazing angles, where a surface would otherwise shadow itself. Ambient light runs from
// 55% on faces looking down to 100% on faces looking up. Rim, fog and flash also apply to unlit
// shapes. Fog covers 60% at most, and the flash is mixed in last so that fog cannot dim it.
constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec4 vLightPosition;
in vec3 vWorld;
in vec4 vEffect; // rim light (rgb, already scaled) and hit flash (a)
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uUnlit;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;

float sunVisibility(float ndl) {
    if (uShadows == 0) return 1.0;
    vec3 p = vLightPosition.xyz / vLightPosition.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = mix(0.0025, 0.0006, ndl);
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float lit = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * texel, p.z - bias));
    return lit / 9.0;
}

void main() {
    vec3 color = vColor.rgb;
    vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
    if (uUnlit == 0) {
        float ndl = max(dot(n, -uSunDirection), 0.0);
        // Sky above, darker ground below: shapes read even on their shaded side.
        float hemi = 0.5 + 0.5 * n.y;
        vec3 ambient = uAmbient * mix(0.55, 1.0, hemi);
        color = vColor.rgb * (ambient + uSunColor * ndl * sunVisibility(ndl));
    }
    // The rim: faces turned edge-on to the eye catch light, so the outline reads against anything.
    float facing = abs(dot(n, normalize(uCameraPosition - vWorld)));
    color += vEffect.rgb * pow(1.0 - facing, 2.0);
    float fog = clamp((distance(vWorld, uCameraPosition) - uFogStart) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0);
    color = mix(color, uFogColor, fog * 0.6);
    color = mix(color, vec3(1.0), vEffect.a);
    fragColor = vec4(color, vColor.a);
}
)";

// Uses the same attribute locations for position and model matrix as the mesh shader, so one
// vertex array per mesh serves both passes.
constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 iModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * iModel * vec4(aPosition, 1.0); }
)";

// Empty because depth is written without the shader's help and the shadow framebuffer has no
// colour attachment.
constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// Lines and particles: world-space quads built on the CPU, facing the camera.
constexpr const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aRound;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out float vRound;
void main() {
    vUv = aUv;
    vColor = aColor;
    vRound = aRound;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Round sprites measure the distance from the centre: they are solid up to 0.6 of the radius and
// fade to nothing at 1, since (1 − 0.6) × 2.5 = 1. Lines measure only across their width and are
// solid up to 0.75. Pixels with no coverage left, such as the corners of a round sprite's quad,
// are discarded.
constexpr const char* kSpriteFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in float vRound;
out vec4 fragColor;
void main() {
    float r = vRound > 0.5 ? length(vUv) : abs(vUv.y);
    float edge = vRound > 0.5 ? clamp((1.0 - r) * 2.5, 0.0, 1.0) : clamp((1.0 - r) * 4.0, 0.0, 1.0);
    if (edge <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * edge);
}
)";

// Positions are pixels with the origin at the bottom left; on a screen 450 wide, x = 0, 225 and
// 450 become −1, 0 and 1. The `flat` outputs are taken from one vertex of each triangle instead of
// being blended, so the vertices of a shape should carry equal values for them.
constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec2 aHalfSize;
layout(location = 4) in vec4 aColor;
layout(location = 5) in vec4 aEdgeColor;
layout(location = 6) in vec4 aShape;
layout(location = 7) in vec2 aRadial;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
flat out vec2 vHalfSize;
out vec4 vColor;
flat out vec4 vEdgeColor;
flat out vec4 vShape;
flat out vec2 vRadial;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    vHalfSize = aHalfSize;
    vColor = aColor;
    vEdgeColor = aEdgeColor;
    vShape = aShape;
    vRadial = aRadial;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// vShape holds the corner radius, the edge width, the mode and the filled share of the circle. The
// radial angle is 0 along local +y and grows toward +x; vRadial gives the start and the sign of
// the sweep, so a share of 0.25 from 0 with sign 1 keeps the quarter between +y and +x.
// roundedBox() is negative inside the shape, and coverage fades over one pixel around its outline.
// With an edge 3 wide, the edge colour and the fill meet in equal parts 3 pixels in.
constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec2 vLocal;
flat in vec2 vHalfSize;
in vec4 vColor;
flat in vec4 vEdgeColor;
flat in vec4 vShape;
flat in vec2 vRadial;
uniform sampler2D uTexture;
out vec4 fragColor;

float roundedBox(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main() {
    int mode = int(vShape.z + 0.5);
    if (vShape.w < 0.9999) {
        // Radial fill: keep the part of the circle swept from the start angle.
        float a = atan(vLocal.x, vLocal.y) * vRadial.y - vRadial.x * vRadial.y;
        a = mod(a, 6.2831853);
        if (a > vShape.w * 6.2831853) discard;
    }
    if (mode == 1) {
        // Text: the atlas holds distance fields; 0.5 is the glyph's outline.
        float d = texture(uTexture, vUv).r;
        float w = max(fwidth(d), 0.0001) * 0.7;
        float a = smoothstep(0.5 - w, 0.5 + w, d);
        fragColor = vec4(vColor.rgb, vColor.a * a);
        return;
    }
    vec4 fill = vColor;
    if (mode == 2) fill *= texture(uTexture, vUv);
    float radius = min(vShape.x, min(vHalfSize.x, vHalfSize.y));
    float d = roundedBox(vLocal, vHalfSize, radius);
    float coverage = clamp(0.5 - d, 0.0, 1.0);
    if (coverage <= 0.0) discard;
    if (vShape.y > 0.0) {
        float inner = clamp(-d - vShape.y + 0.5, 0.0, 1.0);
        fill = mix(vEdgeColor, fill, inner);
    }
    fragColor = vec4(fill.rgb, fill.a * coverage);
}
)";

// Returns 0 on failure, with the driver's log in `error` and the shader object already deleted, so
// the caller has nothing to clean up.
GLuint compile(GLenum type, const char* source, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = fmt::format("shader compile failed: {}", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Returns 0 with the reason in `error` when either shader or the link fails. The fragment shader
// is not compiled after a failed vertex shader, so the first message is the one kept.
GLuint link(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragment, error) : 0;
    if (!vs || !fs) {
        if (vs) {
            glDeleteShader(vs);
        }
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it together with the program. No shader
    // names have to be kept for destroy().
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = fmt::format("shader link failed: {}", log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

// `version` tells whether the pixels are current. The size and channel count tell whether the
// existing storage can be overwritten or has to be allocated anew.
struct GpuTexture {
    GLuint name = 0;
    uint64_t version = 0;
    int width = 0, height = 0, channels = 0;
};

// Copied byte for byte into the instance buffer: 33 floats per shape. The attribute pointers in
// setInstanceAttributes() and locations 2 to 10 of the mesh vertex shader describe this layout, so
// all three change together.
struct Instance {
    Mat4 model;
    Vec4 color;
    glm::vec3 normal[3]; // columns of the inverse-transpose, so scaled shapes keep true normals
    Vec4 effect;         // rim light × its strength, and the hit flash
};

// Uploaded as it stands; init() describes its fields to GL by offset. `round` is 1 for particles
// and 0 for lines, and selects the falloff in the fragment shader.
struct SpriteVertex {
    Vec3 position;
    Vec2 uv;
    Vec4 color;
    float round;
};

// Colour and depth are renderbuffers, not textures: the picture is only copied or read back, never
// sampled by a shader.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
};

// Repacks the four channels unchanged; no gamma curve is applied.
Vec4 linear(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

} // namespace

struct GLRenderer::Impl {
    Settings settings;
    GLuint meshProgram = 0, shadowProgram = 0, spriteProgram = 0, uiProgram = 0;
    // Keyed by address: a mesh has to stay alive, in place and unchanged once it has been drawn,
    // because an entry is not refreshed before destroy().
    std::unordered_map<const MeshData*, GpuMesh> meshes;
    // Keyed by the texture's id, and checked against its version on each use.
    std::unordered_map<uint64_t, GpuTexture> textures;
    GLuint instanceBuffer = 0;
    GLuint spriteVao = 0, spriteVbo = 0;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    GLuint whiteTexture = 0;
    GLuint shadowFbo = 0, shadowDepth = 0;
    Target multisample, resolved;
    // The size of the current targets and the sample count in use, which can be lower than the one
    // in `settings`. `samples` drops to 0 for good when a multisampled target cannot be made.
    int width = 0, height = 0, samples = 0;
    // False from a change of size until the next finished render, which keeps readPixels() from
    // returning a buffer nobody has drawn into.
    bool hasPicture = false;
    bool shadowsThisFrame = false;

    // Per-frame scratch, kept to avoid allocations.
    std::vector<Instance> instances;
    std::vector<std::pair<const MeshData*, std::pair<size_t, size_t>>> groups; // mesh → [first, count)
    // Indices into the frame's meshes in drawing order. The k-th entry belongs to the k-th element
    // of `instances`; the batching loop in drawMeshes() depends on that.
    std::vector<size_t> order;
    std::vector<SpriteVertex> sprites;

    // Uniform locations.
    GLint mViewProjection = -1, mLightViewProjection = -1, mSunDirection = -1, mSunColor = -1, mAmbient = -1,
          mCameraPosition = -1, mFogColor = -1, mFogStart = -1, mFogEnd = -1, mUnlit = -1, mShadows = -1,
          mShadowMap = -1;
    // The first letter names the program: m for meshes, s for the shadow pass, p for sprites. GL
    // ignores a write to location −1, so a uniform the driver has dropped does no harm.
    GLint sLightViewProjection = -1;
    GLint pViewProjection = -1;
    GLint uScreen = -1, uTexture = -1;

    bool init(std::string& error);
    void destroy();
    GpuMesh& gpuMesh(const MeshData& mesh);
    GLuint texture(const TextureData& t);
    void ensureTargets(int w, int h);
    void destroyTarget(Target& t);
    void setInstanceAttributes(size_t firstInstance);
    int drawMeshes(const RenderFrame& frame, const Mat4& viewProjection, const Mat4& lightViewProjection,
                   bool shadowPass);
    int drawSprites(const RenderFrame& frame, const Mat4& viewProjection);
    int drawUi(const RenderFrame& frame);
};

// Builds everything that does not depend on the frame or its size. False, with the reason in
// `error`, makes the renderer skip all later drawing. The settings for software rasterisers have
// to be adjusted before the shadow map is allocated and the sample count is chosen.
bool GLRenderer::Impl::init(std::string& error) {
    // epoxy gives the version as major × 10 + minor, so 3.3 is 33 and 4.6 is 46.
    if (epoxy_gl_version() < 33) {
        error = fmt::format("the context offers OpenGL {}.{}, 3.3 is needed", epoxy_gl_version() / 10,
                            epoxy_gl_version() % 10);
        return false;
    }
    meshProgram = link(kMeshVertex, kMeshFragment, error);
    // Each program is linked only if the one before it succeeded. A nonzero uiProgram therefore
    // means all four exist, and `error` holds the first failure.
    shadowProgram = meshProgram ? link(kShadowVertex, kShadowFragment, error) : 0;
    spriteProgram = shadowProgram ? link(kSpriteVertex, kSpriteFragment, error) : 0;
    uiProgram = spriteProgram ? link(kUiVertex, kUiFragment, error) : 0;
    if (!uiProgram) {
        return false;
    }
    mViewProjection = glGetUniformLocation(meshProgram, "uViewProjection");
    mLightViewProjection = glGetUniformLocation(meshProgram, "uLightViewProjection");
    mSunDirection = glGetUniformLocation(meshProgram, "uSunDirection");
    mSunColor = glGetUniformLocation(meshProgram, "uSunColor");
    mAmbient = glGetUniformLocation(meshProgram, "uAmbient");
    mCameraPosition = glGetUniformLocation(meshProgram, "uCameraPosition");
    mFogColor = glGetUniformLocation(meshProgram, "uFogColor");
    mFogStart = glGetUniformLocation(meshProgram, "uFogStart");
    mFogEnd = glGetUniformLocation(meshProgram, "uFogEnd");
    mUnlit = glGetUniformLocation(meshProgram, "uUnlit");
    mShadows = glGetUniformLocation(meshProgram, "uShadows");
    mShadowMap = glGetUniformLocation(meshProgram, "uShadowMap");
    sLightViewProjection = glGetUniformLocation(shadowProgram, "uLightViewProjection");
    pViewProjection = glGetUniformLocation(spriteProgram, "uViewProjection");
    uScreen = glGetUniformLocation(uiProgram, "uScreen");
    uTexture = glGetUniformLocation(uiProgram, "uTexture");

    glGenBuffers(1, &instanceBuffer);

    glGenVertexArrays(1, &spriteVao);
    glGenBuffers(1, &spriteVbo);
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
    glEnableVertexAttribArray(0);
    // The pointer call records the buffer bound at that moment in the vertex array. Later frames
    // refill the same buffer, so this layout is set just once.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, round)));

    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiVbo);
    glGenBuffers(1, &uiIbo);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    // The index buffer binding is part of the vertex array's state, so it has to be made while
    // uiVao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
    const auto uiStride = static_cast<GLsizei>(sizeof(UiVertex));
    auto attr = [&](GLuint index, GLint size, GLenum type, GLboolean norm, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, type, norm, uiStride, reinterpret_cast<void*>(offset));
    };
    attr(0, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, position));
    attr(1, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, uv));
    attr(2, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, local));
    attr(3, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, halfSize));
    // Colours come as four bytes and are normalised: 255 reaches the shader as 1.0 and 51 as 0.2.
    attr(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(UiVertex, color));
    attr(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(UiVertex, edgeColor));
    attr(6, 4, GL_FLOAT, GL_FALSE, offsetof(UiVertex, shape));
    attr(7, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, radial));
    glBindVertexArray(0);

    const uint32_t white = 0xFFFFFFFFu;
    // One white texel for interface commands without a texture. Multiplying by it changes nothing,
    // and it also replaces images whose pixel data is too short.
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    // GL's default minifying filter expects mipmaps; without this line a texture with a single
    // level would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // A software rasteriser (a machine without a GPU, CI) pays for every sample and shadow texel on
    // the CPU: draw without multisampling and with a smaller shadow map there.
    const auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string device = rendererName ? rendererName : "";
    if (device.find("llvmpipe") != std::string::npos || device.find("softpipe") != std::string::npos ||
        device.find("SwiftShader") != std::string::npos) {
        settings.msaaSamples = 0;
        settings.shadowMapSize = std::min(settings.shadowMapSize, 1024);
        logDebug("renderer: software rasteriser ({}); multisampling off, {} px shadow map", device,
                 settings.shadowMapSize);
    }
    glGenFramebuffers(1, &shadowFbo);
    glGenTextures(1, &shadowDepth);
    glBindTexture(GL_TEXTURE_2D, shadowDepth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, settings.shadowMapSize, settings.shadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A sampler2DShadow needs comparison mode. Each lookup then yields 1 where the point's depth
    // is at most the stored one, so lit, and 0 behind it; linear filtering may blend neighbouring
    // results.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth, 0);
    // With depth as the only attachment there is no colour buffer to draw to or read from, and a
    // 3.3 framebuffer that still names one counts as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = fmt::format("the shadow buffer is incomplete (status 0x{:x})", status);
        return false;
    }
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Asking for 8 samples where the driver offers 4 gives 4; a negative setting gives 0. Values
    // of 0 and 1 both mean drawing straight into the resolved target.
    samples = std::clamp(settings.msaaSamples, 0, std::max(0, static_cast<int>(maxSamples)));
    // GL keeps an error flag until it is read, so this one query catches a failure in any of the
    // calls above.
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = fmt::format("OpenGL error 0x{:x} while setting up", e);
        return false;
    }
    return true;
}

void GLRenderer::Impl::destroyTarget(Target& t) {
    if (t.fbo) {
        glDeleteFramebuffers(1, &t.fbo);
    }
    if (t.color) {
        glDeleteRenderbuffers(1, &t.color);
    }
    if (t.depth) {
        glDeleteRenderbuffers(1, &t.depth);
    }
    // Clearing the names keeps a second call from deleting them again, and a zero `fbo` is how the
    // other methods see that a target does not exist.
    t = {};
}

// Deletes the GL objects behind both caches, the targets and the fixed buffers. GL ignores the
// name 0 in its delete calls for buffers, textures and arrays, so these need no test of their own.
void GLRenderer::Impl::destroy() {
    for (auto& [_, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    meshes.clear();
    for (auto& [_, t] : textures) {
        glDeleteTextures(1, &t.name);
    }
    textures.clear();
    destroyTarget(multisample);
    destroyTarget(resolved);
    const GLuint buffers[] = {instanceBuffer, spriteVbo, uiVbo, uiIbo};
    glDeleteBuffers(4, buffers);
    const GLuint arrays[] = {spriteVao, uiVao};
    glDeleteVertexArrays(2, arrays);
    glDeleteTextures(1, &whiteTexture);
    glDeleteTextures(1, &shadowDepth);
    glDeleteFramebuffers(1, &shadowFbo);
    for (GLuint p : {meshProgram, shadowProgram, spriteProgram, uiProgram}) {
        if (p) {
            glDeleteProgram(p);
        }
    }
}

// Uploads a mesh on its first draw and returns the same entry afterwards. The vertex array records
// the layout of positions and normals and the index buffer; the per-instance pointers are left to
// setInstanceAttributes(), which has to run before each draw.
GpuMesh& GLRenderer::Impl::gpuMesh(const MeshData& mesh) {
    auto [it, added] = meshes.try_emplace(&mesh);
    GpuMesh& g = it->second;
    if (!added) {
        return g;
    }
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    for (GLuint i = 2; i <= 10; ++i) {
        glEnableVertexAttribArray(i);
        // A divisor of 1 advances these attributes once per instance instead of once per vertex.
        // The model matrix takes locations 2 to 5, one per column, followed by the colour, three
        // normal columns and the effect.
        glVertexAttribDivisor(i, 1);
    }
    // Unbound so that a later index buffer binding cannot replace the one recorded for this mesh.
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(mesh.indices.size());
    return g;
}

// Returns a GL texture holding the current pixels and uploads only when the version has moved on.
// This is how glyphs added to a font atlas reach the screen: the changed version sends the whole
// atlas again. Leaves some texture bound, so callers bind the returned name themselves.
GLuint GLRenderer::Impl::texture(const TextureData& t) {
    GpuTexture& g = textures[t.id];
    if (g.name && g.version == t.version) {
        return g.name;
    }
    if (!g.name) {
        glGenTextures(1, &g.name);
    }
    glBindTexture(GL_TEXTURE_2D, g.name);
    // GL assumes rows padded to 4 bytes. In a single-channel image 5 pixels wide, it would read
    // each row after the first from the wrong place.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool single = t.channels == 1;
    // One byte per pixel for a single channel, otherwise four: a 10 × 10 colour image needs 400
    // bytes. GL reads that many without knowing the vector's length, so shorter data must not get
    // past this point.
    if (t.pixels.size() < static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * (single ? 1u : 4u)) {
        logError("renderer: texture {} has fewer pixels than its {} × {} size; drawn blank", t.id, t.width,
                 t.height);
        return whiteTexture;
    }
    // With the same size and format the storage is reused and just its contents are replaced. A
    // new entry has size 0 × 0 and so takes the allocating branch.
    if (g.width == t.width && g.height == t.height && g.channels == t.channels) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width, t.height, single ? GL_RED : GL_RGBA,
                        GL_UNSIGNED_BYTE, t.pixels.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, single ? GL_R8 : GL_RGBA8, t.width, t.height, 0,
                     single ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, t.pixels.data());
    }
    const GLint filter = t.smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g.version = t.version;
    g.width = t.width;
    g.height = t.height;
    g.channels = t.channels;
    return g.name;
}

// Makes the offscreen targets match the frame and returns at once while the size stays the same. A
// change drops both targets and the finished picture with them.
void GLRenderer::Impl::ensureTargets(int w, int h) {
    if (w == width && h == height && resolved.fbo) {
        return;
    }
    destroyTarget(multisample);
    destroyTarget(resolved);
    width = w;
    height = h;
    hasPicture = false;
    auto make = [&](Target& t, int s) {
        glGenFramebuffers(1, &t.fbo);
        glGenRenderbuffers(1, &t.color);
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    };
    // Zero samples makes an ordinary single-sample buffer. This target exists in either mode,
    // because the window copy and readPixels() both read from it.
    make(resolved, 0);
    if (samples > 1) {
        make(multisample, samples);
        // Tests the multisampled target, which make() has left bound. On failure it is deleted and
        // `samples` set to 0, so render() uses the resolved target and later resizes do not try
        // again.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            logWarning("renderer: {}x multisampling is not available at {} × {}; drawing without it", samples,
                       w, h);
            destroyTarget(multisample);
            samples = 0;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Points the instance attributes of the bound vertex array at `firstInstance`. OpenGL 3.3 has no
// draw call with a base instance, so each batch moves the pointers instead: a batch starting at
// instance 3 begins 3 × sizeof(Instance) bytes into the buffer. The mesh's vertex array must
// already be bound, since it stores these pointers.
void GLRenderer::Impl::setInstanceAttributes(size_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const size_t base = firstInstance * sizeof(Instance);
    for (GLuint i = 0; i < 4; ++i) {
        glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offsetof(Instance, model) + i * sizeof(Vec4)));
    }
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, color)));
    for (GLuint i = 0; i < 3; ++i) {
        glVertexAttribPointer(
            7 + i, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
            reinterpret_cast<void*>(base + offsetof(Instance, normal) + i * sizeof(glm::vec3)));
    }
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, effect)));
}

// Filters and sorts the frame's meshes, uploads one instance for each that remains, then draws
// neighbours with equal state together. Serves both the shadow pass and the picture, and returns
// the number of draw calls. In the shadow pass `viewProjection` is not used.
int GLRenderer::Impl::drawMeshes(const RenderFrame& frame, const Mat4& viewProjection,
                                 const Mat4& lightViewProjection, bool shadowPass) {
    // Opaque shapes go instanced, one draw per mesh and shading; see-through ones one by one, far first.
    instances.clear();
    groups.clear();
    order.clear();
    for (size_t i = 0; i < frame.meshes.size(); ++i) {
        const MeshDraw& d = frame.meshes[i];
        // The shadow pass leaves out see-through shapes, since a depth map can only block light
        // fully. Dropping null meshes here lets the later loops dereference without a test.
        if (!d.mesh || d.mesh->indices.empty() || (shadowPass && (!d.castShadows || d.color.a < 0.999f))) {
            continue;
        }
        order.push_back(i);
    }
    auto transparent = [&](size_t i) { return !shadowPass && frame.meshes[i].color.a < 0.999f; };
    // Opaque shapes come first, so that see-through ones blend over a finished background. In the
    // shadow pass the filter above has left only opaque ones, and the second part is empty.
    auto opaqueEnd =
        std::stable_partition(order.begin(), order.end(), [&](size_t i) { return !transparent(i); });
    // Brings equal shading and mesh side by side, which the batching below needs. std::less gives
    // unrelated pointers a defined order, where a plain `<` would not.
    std::stable_sort(order.begin(), opaqueEnd, [&](size_t a, size_t b) {
        const MeshDraw& x = frame.meshes[a];
        const MeshDraw& y = frame.meshes[b];
        return x.shading != y.shading ? x.shading < y.shading : std::less<const MeshData*>()(x.mesh, y.mesh);
    });
    const Vec3 eye = frame.camera.position;
    // Blending depends on order, so the farthest shape goes first. The distance is taken to the
    // object's origin, the fourth column of its model matrix, not to its nearest surface.
    std::sort(opaqueEnd, order.end(), [&](size_t a, size_t b) {
        const float da = glm::distance(Vec3(frame.meshes[a].model[3]), eye);
        const float db = glm::distance(Vec3(frame.meshes[b].model[3]), eye);
        return da > db;
    });
    for (size_t i : order) {
        const MeshDraw& d = frame.meshes[i];
        // The rim's alpha is its strength and is multiplied in here: red 0.8 at strength 0.5 is
        // sent as 0.4. The shader then needs only three channels and keeps the fourth for the
        // flash.
        const float rim = std::clamp(d.rim.a, 0.0f, 1.0f);
        Instance in{d.model,
                    linear(d.color),
                    {},
                    {d.rim.r * rim, d.rim.g * rim, d.rim.b * rim, std::clamp(d.flash, 0.0f, 1.0f)}};
        // The shadow shader does not read normals, so that pass saves one matrix inverse per
        // shape.
        if (!shadowPass) {
            const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(d.model)));
            in.normal[0] = n[0];
            in.normal[1] = n[1];
            in.normal[2] = n[2];
        }
        instances.push_back(in);
    }
    if (instances.empty()) {
        return 0;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // Allocating without data first lets the driver hand out fresh memory while draws from the
    // shadow pass may still read the old contents; writing into the same storage could make it
    // wait.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                    instances.data());

    const GLuint program = shadowPass ? shadowProgram : meshProgram;
    glUseProgram(program);
    if (shadowPass) {
        glUniformMatrix4fv(sLightViewProjection, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    } else {
        glUniformMatrix4fv(mViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniformMatrix4fv(mLightViewProjection, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
        const SunLight& l = frame.light;
        // Normalising a zero vector would give NaN. The fallback of straight down is the same one
        // render() uses, so shading and shadows agree on where the sun is.
        const Vec3 dir = glm::length(l.direction) > 0 ? glm::normalize(l.direction) : Vec3(0, -1, 0);
        glUniform3fv(mSunDirection, 1, glm::value_ptr(dir));
        const Vec3 sun = Vec3(l.color.r, l.color.g, l.color.b) * l.intensity;
        glUniform3fv(mSunColor, 1, glm::value_ptr(sun));
        const Vec3 ambient = Vec3(l.ambient.r, l.ambient.g, l.ambient.b) * l.ambientIntensity;
        glUniform3fv(mAmbient, 1, glm::value_ptr(ambient));
        glUniform3fv(mCameraPosition, 1, glm::value_ptr(frame.camera.position));
        const Color& fog = frame.camera.clearColor;
        glUniform3f(mFogColor, fog.r, fog.g, fog.b);
        // Fog begins at 35% of the far distance: with a far plane at 1000, from 350 on. It blends
        // toward the clear colour, so distant shapes move toward the background instead of ending
        // sharply.
        glUniform1f(mFogStart, frame.camera.farClip * 0.35f);
        glUniform1f(mFogEnd, frame.camera.farClip);
        glUniform1i(mShadows, shadowsThisFrame ? 1 : 0);
        // The shadow map stays bound even when shadows are off; uShadows = 0 then keeps the shader
        // from sampling it.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, shadowDepth);
        glUniform1i(mShadowMap, 0);
    }

    int calls = 0;
    const size_t opaqueCount = static_cast<size_t>(opaqueEnd - order.begin());
    size_t first = 0;
    while (first < instances.size()) {
        const MeshDraw& d = frame.meshes[order[first]];
        size_t last = first + 1;
        // Extends a batch over equal neighbours, among opaque shapes only. Opaque A, A, B followed
        // by see-through C, C makes four draws: both A at once, B, then each C alone, which keeps
        // the far-to-near order.
        if (first < opaqueCount) {
            while (last < opaqueCount && frame.meshes[order[last]].mesh == d.mesh &&
                   frame.meshes[order[last]].shading == d.shading) {
                ++last;
            }
        }
        if (first >= opaqueCount && !shadowPass) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // See-through shapes are still tested against the depth buffer but do not write to it,
            // so they cannot hide what is drawn after them.
            glDepthMask(GL_FALSE);
        }
        // gpuMesh() may change the bound vertex array and array buffer while uploading, so it has
        // to come before the two calls below.
        GpuMesh& g = gpuMesh(*d.mesh);
        glBindVertexArray(g.vao);
        setInstanceAttributes(first);
        if (!shadowPass) {
            glUniform1i(mUnlit, d.shading == Shading::Unlit ? 1 : 0);
        }
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(last - first));
        ++calls;
        first = last;
    }
    // Depth writes must be back on before the next frame: glClear leaves the depth buffer
    // untouched while they are masked.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    return calls;
}

// Builds camera-facing quads for lines and particles and draws them in at most two calls. It
// relies on the depth test that render() has enabled, so meshes in front hide them.
int GLRenderer::Impl::drawSprites(const RenderFrame& frame, const Mat4& viewProjection) {
    if (frame.lines.empty() && frame.particles.empty()) {
        return 0;
    }
    sprites.clear();
    const Vec3 eye = frame.camera.position;
    // In this left-handed world up × forward points right: (0, 1, 0) × (0, 0, 1) = (1, 0, 0). The
    // opposite order would mirror the particles.
    const Vec3 camRight = glm::normalize(glm::cross(frame.camera.up, frame.camera.forward));
    const Vec3 camUp = frame.camera.up;
    auto quad = [&](const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec4& ca,
                    const Vec4& cb, float round) {
        // a–b along one edge, d–c along the other; uv spans −1..1.
        const SpriteVertex va{a, {-1, -1}, ca, round}, vb{b, {1, -1}, cb, round}, vc{c, {1, 1}, cb, round},
            vd{d, {-1, 1}, ca, round};
        // Two triangles, a b c and a c d, without an index buffer. The first colour belongs to a
        // and d and the second to b and c, so a line's gradient runs along its length.
        sprites.insert(sprites.end(), {va, vb, vc, va, vc, vd});
    };
    for (const LineDraw& l : frame.lines) {
        const Vec3 along = l.end - l.start;
        // A line without length has no direction from which to derive its width.
        if (glm::length(along) < 1e-6f) {
            continue;
        }
        // The width runs across both the line and the direction to the eye, which turns the flat
        // side toward the viewer. For a line pointing straight at the eye this product vanishes,
        // and the camera's right is used instead.
        Vec3 side = glm::cross(along, eye - (l.start + l.end) * 0.5f);
        if (glm::length(side) < 1e-6f) {
            side = camRight;
        }
        side = glm::normalize(side);
        const Vec3 s0 = side * (l.startWidth * 0.5f), s1 = side * (l.endWidth * 0.5f);
        quad(l.start - s0, l.end - s1, l.end + s1, l.start + s0, linear(l.startColor), linear(l.endColor), 0);
    }
    size_t additiveFirst = 0;
    // Alpha-blended particles are collected first and additive ones second, behind the lines, so
    // one buffer splits into two ranges. Two lines, three alpha particles and one additive make 12
    // + 18 = 30 vertices, then 6 starting at index 30. Within a range the frame's order is kept;
    // nothing is sorted by depth.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            additiveFirst = sprites.size();
        }
        const ParticleBlend blend = pass == 0 ? ParticleBlend::Alpha : ParticleBlend::Additive;
        for (const ParticleDraw& p : frame.particles) {
            if (p.blend != blend) {
                continue;
            }
            const Vec3 r = camRight * (p.size * 0.5f), u = camUp * (p.size * 0.5f);
            const Vec4 c = linear(p.color);
            quad(p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u, c, c, 1);
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sprites.size() * sizeof(SpriteVertex)),
                 sprites.data(), GL_STREAM_DRAW);
    glUseProgram(spriteProgram);
    glUniformMatrix4fv(pViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glBindVertexArray(spriteVao);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // Which way a quad winds depends on where the eye is, so culling could remove visible ones.
    glDisable(GL_CULL_FACE);
    int calls = 0;
    if (additiveFirst > 0) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(additiveFirst));
        ++calls;
    }
    if (sprites.size() > additiveFirst) {
        // Adds the colour, weighted by its alpha, on top of what is there. Overlaps only get
        // brighter, so the order among additive particles does not affect the picture.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(additiveFirst),
                     static_cast<GLsizei>(sprites.size() - additiveFirst));
        ++calls;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    return calls;
}

// Draws the interface commands strictly in list order, so later ones cover earlier ones; depth
// plays no part. All vertices and indices are uploaded once, and each command draws its own slice
// of the indices. Returns the number of commands drawn.
int GLRenderer::Impl::drawUi(const RenderFrame& frame) {
    const UiDrawList& ui = frame.ui;
    if (ui.empty()) {
        return 0;
    }
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.vertices.size() * sizeof(UiVertex)),
                 ui.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.indices.size() * sizeof(uint32_t)),
                 ui.indices.data(), GL_STREAM_DRAW);
    glUseProgram(uiProgram);
    glUniform2f(uScreen, static_cast<float>(frame.width), static_cast<float>(frame.height));
    glUniform1i(uTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour blends as usual, but alpha uses a source factor of 1 so that an opaque background
    // stays opaque: alpha 0.5 over 1 gives 0.5 + 0.5 = 1. With the colour factors it would be 0.25
    // + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    int calls = 0;
    for (const UiCommand& c : ui.commands) {
        if (c.indexCount == 0) {
            continue;
        }
        if (c.scissor) {
            if (c.clipW <= 0 || c.clipH <= 0) {
                continue; // masked away entirely
            }
            glEnable(GL_SCISSOR_TEST);
            // glScissor takes pixels from the bottom left, and a negative width or height is a GL
            // error; the test above keeps such sizes out.
            glScissor(c.clipX, c.clipY, c.clipW, c.clipH);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, c.texture ? texture(*c.texture) : whiteTexture);
        // With a bound index buffer the last argument is a byte offset: firstIndex 6 starts at
        // byte 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(c.firstIndex) * sizeof(uint32_t)));
        ++calls;
    }
    // The scissor also limits clears and framebuffer copies, so leaving it on would cut both the
    // copy to the window and the next frame's clear.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    return calls;
}

GLRenderer::GLRenderer() : GLRenderer(Settings{}) {}

// Expects a current GL context. A failure does not throw: m_ok stays false and m_error holds the
// reason, after which render() does nothing and readPixels() returns an empty picture.
GLRenderer::GLRenderer(Settings settings) : m_impl(std::make_unique<Impl>()) {
    m_impl->settings = settings;
    m_ok = m_impl->init(m_error);
}

// The context the objects were made in still has to be current here, so the renderer must go
// before the window.
GLRenderer::~GLRenderer() {
    m_impl->destroy();
}

void GLRenderer::finish() {
    glFinish();
}

// Draws the whole frame offscreen and copies it to the window's framebuffer, without swapping;
// showing it is left to the caller. Each stage sets the depth, culling and viewport state it
// needs, because the stage before it may have changed them.
void GLRenderer::render(const RenderFrame& frame) {
    if (!m_ok) {
        return;
    }
    Impl& r = *m_impl;
    // A frame can come with size 0, and GL cannot render to targets without pixels, so each side
    // is at least 1.
    const int w = std::max(1, frame.width), h = std::max(1, frame.height);
    r.ensureTargets(w, h);

    // The sun's shadow covers a square around the point the camera looks at.
    Mat4 lightViewProjection{1};
    // Without a camera there is no point to centre the shadow map on. If any condition fails, the
    // pass is skipped and the mesh shader treats all points as lit.
    const bool shadows = frame.hasCamera && frame.light.shadows && !frame.meshes.empty();
    int calls = 0;
    if (shadows) {
        const Vec3 dir =
            glm::length(frame.light.direction) > 0 ? glm::normalize(frame.light.direction) : Vec3(0, -1, 0);
        const float range = r.settings.shadowRange;
        Vec3 focus = frame.camera.position + frame.camera.forward * (range * 0.6f);
        // Snap to shadow texels so the edges do not crawl while the camera glides.
        const float texel = 2.0f * range / static_cast<float>(r.settings.shadowMapSize);
        // With a range of 20 and a map of 2048 texels, one texel spans 40 / 2048, about 0.02
        // units, and the focus moves in steps of that size.
        focus = glm::floor(focus / texel) * texel;
        // lookAt needs an up vector that is not parallel to the view. For a sun almost straight
        // above or below, +y would be, so +z is used.
        const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        // The light's eye stands three ranges back from the focus and the far plane lies at six,
        // so the focus sits about midway in depth and tall shapes toward the sun still cast their
        // shadow.
        const Mat4 lightView = glm::lookAt(focus - dir * (range * 3.0f), focus, up);
        const Mat4 lightProjection = glm::ortho(-range, range, -range, range, 0.1f, range * 6.0f);
        lightViewProjection = lightProjection * lightView;
        glBindFramebuffer(GL_FRAMEBUFFER, r.shadowFbo);
        glViewport(0, 0, r.settings.shadowMapSize, r.settings.shadowMapSize);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Both sides of each triangle write depth, so thin or open shapes cast a shadow whichever
        // side faces the sun.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depths slightly away from the light. Together with the bias in the
        // mesh shader this keeps lit surfaces from speckling themselves with shadow.
        glPolygonOffset(1.5f, 3.0f);
        calls += r.drawMeshes(frame, {}, lightViewProjection, true);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // Without multisampling the frame goes straight into the resolved target, and the first copy
    // below is skipped.
    const Target& target = r.multisample.fbo ? r.multisample : r.resolved;
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glViewport(0, 0, w, h);
    const Color& clear = frame.camera.clearColor;
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    // Has to precede the clear, which respects the depth mask.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // A frame without a camera still gets its clear colour and interface, which suits screens made
    // of interface only.
    if (frame.hasCamera) {
        const Mat4 viewProjection = frame.camera.projection * frame.camera.view;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        // The world is left-handed (z forward) and the view flips it into GL's eye space, which
        // mirrors winding: outward faces arrive clockwise.
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        // Set before the picture pass, since drawMeshes() reads it to tell the shader whether this
        // frame's map is valid.
        r.shadowsThisFrame = shadows;
        calls += r.drawMeshes(frame, viewProjection, lightViewProjection, false);
        glDisable(GL_CULL_FACE);
        calls += r.drawSprites(frame, viewProjection);
    }
    calls += r.drawUi(frame);

    if (r.multisample.fbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, r.multisample.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, r.resolved.fbo);
        // Copying from a multisampled to a plain buffer averages the samples. GL requires equal
        // rectangles for this, so there is no scaling here.
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // The second copy leaves the resolved target intact, which lets readPixels() work even after
    // the window has swapped its buffers.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.resolved.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    r.hasPicture = true;

    ++m_stats.frames;
    // These counts are what the frame asked for, including meshes and commands that were skipped;
    // drawCalls counts what was sent to GL, the shadow pass included.
    m_stats.meshes = static_cast<int>(frame.meshes.size());
    m_stats.lines = static_cast<int>(frame.lines.size());
    m_stats.particles = static_cast<int>(frame.particles.size());
    m_stats.uiCommands = static_cast<int>(frame.ui.commands.size());
    m_stats.drawCalls = calls;
}

// Returns the last rendered picture as RGBA bytes, top row first, or an empty one before the first
// render and after a failed setup. It waits for the GPU to finish the picture, so it is costly to
// call each frame.
Pixels GLRenderer::readPixels() {
    Pixels out;
    if (!m_ok || !m_impl->hasPicture) {
        return out;
    }
    Impl& r = *m_impl;
    out.width = r.width;
    out.height = r.height;
    out.rgba.resize(static_cast<size_t>(r.width) * static_cast<size_t>(r.height) * 4);
    // Reads the resolved target because glReadPixels does not accept a multisampled framebuffer.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.resolved.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run bottom-up; pictures run top-down.
    const size_t row = static_cast<size_t>(r.width) * 4;
    std::vector<uint8_t> line(row);
    // Swaps rows from the outside in and stops at the middle: with height 5, rows 0 and 4 and rows
    // 1 and 3 change places, and row 2 stays.
    for (int y = 0; y < r.height / 2; ++y) {
        uint8_t* a = out.rgba.data() + static_cast<size_t>(y) * row;
        uint8_t* b = out.rgba.data() + static_cast<size_t>(r.height - 1 - y) * row;
        std::copy(a, a + row, line.data());
        std::copy(b, b + row, a);
        std::copy(line.data(), line.data() + row, b);
    }
    for (size_t i = 3; i < out.rgba.size(); i += 4) {
        out.rgba[i] = 255; // the window is opaque
    }
    return out;
}

} // namespace engine
