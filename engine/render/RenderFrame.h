#pragma once

#include "engine/core/Math.h"
#include "engine/render/Material.h"

#include <cstdint>
#include <vector>

namespace engine {

struct MeshData;
struct TextureData;

// Everything one frame draws, collected from the scene by the RenderSystem and handed to a
// Renderer. Plain data, so tests and the headless run can look at it without any GPU.

struct CameraView {
    Mat4 view{1};       // world → eye (eye looks down −z)
    Mat4 projection{1}; // eye → clip
    Vec3 position{0};
    Vec3 forward{0, 0, 1};
    Vec3 up{0, 1, 0};
    float farClip = 1000;
    Color clearColor = Color::fromHex(0x101828);
};

struct SunLight {
    Vec3 direction = glm::normalize(Vec3(-0.4f, -1.0f, 0.55f)); // where the light travels
    Color color = Color::fromHex(0xFFF4E0);
    float intensity = 1.0f;
    Color ambient = Color::fromHex(0x5A6B85);
    float ambientIntensity = 1.0f;
    bool shadows = true;
};

struct MeshDraw {
    const MeshData* mesh = nullptr;
    Mat4 model{1};
    Color color;
    Shading shading = Shading::Lit;
    bool castShadows = true;
    // Light added along the silhouette (faces seen edge-on), scaled by its alpha; none when clear.
    Color rim{0, 0, 0, 0};
    // Share of plain white laid over the shape (a hit flash), 0 to 1.
    float flash = 0;
};

// A camera-facing ribbon between two points.
struct LineDraw {
    Vec3 start{0}, end{0};
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor, endColor;
};

enum class ParticleBlend { Alpha, Additive };

// A round, soft-edged sprite facing the camera.
struct ParticleDraw {
    Vec3 position{0};
    float size = 0.1f;
    Color color;
    ParticleBlend blend = ParticleBlend::Alpha;
};

// Screen-space 2D geometry in window pixels, origin at the bottom-left.
struct UiVertex {
    Vec2 position;
    Vec2 uv;        // texture coordinate (text and sprites)
    Vec2 local;     // pixel offset from the centre of the shape
    Vec2 halfSize;  // half the shape's size in pixels
    uint32_t color; // RGBA8, group opacity already applied
    uint32_t edgeColor;
    Vec4 shape;  // radius, edge width, mode (UiMode), radial fill amount (1 = whole)
    Vec2 radial; // start angle in radians (0 = up, clockwise), direction (+1 clockwise, −1 counter)
};

enum class UiMode { Shape = 0, Text = 1, Texture = 2 };

struct UiCommand {
    const TextureData* texture = nullptr; // null for plain shapes
    bool scissor = false;
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0; // pixels, bottom-left origin
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiCommand> commands;

    void clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
    bool empty() const { return indices.empty(); }
};

uint32_t packColor(const Color& c);

struct RenderFrame {
    int width = 720;
    int height = 1280;
    bool hasCamera = false;
    CameraView camera;
    SunLight light;
    std::vector<MeshDraw> meshes;
    std::vector<LineDraw> lines;
    std::vector<ParticleDraw> particles;
    UiDrawList ui;

    void clear() {
        hasCamera = false;
        camera = {};
        light = {};
        meshes.clear();
        lines.clear();
        particles.clear();
        ui.clear();
    }
};

} // namespace engine
