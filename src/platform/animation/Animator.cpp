/*
 * Plays a controller's states layer by layer: a layer holds a current state and, during a
 * cross-fade, a next one, with time counted in passes of the state. Evaluate advances the layers,
 * fires clip events on the way, and either moves a running fade along or looks for a transition to
 * take. All layers share one parameter list, which conditions and state speeds read by index.
 * Because a clip event may call back into the animator, _buildSerial and each layer's generation
 * mark rebuilds and state changes, and the running code stops working on a layer once either
 * differs.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/PresentationSystem.h"

namespace platform {

namespace {

using CState = RuntimeAnimatorController::CompiledState;
using CTransition = RuntimeAnimatorController::CompiledTransition;

// A frame that spans more passes of a short looping state than this fires the events of the last
// passes only: a stall should not turn into a burst of hundreds of footsteps.
constexpr double kMaxPassesPerAdvance = 8;

const char* TypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float:
            return "Float";
        case AnimatorParameterType::Int:
            return "Int";
        case AnimatorParameterType::Bool:
            return "Bool";
        case AnimatorParameterType::Trigger:
            return "Trigger";
    }
    return "?";
}

// The registered type (the object's own or one of its bases) that declares the operation, so the
// instance pointer handed to it is adjusted to that class.
const TypeInfo* DeclaringType(const TypeInfo* type, const OperationInfo* op) {
    // Matched by address, not by name, so the operation has to be the registry's own entry and not
    // a copy.
    for (const OperationInfo& o : type->operations)
        if (&o == op) return type;
    // Searches the bases depth first; a base that is not registered is passed over.
    for (std::type_index b : type->bases)
        if (const TypeInfo* base = TypeRegistry::Instance().Find(b))
            if (const TypeInfo* found = DeclaringType(base, op)) return found;
    return nullptr;
}

}  // namespace

void Animator::Describe(TypeBuilder<Animator>& t) {
    t.Field("_controller", &Animator::_controller)
        .Field("speed", &Animator::_speed)
        .Field("updateMode", &Animator::_updateMode)
        .Field("keepAnimatorStateOnDisable", &Animator::_keepAnimatorStateOnDisable)
        .Operation("Play", &Animator::PlayOperation)
        .Operation("SetTrigger", &Animator::SetTriggerOperation)
        .Operation("ResetTrigger", &Animator::ResetTriggerOperation);
}

// The operations take a single string, so these wrappers choose the overload by name and leave
// layer and time at their defaults.
void Animator::PlayOperation(const std::string& state) {
    Play(state);
}
void Animator::SetTriggerOperation(const std::string& name) {
    SetTrigger(name);
}
void Animator::ResetTriggerOperation(const std::string& name) {
    ResetTrigger(name);
}

Animator::~Animator() {
    // TryGet may return null, and then there is no list to leave.
    if (PresentationSystem* s = PresentationSystem::TryGet()) s->RemoveAnimator(*this);
}

// ---- Building -----------------------------------------------------------------------------------

void Animator::SetController(RuntimeAnimatorController* controller) {
    // Builds even when the controller is the same one, so this call also resets parameters, layers
    // and running fades.
    _controller.Reset(controller);
    Build();
}

void Animator::Build() {
    // Tells an Evaluate or Advance further up the call stack that its layer references and state
    // pointers are no longer valid.
    ++_buildSerial;
    // Set even without a controller, so EnsureBuilt does not build again on each call while there
    // is none.
    _built = true;
    _params.clear();
    _layers.clear();
    RuntimeAnimatorController* controller = _controller.Get();
    _builtFor = controller;
    _compiled = nullptr;
    if (!controller) return;
    _compiled = &controller->Get();
    _builtVersion = _compiled->version;
    // One entry per controller parameter, in the same order: compiled conditions and speed
    // parameters are positions in this list.
    for (size_t i = 0; i < controller->parameters.size(); ++i) {
        const AnimatorParameterData& p = controller->parameters[i];
        Param param;
        param.hash = _compiled->parameterHashes[i];
        param.type = p.type;
        switch (p.type) {
            case AnimatorParameterType::Float:
                param.value = p.defaultFloat;
                break;
            case AnimatorParameterType::Int:
                param.value = p.defaultInt;
                break;
            case AnimatorParameterType::Bool:
                param.value = p.defaultBool ? 1 : 0;
                break;
            // A trigger starts unset; the data has no say in it here.
            case AnimatorParameterType::Trigger:
                param.value = 0;
                break;
        }
        _params.push_back(param);
    }
    for (size_t i = 0; i < _compiled->layers.size(); ++i) {
        LayerState ls;
        // The base layer starts at full weight whatever its data says; the others take their
        // default, limited to 0 to 1.
        ls.weight = i == 0 ? 1.f : Clamp01(controller->layers[i].defaultWeight);
        ls.current = _compiled->layers[i].defaultState;
        // Lets events placed exactly at the start fire on the first advance.
        ls.entered = true;
        _layers.push_back(ls);
    }
}

bool Animator::EnsureBuilt() const {
    const RuntimeAnimatorController* controller = _controller.Get();
    // Rebuilds when nothing was built yet, when another controller is set, or when the same one
    // has a new version. Parameter values and playing states fall back to their defaults then. The
    // cast lets const queries build on demand.
    if (!_built || controller != _builtFor || (controller && controller->Version() != _builtVersion))
        const_cast<Animator*>(this)->Build();
    return _compiled != nullptr;
}

bool Animator::FirstWarning(int key) const {
    // One list serves all kinds of warning, so the keys have to differ between kinds. Build leaves
    // it alone, so a message is not repeated after a change of controller.
    if (std::find(_warned.begin(), _warned.end(), key) != _warned.end()) return false;
    _warned.push_back(key);
    return true;
}

// ---- Parameters ---------------------------------------------------------------------------------

const Animator::Param* Animator::Lookup(int id, std::string_view name, AnimatorParameterType type) const {
    if (!EnsureBuilt()) {
        if (FirstWarning(0)) log::Warn("animator on '{}' has no controller", GetSceneObject().Name());
        return nullptr;
    }
    for (const Param& p : _params) {
        // The first parameter with the hash decides. One of another type counts as missing, so Set
        // changes nothing and GetValue returns 0.
        if (p.hash != id) continue;
        if (p.type == type) return &p;
        if (FirstWarning(id))
            log::Warn("animator on '{}': parameter '{}' is a {}, not a {}", GetSceneObject().Name(),
                      name.empty() ? std::to_string(id) : std::string(name), TypeName(p.type),
                      TypeName(type));
        return nullptr;
    }
    if (FirstWarning(id))
        log::Warn("animator on '{}': no parameter '{}'", GetSceneObject().Name(),
                  name.empty() ? std::to_string(id) : std::string(name));
    return nullptr;
}

void Animator::Set(int id, std::string_view name, AnimatorParameterType type, double value) {
    if (const Param* p = Lookup(id, name, type)) const_cast<Param*>(p)->value = value;
}

double Animator::GetValue(int id, std::string_view name, AnimatorParameterType type) const {
    const Param* p = Lookup(id, name, type);
    return p ? p->value : 0;
}

bool Animator::HasParameter(int id) const {
    if (!EnsureBuilt()) return false;
    return std::any_of(_params.begin(), _params.end(), [id](const Param& p) { return p.hash == id; });
}

// ---- Layers -------------------------------------------------------------------------------------

int Animator::LayerCount() const {
    EnsureBuilt();
    return static_cast<int>(_layers.size());
}

std::string_view Animator::GetLayerName(int layer) const {
    // LayerCount builds first and gives 0 without a controller, so the access below is only
    // reached with one set.
    if (layer < 0 || layer >= LayerCount()) return {};
    return _controller->layers[layer].name;
}

int Animator::GetLayerIndex(std::string_view name) const {
    if (!EnsureBuilt()) return -1;
    const int h = NameHash(name);
    for (size_t i = 0; i < _compiled->layers.size(); ++i)
        if (_compiled->layers[i].nameHash == h) return static_cast<int>(i);
    return -1;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= LayerCount()) {
        // The offset gives each wrong layer index a key of its own.
        if (FirstWarning(1000003 + layer))
            log::Warn("animator on '{}': no layer {}", GetSceneObject().Name(), layer);
        return;
    }
    // NaN would pass through comparisons unpredictably, so it becomes 0, which also silences the
    // events of an upper layer.
    _layers[layer].weight = std::isnan(weight) ? 0.f : Clamp01(weight);
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return 0;
    return _layers[layer].weight;
}

// ---- States -------------------------------------------------------------------------------------

const CState* Animator::State(int layer, int index) const {
    // Index -1 stands for no state, so callers can pass `next` unchecked and get null when no fade
    // runs.
    if (!_compiled || layer < 0 || layer >= static_cast<int>(_compiled->layers.size())) return nullptr;
    const auto& states = _compiled->layers[layer].states;
    if (index < 0 || index >= static_cast<int>(states.size())) return nullptr;
    return &states[index];
}

int Animator::FindState(int layer, int hash) const {
    // The layer is not checked here; ResolveState calls this with valid ones only.
    const auto& states = _compiled->layers[layer].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == hash) return static_cast<int>(i);
    return -1;
}

bool Animator::ResolveState(int hash, int& layer, int& index, std::string_view nameForMessage) {
    index = -1;
    if (EnsureBuilt()) {
        // A negative layer means any: the first layer that has the state wins and is written back
        // to the caller. A given layer is searched alone, and an index past the end finds nothing.
        if (layer < 0) {
            for (int l = 0; l < static_cast<int>(_layers.size()) && index < 0; ++l) {
                index = FindState(l, hash);
                if (index >= 0) layer = l;
            }
        } else if (layer < static_cast<int>(_layers.size())) {
            index = FindState(layer, hash);
        }
    }
    if (index >= 0) return true;
    if (FirstWarning(hash))
        log::Warn("animator on '{}': no state '{}'{}", GetSceneObject().Name(),
                  nameForMessage.empty() ? std::to_string(hash) : std::string(nameForMessage),
                  layer >= 0 ? " on layer " + std::to_string(layer) : std::string());
    return false;
}

// Jumps to a state without blending and drops a running fade. The new generation tells an Advance
// in progress to stop firing events of the state just left.
void Animator::Switch(int layer, int index, double normalizedTime) {
    LayerState& ls = _layers[layer];
    ls.current = index;
    ls.time = normalizedTime;
    ls.entered = true;
    ls.next = -1;
    ls.fadeElapsed = ls.fadeDuration = 0;
    ++ls.generation;
}

void Animator::StartFade(int layer, int index, float seconds, double normalizedTime) {
    LayerState& ls = _layers[layer];
    if (ls.next >= 0) {
        // A new cross-fade while one is running starts from where that one was heading.
        ls.current = ls.next;
        ls.time = ls.nextTime;
        ls.entered = ls.nextEntered;
    }
    // The fade target keeps its own time and entered flag, so it plays and fires its events while
    // the current state is still fading out.
    ls.next = index;
    ls.nextTime = normalizedTime;
    ls.nextEntered = true;
    ls.fadeElapsed = 0;
    ls.fadeDuration = seconds;
    ++ls.generation;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    int index;
    if (!ResolveState(NameHash(stateName), layer, index, stateName)) return;
    LayerState& ls = _layers[layer];
    // Without an explicit time, a state that already plays alone goes on undisturbed, so calling
    // this each frame does no harm. During a fade, or from another state, it starts at 0. An
    // explicit time restarts even the same state.
    if (normalizedTime == kKeepTime) {
        if (ls.current == index && ls.next < 0) return;
        normalizedTime = 0;
    }
    Switch(layer, index, std::isnan(normalizedTime) ? 0.0 : normalizedTime);
}

// As by name, but a warning can only print the hash.
void Animator::Play(int stateHash, int layer, float normalizedTime) {
    int index;
    if (!ResolveState(stateHash, layer, index, {})) return;
    LayerState& ls = _layers[layer];
    if (normalizedTime == kKeepTime) {
        if (ls.current == index && ls.next < 0) return;
        normalizedTime = 0;
    }
    Switch(layer, index, std::isnan(normalizedTime) ? 0.0 : normalizedTime);
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer,
                                    float normalizedTimeOffset) {
    int index;
    if (!ResolveState(NameHash(stateName), layer, index, stateName)) return;
    // Written as a negation so that NaN also switches at once. A layer without a current state has
    // nothing to fade from.
    if (!(seconds > 0) || _layers[layer].current < 0) {
        Switch(layer, index, normalizedTimeOffset);
        return;
    }
    StartFade(layer, index, seconds, normalizedTimeOffset);
}

void Animator::CrossFade(std::string_view stateName, float normalizedDuration, int layer,
                         float normalizedTimeOffset) {
    int index;
    if (!ResolveState(NameHash(stateName), layer, index, stateName)) return;
    const LayerState& ls = _layers[layer];
    // The duration is a share of the state the fade starts from, which is the target of a running
    // fade, as in StartFade. A share of 0.25 of a 2 second state gives 0.5 seconds; a state of no
    // length gives 0 and so an immediate switch.
    const CState* from = State(layer, ls.next >= 0 ? ls.next : ls.current);
    const float length = from ? from->data->length : 0;
    // `layer` has been resolved by now, so the second lookup stays on the layer whose length was
    // used.
    CrossFadeInFixedTime(stateName, normalizedDuration * length, layer, normalizedTimeOffset);
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (!EnsureBuilt() || layer < 0 || layer >= static_cast<int>(_layers.size())) return info;
    const LayerState& ls = _layers[layer];
    const CState* s = State(layer, ls.current);
    if (!s) return info;
    info.valid = true;
    info.nameHash = s->nameHash;
    info.name = s->data->name;
    // Not wrapped: 2.25 in a looping state is a quarter into its third pass. During a fade this is
    // still the state being left.
    info.normalizedTime = static_cast<float>(ls.time);
    info.length = s->data->length;
    info.speed = StateSpeed(*s);
    info.loop = s->data->loop;
    return info;
}

AnimatorStateInfo Animator::GetNextStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (!EnsureBuilt() || layer < 0 || layer >= static_cast<int>(_layers.size())) return info;
    const LayerState& ls = _layers[layer];
    // Null outside a fade, which leaves `valid` unset.
    const CState* s = State(layer, ls.next);
    if (!s) return info;
    info.valid = true;
    info.nameHash = s->nameHash;
    info.name = s->data->name;
    info.normalizedTime = static_cast<float>(ls.nextTime);
    info.length = s->data->length;
    info.speed = StateSpeed(*s);
    info.loop = s->data->loop;
    return info;
}

bool Animator::IsInTransition(int layer) const {
    if (!EnsureBuilt() || layer < 0 || layer >= static_cast<int>(_layers.size())) return false;
    return _layers[layer].next >= 0;
}

// The data speed times its parameter, if it has one: 1.5 with a parameter at 2 plays at 3. The
// animator's own speed is not included, as Evaluate has already put it into the time step.
float Animator::StateSpeed(const CState& s) const {
    float speed = s.data->speed;
    if (s.speedParameter >= 0 && s.speedParameter < static_cast<int>(_params.size()))
        speed *= static_cast<float>(_params[s.speedParameter].value);
    return speed;
}

// ---- Advancing ----------------------------------------------------------------------------------

void Animator::FireEvent(const AnimationEventData& e) {
    const TypeRegistry& registry = TypeRegistry::Instance();
    SceneObject& owner = GetSceneObject();
    bool received = false;
    // By index: a receiver may add components to the object.
    for (size_t i = 0; i < owner.Components().size(); ++i) {
        Component* c = owner.Components()[i].get();
        const TypeInfo* type = registry.TypeOf(*c);
        if (!type) continue;
        const OperationInfo* op = type->FindOperation(e.function);
        if (!op) continue;
        // Set before the call, so an operation that rejects its argument is logged as an error and
        // not also as having no receiver.
        received = true;
        const TypeInfo* declaring = DeclaringType(type, op);
        // The operation expects a pointer to the class that declares it, which can differ from the
        // component pointer under multiple inheritance. Without a known conversion the component
        // pointer is passed as it is.
        void* self = declaring && declaring->fromObject ? declaring->fromObject(c) : c;
        if (!self) continue;
        if (op->arity == 0) {
            op->call(self, nullptr);
            continue;
        }
        // Each argument is picked by its type; an operation of two (a layer and a weight) gets the
        // event's int and float parameters.
        auto parameterFor = [&e](const std::string& type) -> Json {
            if (type == "float") return e.floatParameter;
            if (type == "string") return e.stringParameter;
            if (type == "bool") return e.intParameter != 0;
            return e.intParameter;  // ints and enums
        };
        Json argument;
        if (op->arity == 2) {
            argument = Json::array({parameterFor(op->argTypes[0]), parameterFor(op->argTypes[1])});
        } else {
            argument = parameterFor(op->argType);
        }
        // A bad argument is logged for this component only; the remaining components still get the
        // event.
        try {
            op->call(self, &argument);
        } catch (const DataException& ex) {
            log::Error("clip event '{}' on '{}': {}", e.function, owner.Name(), ex.message);
        }
    }
    // The altered key keeps an event from sharing its warning with a parameter or state of the
    // same name.
    if (!received && FirstWarning(NameHash(e.function) ^ 0x5eed))
        log::Warn("clip event '{}' on '{}' has no receiver", e.function, owner.Name());
}

// Moves one slot of a layer and fires the events it passes. Returns false when an event rebuilt
// the animator or changed this layer's state; the caller must not go on with the old state then.
bool Animator::Advance(int layer, bool nextSlot, float dt, bool fireEvents) {
    const uint32_t serial = _buildSerial;
    LayerState& ls = _layers[layer];
    const uint32_t generation = ls.generation;
    const CState* s = State(layer, nextSlot ? ls.next : ls.current);
    if (!s) return true;
    const AnimatorStateData& d = *s->data;
    double& timeRef = nextSlot ? ls.nextTime : ls.time;
    bool& enteredRef = nextSlot ? ls.nextEntered : ls.entered;
    const double t0 = timeRef;
    const bool inclusive = enteredRef;
    double t1 = t0;
    if (d.length > 0) {
        // Seconds become passes: 0.1 s at speed 2 in a 0.8 s state adds 0.25. Time of a
        // non-looping state also runs on past 1, so later exit times can be reached. Negative
        // speeds stop at 0.
        t1 = t0 + static_cast<double>(dt) * StateSpeed(*s) / d.length;
        if (t1 < 0) t1 = 0;
    } else if (!d.loop) {
        t1 = std::max(t0, 1.0);  // a state without length is over at once
    }
    // Written before any event runs, so an event that switches the state is not undone here.
    timeRef = t1;
    enteredRef = false;
    // Time running backwards fires nothing, yet the new time and the cleared entered flag stay in
    // place.
    if (!fireEvents || d.events.empty() || t1 < t0) return true;

    // Fire in time order without sorting the data: events are few.
    auto fireWindow = [&](double from, bool fromInclusive, double to, double passStart) {
        double last = -1;
        for (;;) {
            // The earliest event after `last` inside the window.
            const AnimationEventData* pick = nullptr;
            double pickAt = 0;
            for (const AnimationEventData& e : d.events) {
                const double at = passStart + Clamp01(e.time);
                const bool afterFrom = fromInclusive ? at >= from : at > from;
                // Moments up to `last` are done, so each round finds the next later one. The start
                // is normally excluded because the previous frame included it as its end;
                // otherwise an event on the border would fire twice.
                if (!afterFrom || at > to || at <= last) continue;
                if (!pick || at < pickAt) pick = &e, pickAt = at;
            }
            if (!pick) return true;
            // Events at the same moment all fire, in data order.
            for (const AnimationEventData& e : d.events) {
                // The exact comparison holds because both sides come from the same expression.
                if (passStart + Clamp01(e.time) != pickAt) continue;
                FireEvent(e);
                // The serial is compared first: after a rebuild the layer index may no longer
                // exist.
                if (_buildSerial != serial || _layers[layer].generation != generation) return false;
            }
            last = pickAt;
        }
    };

    if (d.length <= 0) {
        // Zero-length states fire their events once, when entered.
        return !inclusive || fireWindow(0, true, 1, 0);
    }
    if (!d.loop) return fireWindow(t0, inclusive, t1, 0);
    double from = t0;
    bool fromInclusive = inclusive;
    // A 0.1 s loop hit by a 2 s frame spans 20 passes; only the last 8 are kept. Time itself still
    // moves the full 20.
    if (t1 - from > kMaxPassesPerAdvance) from = t1 - kMaxPassesPerAdvance, fromInclusive = true;
    // Each pass shifts the events by its number: from 0.9 to 1.3, an event at 0.2 fires as 1.2 in
    // pass 1. The pass before the start is included because an event at 1 lies on the border: that
    // of pass 1 sits at 2.
    for (double pass = std::floor(from) - 1; pass <= std::floor(t1); ++pass)
        if (!fireWindow(from, fromInclusive, t1, pass)) return false;
    return true;
}

bool Animator::ConditionsHold(const CTransition& t, bool exitReached) const {
    // All conditions must hold as well as the exit time. With an empty list the exit time alone
    // decides, and without one the transition is taken at the first check.
    if (!exitReached) return false;
    for (const RuntimeAnimatorController::CompiledCondition& c : t.conditions) {
        // A condition on an unknown parameter blocks its transition. This also keeps the trigger
        // reset in CheckTransitions within the list.
        if (c.parameter < 0 || c.parameter >= static_cast<int>(_params.size())) return false;
        const double v = _params[c.parameter].value;
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                holds = v != 0;
                break;
            case AnimatorConditionMode::IfNot:
                holds = v == 0;
                break;
            case AnimatorConditionMode::Greater:
                holds = v > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                holds = v < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                holds = v == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                holds = v != c.threshold;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

void Animator::CheckTransitions(int layer, double before, double after) {
    const CState* s = State(layer, _layers[layer].current);
    if (!s) return;
    for (const CTransition& t : s->transitions) {
        bool exitReached = true;
        if (t.data->hasExitTime) {
            const double exit = t.data->exitTime;
            // In a loop the exit point comes round in each pass and counts only in the frame that
            // crosses it. With exit 0.75, moving from 1.7 to 1.8 takes the floor from 0 to 1 and
            // is reached; from 1.8 to 1.9 it stays 1 and is not.
            if (s->data->loop && exit < 1) {
                exitReached =
                    std::floor(after - exit) >= 0 && std::floor(after - exit) != std::floor(before - exit);
            } else {
                // Once passed, this exit stays open, so conditions that become true later can
                // still take it.
                exitReached = after >= exit;
            }
        }
        if (!ConditionsHold(t, exitReached)) continue;
        // Triggers are used up only by the transition that is taken. The parameters are shared, so
        // a layer evaluated later in the same frame no longer sees them.
        for (const RuntimeAnimatorController::CompiledCondition& c : t.conditions)
            if (_params[c.parameter].type == AnimatorParameterType::Trigger) _params[c.parameter].value = 0;
        if (t.data->duration > 0) {
            StartFade(layer, t.to, t.data->duration, 0);
        } else {
            Switch(layer, t.to, 0);
        }
        // The first transition that holds wins, so their order in the data is their priority.
        return;
    }
}

void Animator::Evaluate(float deltaTime) {
    if (!EnsureBuilt()) return;
    const float dt = deltaTime * _speed;
    // A pause, a negative speed or NaN stops everything, including transitions, so a trigger set
    // meanwhile waits.
    if (!(dt > 0)) return;
    const uint32_t serial = _buildSerial;
    for (int layer = 0; layer < static_cast<int>(_layers.size()); ++layer) {
        const uint32_t generation = _layers[layer].generation;
        // An upper layer at weight 0 keeps its time and transitions going but fires no events.
        const bool fire = layer == 0 || _layers[layer].weight > 0;
        const double before = _layers[layer].time;
        const bool ok = Advance(layer, false, dt, fire);
        if (_buildSerial != serial) return;  // an event swapped the controller
        // A state that an event has just started begins to move with the next Evaluate.
        if (!ok || _layers[layer].generation != generation) continue;
        if (_layers[layer].next >= 0) {
            const bool okNext = Advance(layer, true, dt, fire);
            if (_buildSerial != serial) return;
            if (!okNext || _layers[layer].generation != generation) continue;
            LayerState& ls = _layers[layer];
            // The step already includes the animator's speed, so at speed 2 a 0.2 s fade lasts 0.1
            // s.
            ls.fadeElapsed += dt;
            if (ls.fadeElapsed >= ls.fadeDuration) {
                // The target takes over with the time it has reached, so it does not restart when
                // the fade ends.
                ls.current = ls.next;
                ls.time = ls.nextTime;
                ls.entered = ls.nextEntered;
                ls.next = -1;
                ls.fadeElapsed = ls.fadeDuration = 0;
                ++ls.generation;
            }
            // No transition is checked during a fade, nor in the frame that ends it.
            continue;
        }
        CheckTransitions(layer, before, _layers[layer].time);
    }
}

// ---- Hooks --------------------------------------------------------------------------------------

void Animator::Awake() {
    EnsureBuilt();
}

void Animator::OnEnable() {
    // Coming back from disabled starts over from the defaults, like a character that reappears.
    if (_wasDisabled && !_keepAnimatorStateOnDisable) Build();
    _wasDisabled = false;
    PresentationSystem::Get().AddAnimator(*this);
}

void Animator::OnDisable() {
    _wasDisabled = true;
    // Leaving the presentation system does not clear any state, so the keep option only has to
    // skip the rebuild in OnEnable.
    if (PresentationSystem* s = PresentationSystem::TryGet()) s->RemoveAnimator(*this);
}

}  // namespace platform
