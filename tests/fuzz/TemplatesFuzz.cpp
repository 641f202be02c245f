// Any text as an object template, built into the running game's scene: a template is built as far as
// it can be or refused with a message, the scene goes on building objects normally afterwards, and
// neither aborts the game.
#include "FuzzCheck.h"
#include "FuzzRuntime.h"

#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Wakes when its object is built: at once, unless a template construction is still open.
struct WakeProbe : engine::Component {
    bool woken = false;
    void awake() override { woken = true; }
};

struct Game {
    fuzz_support::FuzzRuntime fuzz;
    game::StartScene scene = fuzz.bootGame();
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game game;
    engine::Runtime& rt = game.fuzz.runtime();
    game.fuzz.overlay("Fuzz/Template.json", std::string_view(reinterpret_cast<const char*>(data), size));
    rt.resources().clearCache();
    if (auto tpl = rt.resources().loadTemplate("Fuzz/Template")) {
        if (engine::GameObject* built = tpl->instantiate(rt.scene())) {
            rt.step();
            rt.scene().destroy(built);
        }
    }
    engine::GameObject* probe = rt.scene().createObject("WakeProbe");
    FUZZ_CHECK(probe->addComponent<WakeProbe>()->woken, "the template left the scene's construction open");
    rt.scene().destroy(probe);
    rt.step();
    return 0;
}
