/*
 * Fills a scene with fixed 3D shapes, effects and UI, so that drawing can be checked against known
 * positions and colours. buildRenderScene does the work in one pass: camera and light, then the
 * shapes through addShape, then the laser and sparks, then the canvas and its elements through
 * addUiElement. It returns a RenderScene holding pointers to the parts a caller may want to
 * inspect or change. The scene keeps the objects themselves, so the pointers are of use only as
 * long as that scene lives.
 */
#pragma once

#include "engine/app/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

#include <string>

namespace testing_support {

// A small battle-like set: floor, crates, a cover wall, the player and a robot as capsules, a laser
// line, hit sparks, and a UI panel with a title, a coin count, a health bar and an icon.
struct RenderScene {
    engine::Camera* camera = nullptr;
    engine::GameObject* crate = nullptr; // orange, left of centre
    engine::GameObject* panel = nullptr; // bottom panel
    engine::GameObject* title = nullptr; // white title text inside the panel
    engine::ParticleBurst* sparks = nullptr;
    engine::LineRenderer* laser = nullptr;

    // Colours are written as 0xRRGGBB: 0xFF6800 is red 255, green 104, blue 0. The builder uses
    // these same constants, so a comparison against them follows any change made here.
    static constexpr unsigned kBackground = 0x101828;
    static constexpr unsigned kCrate = 0xFF6800;
    static constexpr unsigned kPanel = 0x1D2939;
    static constexpr unsigned kText = 0xF2F4F7;
};

// The object is created without a parent, so the local position and scale given here are also its
// place and size in the world.
inline engine::GameObject* addShape(engine::Scene& scene, const char* name, engine::PrimitiveMesh mesh,
                                    const engine::Vec3& position, const engine::Vec3& scale, unsigned color) {
    engine::GameObject* go = scene.createObject(name);
    go->transform().setLocalPosition(position);
    go->transform().setLocalScale(scale);
    auto* r = go->addComponent<engine::MeshRenderer>();
    r->setMesh(mesh);
    r->material().setColor(engine::Color::fromHex(color));
    return go;
}

// Position and size are relative to the parent. Anchors and pivot stay as RectTransform sets them,
// so a caller that wants an element tied to an edge changes them afterwards.
inline engine::GameObject* addUiElement(engine::Scene& scene, const char* name, engine::Transform& parent,
                                        const engine::Vec2& size, const engine::Vec2& position) {
    engine::GameObject* go = scene.createObject(name, &parent);
    auto* r = go->addComponent<engine::RectTransform>();
    r->setSizeDelta(size);
    r->setAnchoredPosition(position);
    return go;
}

inline RenderScene buildRenderScene(engine::Scene& scene) {
    using namespace engine;
    RenderScene s;
    GameObject* cam = scene.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setLocalPosition({0, 7, -9});
    // Comes after the position, because the direction to the target depends on where the camera
    // stands.
    cam->transform().lookAt({0, 0.5f, 5});
    s.camera = cam->addComponent<Camera>();
    s.camera->fieldOfView = 55;
    s.camera->farClipPlane = 80;

    GameObject* sun = scene.createObject("Sun");
    sun->transform().setLocalEulerAngles({50, -30, 0});
    sun->addComponent<Light>();

    addShape(scene, "Floor", PrimitiveMesh::Plane, {0, 0, 5}, {1.6f, 1, 1.6f}, 0x3A4A5E);
    // Each box is centred at half its y scale, 0.6 for 1.2 and 0.75 for 1.5, which stands a unit
    // cube on the floor at height 0. Keep the two in step when resizing one.
    s.crate = addShape(scene, "Crate", PrimitiveMesh::Box, {-2.2f, 0.6f, 2}, {1.2f, 1.2f, 1.2f},
                       RenderScene::kCrate);
    addShape(scene, "Crate2", PrimitiveMesh::Box, {2.6f, 0.75f, 5}, {1.5f, 1.5f, 1.5f}, 0x8A9BB0);
    addShape(scene, "Wall", PrimitiveMesh::Box, {0, 0.6f, 8}, {6, 1.2f, 0.6f}, 0x5B6B7F);
    addShape(scene, "Player", PrimitiveMesh::Capsule, {0.3f, 1, 0.5f}, {0.8f, 1, 0.8f}, 0xF2A65A);
    addShape(scene, "Robot", PrimitiveMesh::Capsule, {1.2f, 1, 9.5f}, {0.9f, 1, 0.9f}, 0x9AA4B2);
    addShape(scene, "RobotEye", PrimitiveMesh::Sphere, {1.2f, 1.7f, 9.1f}, {0.35f, 0.35f, 0.35f}, 0x3DD6F5);
    addShape(scene, "Barrel", PrimitiveMesh::Cylinder, {-3.5f, 0.6f, 6.5f}, {0.9f, 0.6f, 0.9f}, 0x30A46C);

    GameObject* laser = scene.createObject("Laser");
    s.laser = laser->addComponent<LineRenderer>();
    // Starts exactly at the centre of RobotEye and ends at the player's x and z, at height 1.4.
    // Moving either shape means moving this end too.
    s.laser->setPositions({1.2f, 1.7f, 9.1f}, {0.3f, 1.4f, 0.5f});
    s.laser->setWidth(0.06f);

    GameObject* sparks = scene.createObject("Sparks");
    // Just off the upper front edge of Crate2, whose top is at 0.75 + 0.75 = 1.5 and whose front
    // is at 5 - 0.75 = 4.25.
    sparks->transform().setLocalPosition({2.6f, 1.6f, 4.2f});
    sparks->transform().lookAt({0, 3, 0});
    s.sparks = sparks->addComponent<ParticleBurst>();
    ParticleSettings::preset("HitSparks", s.sparks->settings);
    // Set after the preset has filled the settings, so that the count of 40 is the one that stays.
    s.sparks->settings.count = 40;
    s.sparks->stopAction = ParticleBurst::StopAction::None;

    GameObject* canvasObject = scene.createObject("Canvas");
    canvasObject->addComponent<CanvasScaler>();
    canvasObject->addComponent<Canvas>();
    s.panel = addUiElement(scene, "Panel", canvasObject->transform(), {640, 240}, {0, 40});
    {
        auto* r = s.panel->getComponent<RectTransform>();
        // Anchored and pivoted at the bottom centre, so the offset of 40 is the gap between the
        // canvas's lower edge and the panel's.
        r->setAnchors({0.5f, 0}, {0.5f, 0});
        r->setPivot({0.5f, 0});
        auto* img = s.panel->addComponent<Image>();
        img->sprite = "rounded";
        img->color = Color::fromHex(RenderScene::kPanel);
    }
    // Inside the panel the y offsets 70, 10 and -60 stack the title, the coin row and the health
    // bar from top to bottom.
    s.title = addUiElement(scene, "Title", s.panel->transform(), {600, 64}, {0, 70});
    {
        auto* t = s.title->addComponent<Text>();
        t->setText("STEEL COVER");
        t->fontSize = 48;
        t->bold = true;
        t->color = Color::fromHex(RenderScene::kText);
    }
    GameObject* coins = addUiElement(scene, "Coins", s.panel->transform(), {420, 40}, {40, 10});
    {
        auto* t = coins->addComponent<Text>();
        // The colour tag gives the amount the same yellow as the coin icon, while the rest of the
        // line keeps the text's own colour.
        t->setText("Coins <color=#FBF130>1,250</color>  Level 3");
        t->fontSize = 28;
        t->alignment = TextAnchor::MiddleLeft;
        t->color = Color::fromHex(0x98A2B3);
    }
    GameObject* coin = addUiElement(scene, "CoinIcon", s.panel->transform(), {44, 44}, {-240, 10});
    {
        auto* img = coin->addComponent<Image>();
        img->sprite = "glyph:coin";
        img->color = Color::fromHex(0xFBF130);
    }
    GameObject* barBack = addUiElement(scene, "HealthBack", s.panel->transform(), {560, 24}, {0, -60});
    {
        auto* img = barBack->addComponent<Image>();
        img->sprite = "rounded";
        img->cornerRadius = 12;
        img->color = Color::fromHex(0x344054);
    }
    // A child of the same size as its back, so the part that the fill of 0.75 leaves out shows the
    // dark bar behind it.
    GameObject* bar = addUiElement(scene, "Health", barBack->transform(), {560, 24}, {0, 0});
    {
        auto* img = bar->addComponent<Image>();
        img->cornerRadius = 12;
        img->type = Image::Type::Filled;
        img->fillAmount = 0.75f;
        img->color = Color::fromHex(0xE5484D);
    }
    GameObject* ring = addUiElement(scene, "Cooldown", canvasObject->transform(), {96, 96}, {260, 440});
    {
        auto* img = ring->addComponent<Image>();
        img->sprite = "circle";
        img->type = Image::Type::Filled;
        img->fillMethod = Image::FillMethod::Radial360;
        img->fillOrigin = 2;
        // 0.6 of a full turn is an arc of 216 degrees.
        img->fillAmount = 0.6f;
        img->color = Color::fromHex(0x3DD6F5);
    }
    // A row of icons along the top, as the home screen's buttons would show them.
    const char* icons[] = {"coin",  "star",  "heart", "lock", "shield",
                           "clock", "pause", "play",  "gear", "target"};
    // Ten icons 66 apart run from -297 to -297 + 9 * 66 = 297, which centres the row; at 56 wide
    // they leave gaps of 10. Adding an icon means working out a new start.
    float x = -297;
    for (const char* icon : icons) {
        GameObject* go = addUiElement(scene, icon, canvasObject->transform(), {56, 56}, {x, 0});
        auto* r = go->getComponent<RectTransform>();
        r->setAnchors({0.5f, 1}, {0.5f, 1});
        r->setPivot({0.5f, 1});
        // Replaces the y of 0 passed above: with anchor and pivot at the top centre, -60 puts the
        // icon's upper edge 60 below the canvas's.
        r->setAnchoredPosition({x, -60});
        auto* img = go->addComponent<Image>();
        img->sprite = std::string("glyph:") + icon;
        // Wrapped in a string so that the text is compared; two char pointers would compare by
        // address.
        img->color = Color::fromHex(std::string(icon) == "coin" ? 0xFBF130 : 0xF2F4F7);
        x += 66;
    }
    return s;
}

} // namespace testing_support
