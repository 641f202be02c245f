/*
 * Turns the live scene into one RenderFrame and passes it to the renderer. render() reads the
 * screen size and calls collect(), which clears the frame, walks the object tree so that
 * renderables add their draws, then settles the camera and sun from the lists that walk filled.
 * Canvases come last, through a painter that exists only once onAttach() has run.
 */
#include "engine/render/RenderSystem.h"

#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderable.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiPainter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"

#include <algorithm>

namespace engine {

namespace {

// An inactive or dying object ends the walk here, so its children are skipped too; a disabled
// component skips only itself.
void gather(Transform& t, RenderContext& context) {
    GameObject& go = t.gameObject();
    if (!go.activeSelf() || go.destroyPending()) {
        return;
    }
    for (const auto& c : go.components()) {
        if (!c->enabled() || c->destroyPending()) {
            continue;
        }
        if (auto* r = dynamic_cast<Renderable*>(c.get())) {
            r->collect(context);
        }
    }
    for (Transform* child : t.children()) {
        gather(*child, context);
    }
}

// The first camera tagged MainCamera wins whatever its depth. Otherwise the greatest depth wins,
// the earlier one on a tie: depths 0, 2, 2 give the second camera.
Camera* pickCamera(const std::vector<Camera*>& cameras) {
    Camera* best = nullptr;
    for (Camera* c : cameras) {
        if (c->gameObject().compareTag("MainCamera")) {
            return c;
        }
        if (!best || c->depth > best->depth) {
            best = c;
        }
    }
    return best;
}

} // namespace

RenderSystem::RenderSystem(Renderer& renderer) : m_renderer(renderer) {}

void RenderSystem::onAttach(Scene&) {
    m_painter = std::make_unique<UiPainter>(services().resources());
}

// Defined here, where UiPainter is a complete type, because the unique_ptr has to delete it.
RenderSystem::~RenderSystem() = default;

void RenderSystem::collect(Scene& scene, int width, int height, RenderFrame& out) {
    out.clear();
    out.width = std::max(1, width);
    out.height = std::max(1, height);
    RenderContext context{out, {}, {}};
    for (GameObject* root : scene.roots()) {
        gather(root->transform(), context);
    }
    if (Camera* camera = pickCamera(context.cameras)) {
        out.hasCamera = true;
        out.camera = camera->view(out.width, out.height);
    }
    // Only the first light met in the walk counts; with none, the defaults from out.clear() stay.
    if (!context.lights.empty()) {
        out.light = context.lights.front()->sun();
    }
    // Every scene with a canvas has its UI system: the canvases join it as they are switched on.
    if (UISystem* ui = scene.system<UISystem>()) {
        for (Canvas* canvas : ui->canvasesInDrawOrder(scene)) {
            m_painter->paint(*canvas, out.width, out.height, out.ui);
        }
    }
}

void RenderSystem::render(Scene& scene) {
    const Device& device = services().device();
    collect(scene, device.screenWidth(), device.screenHeight(), m_frame);
    m_renderer.render(m_frame);
}

} // namespace engine
