/*
 * Fills the component registry with the engine's own component types, pairing each C++ class with
 * the string that object templates give as its "type". The work is one function of static registry
 * calls; it keeps no state here, and what it adds is held by the registry. It has to run before a
 * template that names one of these types is instantiated.
 */
#include "engine/app/EngineComponents.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMarker.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace engine {

void registerEngineComponents() {
    // Each engine module adds its component types here, one line per type.
    ComponentRegistry::add<Animator>("Animator");
    ComponentRegistry::add<RectTransform>("RectTransform");
    ComponentRegistry::add<Canvas>("Canvas");
    ComponentRegistry::add<CanvasScaler>("CanvasScaler");
    ComponentRegistry::add<CanvasGroup>("CanvasGroup");
    ComponentRegistry::add<RectMask>("RectMask");
    ComponentRegistry::add<Image>("Image");
    ComponentRegistry::add<Text>("Text");
    ComponentRegistry::add<Button>("Button");
    ComponentRegistry::add<ScrollRect>("ScrollRect");
    ComponentRegistry::add<AudioSource>("AudioSource");
    ComponentRegistry::add<Camera>("Camera");
    ComponentRegistry::add<Light>("Light");
    ComponentRegistry::add<MeshRenderer>("MeshRenderer");
    ComponentRegistry::add<LineRenderer>("LineRenderer");
    ComponentRegistry::add<ParticleBurst>("ParticleBurst");
    // Each collider shape has its own name, so a template picks the shape through the type it
    // names.
    ComponentRegistry::add<BoxCollider>("BoxCollider");
    ComponentRegistry::add<SphereCollider>("SphereCollider");
    ComponentRegistry::add<CapsuleCollider>("CapsuleCollider");
    ComponentRegistry::add<Rigidbody>("Rigidbody");
    // The string is independent of the class name: renaming a class leaves templates working,
    // while changing the string breaks those that use the old one.
    ComponentRegistry::add<NavMarker>("NavMarker");
    ComponentRegistry::add<NavMeshAgent>("NavMeshAgent");
}

} // namespace engine
