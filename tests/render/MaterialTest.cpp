/*
 * Covers how materials are loaded from JSON files, shared between renderers and classified by
 * shader name and alpha. The loading test writes its own resource root first and then points the
 * Runtime at it, while the shader test needs no Runtime because it builds its materials directly.
 */
#include "support/TestRuntime.h"

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;

namespace {

TEST(MaterialTest, ResourceMaterialsAreSharedUntilARendererTakesItsOwn) {
    // Declared before the Runtime, so the folder outlives the runtime that reads from it.
    testing_support::TempDir root;
    std::filesystem::create_directories(root.path() / "Materials");
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before anything loads it.
    std::ofstream(root.path() / "Materials" / "Crate.json")
        << R"({"shader": "Standard", "_Color": "#8A9BB0"})";
    std::ofstream(root.path() / "Materials" / "Bad.json") << R"({"shader": )";
    RuntimeOptions o = testing_support::testOptions();
    o.roots = {root.path()};
    Runtime rt(o);

    auto a = Material::load(rt.resources(), "Materials/Crate");
    auto b = Material::load(rt.resources(), "Materials/Crate");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b) << "one material for every user of the file";
    EXPECT_EQ(a->color(), Color::fromHex(0x8A9BB0));

    GameObject* go = rt.scene().createObject("Crate");
    auto* first = go->addComponent<MeshRenderer>();
    auto* second = rt.scene().createObject("Crate2")->addComponent<MeshRenderer>();
    first->setSharedMaterial(a);
    second->setSharedMaterial(a);
    // material() gives this renderer a material of its own, so the write stays away from the
    // shared one. Writing through a would recolour both crates.
    first->material().setColor(Color::fromHex(0xFFFFFF)); // a hit flash on one crate
    EXPECT_EQ(first->material().color(), Color::fromHex(0xFFFFFF));
    EXPECT_EQ(second->sharedMaterial()->color(), Color::fromHex(0x8A9BB0))
        << "the other crate keeps its colour";
    EXPECT_EQ(a->color(), Color::fromHex(0x8A9BB0));

    // Capturing starts only now, so the errors found below come from the failing loads.
    LogCapture log;
    EXPECT_EQ(Material::load(rt.resources(), "Materials/Bad"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "not valid JSON"));
    EXPECT_EQ(Material::load(rt.resources(), "Materials/Missing"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Materials/Missing"));
    EXPECT_EQ(Material::load(rt.resources(), "../outside"), nullptr)
        << "paths may not leave the resource roots";
}

TEST(MaterialTest, ShadersDecideLightingAndAlphaDecidesSeeThrough) {
    struct Case {
        const char* shader;
        Shading shading;
        bool known;
    };
    for (const Case c :
         {Case{"Standard", Shading::Lit, true}, Case{"CustomShader/Unlit/Object", Shading::Unlit, true},
          Case{"Unlit/Color", Shading::Unlit, true}, Case{"Mobile/Diffuse", Shading::Lit, false}}) {
        Material m(c.shader);
        EXPECT_EQ(m.shading(), c.shading) << c.shader;
        EXPECT_EQ(Material::isKnownShader(c.shader), c.known) << c.shader;
    }
    Material glass;
    EXPECT_FALSE(glass.transparent());
    glass.setColor(Color::fromHex(0x3DD6F5, 0.5f));
    EXPECT_TRUE(glass.transparent());
    EXPECT_FALSE(glass.hasProperty("_Glossiness"));
    // The second argument is what comes back when the property is not set.
    EXPECT_FLOAT_EQ(glass.getFloat("_Glossiness", 0.3f), 0.3f);
}

} // namespace
