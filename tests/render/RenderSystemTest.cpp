/*
 * Follows scene objects into the RenderFrame that RenderSystem gathers, using a NullRenderer so
 * that no graphics context is needed. The pattern is to build objects, step the runtime once, then
 * read lastFrame(), because the frame reflects the scene as of that step. Objects come from helper
 * functions, from a complete test scene or from JSON templates, and the template tests also check
 * the components before the step.
 */
#include "support/RenderScene.h"
#include "support/TestRuntime.h"

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace engine;

namespace {

class RenderSystemTest : public ::testing::Test {
protected:
    // The system is handed the null renderer declared below; both rt and null are already
    // constructed when this body runs.
    RenderSystemTest() { system = &rt.scene().addSystem<RenderSystem>(null); }
    Runtime rt{testing_support::testOptions()};
    NullRenderer null;
    RenderSystem* system = nullptr;
};

TEST_F(RenderSystemTest, DrawsOnlyActiveEnabledThingsThroughTheNullRenderer) {
    GameObject* a =
        testing_support::addShape(rt.scene(), "A", PrimitiveMesh::Box, {0, 0, 0}, {1, 1, 1}, 0xFF0000);
    GameObject* parent = rt.scene().createObject("Parent");
    GameObject* child = rt.scene().createObject("Child", &parent->transform());
    child->transform().setLocalPosition({0, 2, 0});
    // The parent moves after the child was placed, so the world position has to combine both: (5,
    // 0, 0) + (0, 2, 0) = (5, 2, 0).
    parent->transform().setLocalPosition({5, 0, 0});
    child->addComponent<MeshRenderer>()->setMesh(PrimitiveMesh::Sphere);
    GameObject* off = testing_support::addShape(rt.scene(), "Off", PrimitiveMesh::Box, {}, {1, 1, 1}, 0);
    // Two separate ways to hide something: here the whole object is inactive, while for the next
    // one only its renderer is disabled.
    off->setActive(false);
    GameObject* disabled =
        testing_support::addShape(rt.scene(), "Disabled", PrimitiveMesh::Box, {}, {1, 1, 1}, 0);
    disabled->getComponent<MeshRenderer>()->setEnabled(false);

    rt.step();
    const RenderFrame& f = system->lastFrame();
    ASSERT_EQ(f.meshes.size(), 2u);
    // Compared by address: the frame points at the shared primitive data. Index 0 is the box, as
    // it was created before the child.
    EXPECT_EQ(f.meshes[0].mesh, &primitiveMeshData(PrimitiveMesh::Box));
    EXPECT_EQ(f.meshes[0].color, Color::fromHex(0xFF0000));
    EXPECT_EQ(f.meshes[1].mesh, &primitiveMeshData(PrimitiveMesh::Sphere));
    // glm matrices are stored by column, so column 3 of the model matrix holds the translation.
    EXPECT_NEAR(glm::distance(Vec3(f.meshes[1].model[3]), Vec3(5, 2, 0)), 0, 1e-5)
        << "world pose of the child";
    EXPECT_FALSE(f.hasCamera) << "no camera: only the background and the UI";
    EXPECT_EQ(null.stats().frames, 1u);
    EXPECT_EQ(null.stats().meshes, 2);

    a->setActive(false);
    rt.step();
    // lastFrame() is read again after the second step. Only the child's sphere is left.
    EXPECT_EQ(system->lastFrame().meshes.size(), 1u);
}

// A material's rim light and a renderer's hit flash reach the frame; the shared material is untouched.
TEST_F(RenderSystemTest, RimLightAndHitFlashReachTheFrame) {
    GameObject* plain =
        testing_support::addShape(rt.scene(), "Plain", PrimitiveMesh::Box, {}, {1, 1, 1}, 0x4B5568);
    GameObject* lit =
        testing_support::addShape(rt.scene(), "Lit", PrimitiveMesh::Box, {2, 0, 0}, {1, 1, 1}, 0x4B5568);
    auto* r = lit->getComponent<MeshRenderer>();
    // The rim belongs to the material, so it is set on the renderer's own copy, whereas the flash
    // is a field of the renderer itself.
    r->material().setColor("_RimColor", Color::fromHex(0x2E9BFF, 0.7f));
    r->flash = 0.85f;
    rt.step();
    const RenderFrame& f = system->lastFrame();
    ASSERT_EQ(f.meshes.size(), 2u);
    EXPECT_EQ(f.meshes[0].rim.a, 0.0f) << "no rim unless the material asks for one";
    EXPECT_EQ(f.meshes[0].flash, 0.0f);
    EXPECT_EQ(f.meshes[1].rim, Color::fromHex(0x2E9BFF, 0.7f));
    EXPECT_FLOAT_EQ(f.meshes[1].flash, 0.85f);
    (void)plain;
}

TEST_F(RenderSystemTest, TestSceneGathersCameraSunLinesParticlesAndUi) {
    // The counts below describe what this helper puts into the scene, so they have to change
    // together with it.
    testing_support::buildRenderScene(rt.scene());
    rt.step();
    const RenderFrame& f = system->lastFrame();
    EXPECT_TRUE(f.hasCamera);
    EXPECT_NEAR(glm::distance(f.camera.position, Vec3(0, 7, -9)), 0, 1e-5);
    EXPECT_EQ(f.camera.clearColor, Color::fromHex(0x101828));
    // The direction is read from the sun's own transform instead of being written out, so turning
    // the sun in the helper does not break the check.
    const Vec3 sunForward = rt.scene().find("Sun")->transform().forward();
    EXPECT_NEAR(glm::distance(f.light.direction, sunForward), 0, 1e-5) << "the sun shines along its forward";
    EXPECT_EQ(f.meshes.size(), 8u);
    ASSERT_EQ(f.lines.size(), 1u);
    EXPECT_EQ(f.lines[0].end, Vec3(0.3f, 1.4f, 0.5f));
    EXPECT_EQ(f.particles.size(), 40u);
    EXPECT_FALSE(f.ui.empty());
    EXPECT_LE(f.ui.commands.size(), 4u) << "shapes and text share batches";
}

TEST_F(RenderSystemTest, TemplatesBuildRenderComponentsByName) {
    // nlohmann::json turns a braced list into an object when each element is a pair that starts
    // with a string, and into an array otherwise. So components becomes an array of objects, and
    // positions an array of number triples. An extra or missing pair of braces changes the shape
    // without a compile error.
    const nlohmann::json tree = {
        {"name", "Prop"},
        {"components",
         {{{"type", "MeshRenderer"},
           {"mesh", "Cylinder"},
           {"material", {{"shader", "CustomShader/Unlit/Object"}, {"_Color", "#30A46C"}, {"_Glow", 0.5}}},
           {"castShadows", false}},
          {{"type", "LineRenderer"},
           {"positions", {{0, 0, 0}, {0, 3, 0}}},
           {"width", 0.2},
           {"color", "#E5484D"}},
          {{"type", "Light"}, {"intensity", 0.8}},
          {{"type", "Camera"}, {"fieldOfView", 40}, {"backgroundColor", "#000000"}}}}};
    Template tmpl("Prefabs/Test", tree);
    GameObject* go = tmpl.instantiate(rt.scene());
    ASSERT_NE(go, nullptr);
    auto* mr = go->getComponent<MeshRenderer>();
    ASSERT_NE(mr, nullptr);
    EXPECT_EQ(mr->mesh(), PrimitiveMesh::Cylinder);
    EXPECT_EQ(mr->sharedMaterial()->shading(), Shading::Unlit);
    EXPECT_FLOAT_EQ(mr->sharedMaterial()->getFloat("_Glow"), 0.5f);
    EXPECT_FALSE(mr->castShadows);
    auto* line = go->getComponent<LineRenderer>();
    ASSERT_NE(line, nullptr);
    // The template gives a single width and a single colour, so checking the end values shows that
    // they reach the far end of the line too.
    EXPECT_FLOAT_EQ(line->endWidth, 0.2f);
    EXPECT_EQ(line->endColor, Color::fromHex(0xE5484D));
    EXPECT_FLOAT_EQ(go->getComponent<Camera>()->fieldOfView, 40);
    rt.step();
    const RenderFrame& f = system->lastFrame();
    // The step carries the values on from the components into the frame: the unlit shading, the
    // camera's background and the light's intensity.
    ASSERT_EQ(f.meshes.size(), 1u);
    EXPECT_EQ(f.meshes[0].shading, Shading::Unlit);
    EXPECT_EQ(f.camera.clearColor, Color::fromHex(0x000000));
    EXPECT_FLOAT_EQ(f.light.intensity, 0.8f);
}

TEST_F(RenderSystemTest, BadRenderSettingsAreReportedAndStillDraw) {
    // Has to exist before instantiate(), because the messages are logged while the components are
    // being built.
    LogCapture log;
    const nlohmann::json tree = {{"name", "Broken"},
                                 {"components",
                                  {{{"type", "MeshRenderer"},
                                    {"mesh", "Teapot"},
                                    {"material", {{"shader", "Fancy/Water"}, {"_Color", "red"}}}},
                                   {{"type", "ParticleBurst"}, {"preset", "Fireworks"}}}}};
    // The Template is a temporary that is gone after this statement, so the new object has to
    // stand on its own.
    GameObject* go = Template("Prefabs/Broken", tree).instantiate(rt.scene());
    EXPECT_TRUE(log.contains(LogLevel::Error, "unknown mesh"));
    // An unknown shader is only a warning, while a bad mesh, colour or preset is an error. Each
    // has a fallback: the mesh becomes a box and the shading becomes lit.
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Fancy/Water"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "_Color"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Fireworks"));
    auto* mr = go->getComponent<MeshRenderer>();
    EXPECT_EQ(mr->mesh(), PrimitiveMesh::Box);
    EXPECT_EQ(mr->sharedMaterial()->shading(), Shading::Lit);
    rt.step();
    EXPECT_EQ(system->lastFrame().meshes.size(), 1u);
}

} // namespace
