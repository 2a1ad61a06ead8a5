#include "platform/animation/RuntimeAnimatorController.h"

#include "platform/core/Log.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/NameHash.h"

namespace platform {

void AnimatorParameterData::Describe(TypeBuilder<AnimatorParameterData>& t) {
    t.Field("name", &AnimatorParameterData::name)
        .Field("type", &AnimatorParameterData::type)
        .Field("defaultFloat", &AnimatorParameterData::defaultFloat)
        .Field("defaultInt", &AnimatorParameterData::defaultInt)
        .Field("defaultBool", &AnimatorParameterData::defaultBool);
}

void AnimationEventData::Describe(TypeBuilder<AnimationEventData>& t) {
    t.Field("time", &AnimationEventData::time)
        .Field("function", &AnimationEventData::function)
        .Field("floatParameter", &AnimationEventData::floatParameter)
        .Field("intParameter", &AnimationEventData::intParameter)
        .Field("stringParameter", &AnimationEventData::stringParameter);
}

void AnimatorConditionData::Describe(TypeBuilder<AnimatorConditionData>& t) {
    t.Field("parameter", &AnimatorConditionData::parameter)
        .Field("mode", &AnimatorConditionData::mode)
        .Field("threshold", &AnimatorConditionData::threshold);
}

void AnimatorTransitionData::Describe(TypeBuilder<AnimatorTransitionData>& t) {
    t.Field("to", &AnimatorTransitionData::to)
        .Field("conditions", &AnimatorTransitionData::conditions)
        .Field("hasExitTime", &AnimatorTransitionData::hasExitTime)
        .Field("exitTime", &AnimatorTransitionData::exitTime)
        .Field("duration", &AnimatorTransitionData::duration);
}

void AnimatorStateData::Describe(TypeBuilder<AnimatorStateData>& t) {
    t.Field("name", &AnimatorStateData::name)
        .Field("length", &AnimatorStateData::length)
        .Field("loop", &AnimatorStateData::loop)
        .Field("speed", &AnimatorStateData::speed)
        .Field("speedParameter", &AnimatorStateData::speedParameter)
        .Field("events", &AnimatorStateData::events)
        .Field("transitions", &AnimatorStateData::transitions);
}

void AnimatorLayerData::Describe(TypeBuilder<AnimatorLayerData>& t) {
    t.Field("name", &AnimatorLayerData::name)
        .Field("defaultWeight", &AnimatorLayerData::defaultWeight)
        .Field("defaultState", &AnimatorLayerData::defaultState)
        .Field("states", &AnimatorLayerData::states);
}

void RuntimeAnimatorController::Describe(TypeBuilder<RuntimeAnimatorController>& t) {
    t.Field("parameters", &RuntimeAnimatorController::parameters)
        .Field("layers", &RuntimeAnimatorController::layers);
}

void RuntimeAnimatorController::OnLoaded() {
    _dirty = true;
    Compile();
}

const RuntimeAnimatorController::Compiled& RuntimeAnimatorController::Get() const {
    if (_dirty) Compile();
    return _compiled;
}

int RuntimeAnimatorController::FindParameter(int nameHash) const {
    const Compiled& c = Get();
    for (size_t i = 0; i < c.parameterHashes.size(); ++i)
        if (c.parameterHashes[i] == nameHash) return static_cast<int>(i);
    return -1;
}

void RuntimeAnimatorController::Compile() const {
    // Mistakes in the description are reported here, once, with the controller's name; what is wrong
    // is left out (a transition to nowhere never fires) rather than guessed at.
    Compiled c;
    c.version = _compiled.version + 1;
    for (const AnimatorParameterData& p : parameters) c.parameterHashes.push_back(NameHash(p.name));
    auto param = [&](const std::string& name) {
        const int h = NameHash(name);
        for (size_t i = 0; i < c.parameterHashes.size(); ++i)
            if (c.parameterHashes[i] == h) return static_cast<int>(i);
        return -1;
    };
    for (const AnimatorLayerData& layer : layers) {
        CompiledLayer cl;
        cl.nameHash = NameHash(layer.name);
        for (const AnimatorStateData& s : layer.states) {
            CompiledState cs;
            cs.nameHash = NameHash(s.name);
            cs.data = &s;
            if (!s.speedParameter.empty()) {
                cs.speedParameter = param(s.speedParameter);
                if (cs.speedParameter < 0 ||
                    parameters[cs.speedParameter].type != AnimatorParameterType::Float) {
                    log::Error(
                        "animator controller '{}': state '{}' is sped by '{}', which is no float parameter",
                        Name(), s.name, s.speedParameter);
                    cs.speedParameter = -1;
                }
            }
            cl.states.push_back(std::move(cs));
        }
        cl.defaultState = cl.states.empty() ? -1 : 0;
        if (!layer.defaultState.empty()) {
            const int h = NameHash(layer.defaultState);
            cl.defaultState = -1;
            for (size_t i = 0; i < cl.states.size(); ++i)
                if (cl.states[i].nameHash == h) cl.defaultState = static_cast<int>(i);
            if (cl.defaultState < 0) {
                log::Error("animator controller '{}': layer '{}' has no default state '{}'", Name(),
                           layer.name, layer.defaultState);
                cl.defaultState = cl.states.empty() ? -1 : 0;
            }
        }
        for (size_t si = 0; si < layer.states.size(); ++si) {
            const AnimatorStateData& s = layer.states[si];
            for (const AnimatorTransitionData& t : s.transitions) {
                CompiledTransition ct;
                ct.data = &t;
                const int h = NameHash(t.to);
                for (size_t i = 0; i < cl.states.size(); ++i)
                    if (cl.states[i].nameHash == h) ct.to = static_cast<int>(i);
                bool ok = ct.to >= 0;
                if (!ok)
                    log::Error("animator controller '{}': state '{}' has a transition to unknown state '{}'",
                               Name(), s.name, t.to);
                if (ok && t.conditions.empty() && !t.hasExitTime) {
                    // It would be taken in every frame.
                    log::Error(
                        "animator controller '{}': transition '{}' -> '{}' has neither conditions nor an "
                        "exit time",
                        Name(), s.name, t.to);
                    ok = false;
                }
                for (const AnimatorConditionData& cond : t.conditions) {
                    CompiledCondition cc{param(cond.parameter), cond.mode, cond.threshold};
                    if (cc.parameter < 0) {
                        log::Error(
                            "animator controller '{}': transition '{}' -> '{}' tests unknown parameter '{}'",
                            Name(), s.name, t.to, cond.parameter);
                        ok = false;
                    }
                    ct.conditions.push_back(cc);
                }
                if (ok) cl.states[si].transitions.push_back(std::move(ct));
            }
        }
        c.layers.push_back(std::move(cl));
    }
    _compiled = std::move(c);
    _dirty = false;
}

}  // namespace platform
