/*
 * Registers the enumerations, records, assets and components of the presentation layer in a type
 * registry, under the names that data uses for them. It is one straight list, run in the order
 * enumerations, records, assets, world components, overlay components. A new type has to be added
 * here before data can name it through this registry.
 */
#include "platform/render/PresentationTypes.h"

#include "platform/animation/Animator.h"
#include "platform/animation/ProceduralRig.h"
#include "platform/audio/AudioSource.h"
#include "platform/paths/BezierPath.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLabel.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace platform {

void RegisterPresentationTypes(TypeRegistry& r) {
    // Enumerations and records first: the fields that use them take their type names from here.
    r.Enum<AnimatorParameterType>("AnimatorParameterType",
                                  {{"Float", 0}, {"Int", 1}, {"Bool", 2}, {"Trigger", 3}});
    r.Enum<AnimatorConditionMode>(
        "AnimatorConditionMode",
        {{"If", 0}, {"IfNot", 1}, {"Greater", 2}, {"Less", 3}, {"Equals", 4}, {"NotEqual", 5}});
    r.Enum<AnimatorUpdateMode>("AnimatorUpdateMode", {{"Normal", 0}, {"UnscaledTime", 1}});
    r.Enum<ImageType>("ImageType", {{"Simple", 0}, {"Sliced", 1}, {"Filled", 2}});
    r.Enum<FillMethod>("FillMethod", {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}});
    r.Enum<CanvasScaleMode>("CanvasScaleMode", {{"MatchWidthOrHeight", 0}, {"ShorterSide", 1}});
    r.Enum<TextAlignment>("TextAlignment", {{"Left", 0}, {"Center", 1}, {"Right", 2}});
    r.Enum<AudioChannel>("AudioChannel", {{"Effects", 0}, {"Music", 1}});

    // The registered names of the animation records drop the Data suffix of their C++ types:
    // AnimatorParameterData is known as "AnimatorParameter". Renaming a C++ type therefore need
    // not touch the data, but changing the string does.
    r.Record<AnimatorParameterData>("AnimatorParameter");
    r.Record<ShotFraming>("ShotFraming");
    r.Record<AnimationEventData>("AnimationEvent");
    r.Record<AnimatorConditionData>("AnimatorCondition");
    r.Record<AnimatorTransitionData>("AnimatorTransition");
    r.Record<AnimatorStateData>("AnimatorState");
    r.Record<AnimatorLayerData>("AnimatorLayer");

    // Assets.
    r.Asset<RuntimeAnimatorController>("RuntimeAnimatorController");
    r.Asset<Material>("Material");
    r.Asset<AudioClip>("AudioClip");

    // Components of the world.
    r.Component<Animator>("Animator");
    r.Component<ProceduralRig>("ProceduralRig");
    r.Component<ParticleSystem>("ParticleSystem");
    r.Component<TrailRenderer>("TrailRenderer");
    // Renderer comes before MeshRenderer, whose Describe names it as its base and takes over its
    // fields.
    r.Component<Renderer>("Renderer");
    r.Component<MeshRenderer>("MeshRenderer");
    r.Component<TextLabel>("TextLabel");
    r.Component<Camera>("Camera");
    r.Component<VirtualCamera>("VirtualCamera");
    r.Component<CameraBrain>("CameraBrain");
    r.Component<Light>("Light");
    r.Component<AudioSource>("AudioSource");
    r.Component<BezierPath>("BezierPath");

    // The overlay.
    r.Component<RectTransform>("RectTransform");
    r.Component<Canvas>("Canvas");
    r.Component<CanvasGroup>("CanvasGroup");
    r.Component<VerticalLayoutGroup>("VerticalLayoutGroup");
    r.Component<Image>("Image");
    r.Component<Text>("Text");
    // Selectable is registered as abstract, unlike the controls after it: it stands for a kind of
    // control, not one that data creates by itself.
    r.Abstract<Selectable>("Selectable");
    r.Component<Button>("Button");
    r.Component<Toggle>("Toggle");
    r.Component<InputField>("InputField");
    r.Component<FloatingJoystick>("FloatingJoystick");
}

}  // namespace platform
