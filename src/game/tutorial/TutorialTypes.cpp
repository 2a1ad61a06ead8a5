/*
 * Puts the tutorial's types into the reflection registry in one pass. The enum goes first, then
 * the targets, the pointers, and last the step and the manager. Within the targets and the
 * pointers the Abstract entries come before the Component ones.
 */
#include "game/tutorial/TutorialTypes.h"

#include "game/tutorial/TutorialManager.h"
#include "game/tutorial/TutorialPointers.h"
#include "game/tutorial/TutorialStep.h"
#include "game/tutorial/TutorialTargets.h"

void RegisterTutorialTypes(platform::TypeRegistry& r) {
    // The names and numbers are written out by hand, so a change to the enum's values has to be
    // repeated in this list.
    r.Enum<TutorialTargetType>("TutorialTargetType", {{"Worldspace", 0}, {"UIElement", 1}});

    r.Abstract<TutorialTargetBase>("TutorialTargetBase");
    r.Abstract<TutorialTargetUIElement>("TutorialTargetUIElement");
    r.Abstract<TutorialTargetWorldspace>("TutorialTargetWorldspace");
    r.Component<TutorialTargetButtonClick>("TutorialTargetButtonClick");
    r.Component<TutorialTargetEnterTrigger>("TutorialTargetEnterTrigger");
    r.Component<TutorialTarget_DestroyCar>("TutorialTarget_DestroyCar");
    r.Component<TutorialTarget_PickBrokenShield>("TutorialTarget_PickBrokenShield");
    r.Component<TutorialTarget_ProgressTrigger>("TutorialTarget_ProgressTrigger");

    // The pointers, generic over the kind of target they show; the manager holds one of each kind.
    r.Abstract<TutorialPointerBase<TutorialTargetWorldspace>>(
        "TutorialPointerBase<TutorialTargetWorldspace>");
    r.Abstract<TutorialPointerBase<TutorialTargetUIElement>>("TutorialPointerBase<TutorialTargetUIElement>");
    // Each instantiation of a template is a type of its own, so the animated base needs one entry
    // for worldspace targets and another for UI ones.
    r.Abstract<AnimatedTutorialPointerBase<TutorialTargetWorldspace>>(
        "AnimatedTutorialPointerBase<TutorialTargetWorldspace>");
    r.Abstract<AnimatedTutorialPointerBase<TutorialTargetUIElement>>(
        "AnimatedTutorialPointerBase<TutorialTargetUIElement>");
    r.Component<TutorialPointerWorldspace>("TutorialPointerWorldspace");
    r.Component<TutorialPointerPath>("TutorialPointerPath");
    r.Component<TutorialPointerUIElement>("TutorialPointerUIElement");

    r.Component<TutorialStep>("TutorialStep");
    r.Component<TutorialManager>("TutorialManager");
}
