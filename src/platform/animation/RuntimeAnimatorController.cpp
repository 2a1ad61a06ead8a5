/*
 * Turns the editable description of an animator controller (parameters, layers, states,
 * transitions) into a compiled form in which names have become hashes and indices. Build does that
 * work and is shared by three callers: validation, which keeps only the problems found, OnLoaded,
 * which keeps only the result, and Compile, which keeps the result and logs the problems. Readers
 * go through Get, which compiles first when `_dirty` is set. The compiled form points back into
 * the description instead of copying it, so it has to be rebuilt once the states or transitions
 * have moved in memory.
 */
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

// Build spells these field names by hand in its problem paths ("to", "conditions"), so a rename
// here has to be made there too.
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
        .Field("layers", &RuntimeAnimatorController::layers)
        .Validate([](const RuntimeAnimatorController& c, Validation& v) {
            // A trial build whose result is thrown away: `_compiled` and its version stay as they
            // were, and each problem becomes an error on its field path.
            std::vector<Problem> problems;
            c.Build(&problems);
            for (Problem& p : problems) v.Error(std::move(p.field), std::move(p.message));
        });
}

void RuntimeAnimatorController::OnLoaded() {
    // What is wrong with the loaded description was reported as data errors by the validation.
    _compiled = Build(nullptr);
    // Left set, the next Get would compile again and log problems that validation has already
    // reported.
    _dirty = false;
}

// The reference is to the member itself, so its contents are replaced by the next compile; don't
// hold pointers into it across a change of the description.
const RuntimeAnimatorController::Compiled& RuntimeAnimatorController::Get() const {
    if (_dirty) Compile();
    return _compiled;
}

// The index fits both `parameterHashes` and `parameters`, or is -1 for an unknown hash. Going
// through Get means that a lookup can set off a compile.
int RuntimeAnimatorController::FindParameter(int nameHash) const {
    const Compiled& c = Get();
    for (size_t i = 0; i < c.parameterHashes.size(); ++i)
        if (c.parameterHashes[i] == nameHash) return static_cast<int>(i);
    return -1;
}

void RuntimeAnimatorController::Compile() const {
    // A description changed in code has no file to blame: its mistakes are logged, with the
    // controller's name.
    std::vector<Problem> problems;
    _compiled = Build(&problems);
    // Cleared even when there were problems, so they are logged once per change and not at every
    // Get.
    _dirty = false;
    for (const Problem& p : problems)
        log::Error("animator controller '{}', {}: {}", Name(), p.field, p.message);
}

