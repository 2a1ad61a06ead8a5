#pragma once
// An animation state machine described in data: parameters with defaults, and layers of states that
// an Animator plays. A state has a length, may loop, and carries clip events (an operation called by
// name at a normalised time, such as footsteps) and transitions to other states on parameter
// conditions.
//
//   {"type": "RuntimeAnimatorController", "name": "Officer",
//    "parameters": [{"name": "Speed", "type": "Float"}, {"name": "working", "type": "Bool"}],
//    "layers": [{"name": "Base", "defaultState": "Idle", "states": [
//       {"name": "Idle", "length": 1, "loop": true,
//        "transitions": [{"to": "Walk", "conditions": [{"parameter": "Speed", "mode": "Greater",
//                                                       "threshold": 0.1}], "duration": 0.1}]},
//       {"name": "Walk", "length": 0.8, "loop": true, "speedParameter": "Speed",
//        "events": [{"time": 0.25, "function": "LeftStep"}, {"time": 0.75, "function": "RightStep"}]}]}]}
#include <string>
#include <vector>

#include "platform/core/Asset.h"

namespace platform {

template <class T>
class TypeBuilder;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

// How a transition condition compares its parameter with the threshold. If / IfNot test a bool or a
// trigger; Greater / Less a float or int; Equals / NotEqual an int.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameterData {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
    static void Describe(TypeBuilder<AnimatorParameterData>& t);
};

// An operation called by name on the components of the animator's object when the state's time
// passes `time` (0..1 of the state). The argument given to an operation that takes one is picked by
// the operation's argument type.
struct AnimationEventData {
    float time = 0;
    std::string function;
    float floatParameter = 0;
    int intParameter = 0;  // also the argument of bool (non-zero) and enum operations
    std::string stringParameter;
    static void Describe(TypeBuilder<AnimationEventData>& t);
};

struct AnimatorConditionData {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
    static void Describe(TypeBuilder<AnimatorConditionData>& t);
};

struct AnimatorTransitionData {
    std::string to;
    std::vector<AnimatorConditionData> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // normalised; below 1 on a looping state it applies to every pass
    float duration = 0;  // seconds of cross-fade
    static void Describe(TypeBuilder<AnimatorTransitionData>& t);
};

struct AnimatorStateData {
    std::string name;
    float length = 1;  // seconds at speed 1
    bool loop = false;
    float speed = 1;
    std::string speedParameter;  // a float parameter the speed is multiplied by; empty for none
    std::vector<AnimationEventData> events;
    std::vector<AnimatorTransitionData> transitions;
    static void Describe(TypeBuilder<AnimatorStateData>& t);
};

struct AnimatorLayerData {
    std::string name;
    float defaultWeight = 1;   // the base layer always plays, whatever its weight
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorStateData> states;
    static void Describe(TypeBuilder<AnimatorLayerData>& t);
};

class RuntimeAnimatorController : public Asset {
public:
    std::vector<AnimatorParameterData> parameters;
    std::vector<AnimatorLayerData> layers;

    // The description resolved for playing: names hashed, references between states and parameters
    // turned into indices. Built on load and again whenever Changed() is called after an edit in code.
    struct CompiledCondition {
        int parameter = -1;  // index into parameters; -1 never holds
        AnimatorConditionMode mode = AnimatorConditionMode::If;
        float threshold = 0;
    };
    struct CompiledTransition {
        int to = -1;
        std::vector<CompiledCondition> conditions;
        const AnimatorTransitionData* data = nullptr;
    };
    struct CompiledState {
        int nameHash = 0;
        int speedParameter = -1;
        const AnimatorStateData* data = nullptr;
        std::vector<CompiledTransition> transitions;
    };
    struct CompiledLayer {
        int nameHash = 0;
        int defaultState = -1;
        std::vector<CompiledState> states;
    };
    struct Compiled {
        std::vector<int> parameterHashes;
        std::vector<CompiledLayer> layers;
        uint32_t version = 0;
    };

    const Compiled& Get() const;
    // Call after changing the description in code; animators using it rebuild their state.
    void Changed() { _dirty = true; }
    uint32_t Version() const { return Get().version; }

    int FindParameter(int nameHash) const;

    void OnLoaded() override;
    static void Describe(TypeBuilder<RuntimeAnimatorController>& t);

private:
    // A mistake in the description: the field as data names it ("layers[0].defaultState") and what
    // is wrong.
    struct Problem {
        std::string field, message;
    };
    Compiled Build(std::vector<Problem>* problems) const;
    void Compile() const;
    mutable Compiled _compiled;
    mutable bool _dirty = true;
};

}  // namespace platform
