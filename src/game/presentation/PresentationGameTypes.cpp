/*
 * Registers the presentation types with the reflection registry under the names that data files
 * use. Each call states the kind of type: abstract base, component, asset, plain record or enum.
 * The bases, records and enum come ahead of the types shown to use them. A name is part of the
 * data format, so changing a string here breaks data that still uses the old one.
 */
#include "game/presentation/PresentationGameTypes.h"

#include "game/presentation/AnimatorWeightController.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/CameraLooker.h"
#include "game/presentation/CameraShaker.h"
#include "game/presentation/DelayedSharedAnimator.h"
#include "game/presentation/DoorController.h"
#include "game/presentation/FakeTransformChild.h"
#include "game/presentation/PlayEffect.h"
#include "game/presentation/PlayableAudio.h"
#include "game/presentation/PlayableManager.h"
#include "game/presentation/PlayablePooledEffect.h"
#include "game/presentation/PlayablePooledObject.h"
#include "game/presentation/PlayablePooledObjectDatabase.h"
#include "game/presentation/PlayablePooledParticleSystem.h"
#include "game/presentation/PlayableSceneEvent.h"
#include "game/presentation/PlayableTextFadeAway.h"
#include "game/presentation/RifleAnimationController.h"
#include "game/presentation/SharedAnimationBase.h"
#include "game/presentation/SharedPunchscaleAnimation.h"
#include "game/presentation/TransformLookAnimation.h"
#include "game/presentation/TransformMoveAnimation.h"
#include "game/presentation/TransformPunchScaleAnimation.h"
#include "game/presentation/UI_SettingsPanel.h"

void RegisterGamePresentationTypes(platform::TypeRegistry& r) {
    // Each axis has its own bit, so a combination stays unambiguous: X with Z is 2 + 8 = 10.
    // TransformLookAnimation has a field of this type.
    r.Enum<platform::AxisConstraint>("AxisConstraint",
                                     {{"None", 0}, {"X", 2}, {"Y", 4}, {"Z", 8}, {"W", 16}});

    // Playables.
    r.Abstract<PlayablePooledObject>("PlayablePooledObject");
    // These four name PlayablePooledObject as their base in their own Describe, so no base is
    // given here.
    r.Component<PlayablePooledParticleSystem>("PlayablePooledParticleSystem");
    r.Component<PlayablePooledEffect>("PlayablePooledEffect");
    r.Component<PlayableAudio>("PlayableAudio");
    r.Component<PlayableTextFadeAway>("PlayableTextFadeAway");
    // The entry record is the element type of the database's list, and the id-to-parent record
    // below plays the same part for the manager.
    r.Record<PlayablePooledObjectEntry>("PlayablePooledObjectEntry");
    r.Asset<PlayablePooledObjectDatabase>("PlayablePooledObjectDatabase");
    r.Record<PlayableIdToDefaultParent>("PlayableIdToDefaultParent");
    r.Component<PlayableManager>("PlayableManager");
    r.Component<PlayableSceneEvent>("PlayableSceneEvent");
    r.Component<UI_SettingsPanel>("UI_SettingsPanel");
    r.Component<PlayEffect>("PlayEffect");

    // Sounds.
    r.Record<AudioManagerClip>("AudioManagerClip");
    r.Component<AudioManager>("AudioManager");

    // Shared and transform animations.
    r.Abstract<SharedAnimationBase>("SharedAnimationBase");
    // The base is named here because this type's Describe only pulls in the shared fields through
    // DescribeFields and never declares a base.
    r.Asset<SharedPunchscaleAnimation>("SharedPunchscaleAnimation").Base<SharedAnimationBase>();
    r.Component<DelayedSharedAnimator>("DelayedSharedAnimator");
    // The look animation exposes only its Play without arguments as an operation, which reads its
    // point from a configured transform.
    r.Component<TransformLookAnimation>("TransformLookAnimation");
    r.Component<TransformMoveAnimation>("TransformMoveAnimation");
    r.Component<TransformPunchScaleAnimation>("TransformPunchScaleAnimation");
    r.Component<FakeTransformChild>("FakeTransformChild");

    // Cameras and small animation helpers.
    r.Component<CameraShaker>("CameraShaker");
    r.Component<DoorController>("DoorController");
    r.Component<CameraLooker>("CameraLooker");
    r.Component<RifleAnimationController>("RifleAnimationController");
    r.Component<AnimatorWeightController>("AnimatorWeightController");
}