RuntimeAnimatorController::Compiled RuntimeAnimatorController::Build(std::vector<Problem>* problems) const {
    // What is wrong is left out (a transition to nowhere never fires) rather than guessed at.
    auto problem = [problems](std::string field, std::string message) {
        if (problems) problems->push_back({std::move(field), std::move(message)});
    };
    // Builds one step of a field path; joined, they read like
    // layers[0].states[2].transitions[1].to.
    auto at = [](const char* list, size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; };
    Compiled c;
    // Counted on from the previous result, which is still in `_compiled` because callers assign
    // only after Build returns. A new number tells readers that indices they looked up earlier may
    // be out of date.
    c.version = _compiled.version + 1;
    // One hash per parameter, in order and with none skipped: the type check below uses the index
    // found here on `parameters` itself.
    for (const AnimatorParameterData& p : parameters) c.parameterHashes.push_back(NameHash(p.name));
    auto param = [&](const std::string& name) {
        const int h = NameHash(name);
        for (size_t i = 0; i < c.parameterHashes.size(); ++i)
            if (c.parameterHashes[i] == h) return static_cast<int>(i);
        return -1;
    };
    for (size_t li = 0; li < layers.size(); ++li) {
        const AnimatorLayerData& layer = layers[li];
        const std::string layerField = at("layers", li);
        CompiledLayer cl;
        cl.nameHash = NameHash(layer.name);
        for (size_t si = 0; si < layer.states.size(); ++si) {
            const AnimatorStateData& s = layer.states[si];
            CompiledState cs;
            cs.nameHash = NameHash(s.name);
            cs.data = &s;
            if (!s.speedParameter.empty()) {
                cs.speedParameter = param(s.speedParameter);
                if (cs.speedParameter < 0 ||
                    parameters[cs.speedParameter].type != AnimatorParameterType::Float) {
                    problem(layerField + "." + at("states", si) + ".speedParameter",
                            "state '" + s.name + "' is sped by '" + s.speedParameter +
                                "', which is no float parameter");
                    // A parameter of the wrong type ends up the same as an unknown one, and the
                    // state itself is kept.
                    cs.speedParameter = -1;
                }
            }
            // States are added even after a problem, which keeps `cl.states[si]` in line with
            // `layer.states[si]` for the second pass.
            cl.states.push_back(std::move(cs));
        }
        cl.defaultState = cl.states.empty() ? -1 : 0;
        if (!layer.defaultState.empty()) {
            const int h = NameHash(layer.defaultState);
            // Dropping the fallback of 0 first lets a failed search show. With states Idle and
            // Walk, "Walk" gives 1, while "Run" stays at -1, is reported and falls back to 0.
            // Among states of equal name the last one wins.
            cl.defaultState = -1;
            for (size_t i = 0; i < cl.states.size(); ++i)
                if (cl.states[i].nameHash == h) cl.defaultState = static_cast<int>(i);
            if (cl.defaultState < 0) {
                problem(layerField + ".defaultState",
                        "layer '" + layer.name + "' has no state '" + layer.defaultState + "'");
                cl.defaultState = cl.states.empty() ? -1 : 0;
            }
        }
        // A second pass, since a transition may lead to a state further down the list, whose index
        // exists only once the first pass is done.
        for (size_t si = 0; si < layer.states.size(); ++si) {
            const AnimatorStateData& s = layer.states[si];
            for (size_t ti = 0; ti < s.transitions.size(); ++ti) {
                const AnimatorTransitionData& t = s.transitions[ti];
                const std::string transitionField =
                    layerField + "." + at("states", si) + "." + at("transitions", ti);
                CompiledTransition ct;
                ct.data = &t;
                const int h = NameHash(t.to);
                for (size_t i = 0; i < cl.states.size(); ++i)
                    if (cl.states[i].nameHash == h) ct.to = static_cast<int>(i);
                bool ok = ct.to >= 0;
                if (!ok)
                    problem(transitionField + ".to",
                            "state '" + s.name + "' has a transition to unknown state '" + t.to + "'");
                // Skipped when the target is already unknown, so such a transition isn't reported
                // twice.
                if (ok && t.conditions.empty() && !t.hasExitTime) {
                    // It would be taken in every frame.
                    problem(transitionField, "transition '" + s.name + "' -> '" + t.to +
                                                 "' has neither conditions nor an exit time");
                    ok = false;
                }
                // Runs on after a failure so that one build reports every unknown parameter of the
                // transition.
                for (size_t ci = 0; ci < t.conditions.size(); ++ci) {
                    const AnimatorConditionData& cond = t.conditions[ci];
                    CompiledCondition cc{param(cond.parameter), cond.mode, cond.threshold};
                    if (cc.parameter < 0) {
                        problem(transitionField + "." + at("conditions", ci) + ".parameter",
                                "transition '" + s.name + "' -> '" + t.to + "' tests unknown parameter '" +
                                    cond.parameter + "'");
                        // One unknown parameter drops the whole transition. Leaving out just that
                        // condition would let it fire on the remaining ones, or on none at all.
                        ok = false;
                    }
                    ct.conditions.push_back(cc);
                }
                if (ok) cl.states[si].transitions.push_back(std::move(ct));
            }
        }
        c.layers.push_back(std::move(cl));
    }
    return c;
}

}  // namespace platform
