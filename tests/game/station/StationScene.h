/*
 * Builds scene descriptions as JSON text: each function returns one or more object entries, and
 * nothing exists in the engine until the joined text is parsed. Station is the widest, wrapping
 * Counters, which itself brings Floor and three Zones, and then adding a Table and two Assistants.
 * The pieces find each other only through strings, namely object names in the references and
 * component type names in the trigger filters, so a rename has to be made at both ends. Zone,
 * Floor, Table and Counters end with a comma and need another object after them, while Assistant
 * and Station end without one and can close the list.
 */
#pragma once
// The station as the assistants' and the run report's tests build it: scene snippets for a floor with
// a navigation surface, zones, exchange tables, walking assistants and the whole station around them.
#include <string>

namespace station_test {

// `position` is pasted in as a JSON array such as "[3, 0, -2]", and `filter` is the component type
// name the trigger is set to look for. None of the arguments is escaped, so a quote or backslash
// in a name would break the scene text.
inline std::string Zone(const std::string& name, const std::string& position, const std::string& filter,
                        const std::string& extra = "") {
    // `extra` lands inside the components array right after the trigger, so it must be empty or
    // start with a comma and hold whole components. The box reaches 1 to each side of the
    // position: a zone at [3, 0, -2] covers x from 2 to 4 and z from -3 to -1.
    return R"({"name": ")" + name + R"(", "position": )" + position + R"(, "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
            {"type": "SimpleTrigger", "_triggerType": "Component", "_stringValue": ")" +
           filter + R"("})" + extra + "]},";
}

// Counters, and through it Station, already contains this, so a scene built on either must not add
// it a second time.
inline std::string Floor() {
    // The slab is 1 thick and centred at y -0.5, which puts its top at y 0, the height used for
    // the lines and zones. It spans -30 to 30 in x and z, and the modifier has the same size as
    // the collider.
    return R"(
        {"name": "Floor", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "size": [60, 1, 60]}, {"type": "NavMeshModifier", "size": [60, 1, 60]}]},
        {"name": "Surface", "components": [{"type": "NavMeshSurface"}]},)";
}

// An exchange table whose drop spot is at `drop` and pick-up spot at `pick` (each inside its zone).
inline std::string Table(const std::string& name, const std::string& drop, const std::string& pick,
                         bool active = true) {
    // Every reference inside the table starts with this name, as in "Table/In" or
    // "Table/DropZone", so two tables in one scene need different names or their references would
    // be ambiguous.
    const std::string n = name;
    // The In stack, DropSpot and DropZone all take `drop`, and Out, PickSpot and PickZone all take
    // `pick`; sharing the string is what keeps each spot in the middle of its zone. The two zones
    // filter on different worker types, so a carrier of broken shields sets off only the drop side
    // and a carrier of restored ones only the pick side. The table object is given no position of
    // its own, and `active` switches the whole object, not just the exchange component.
    return R"({"name": ")" + n + R"(", "active": )" + (active ? "true" : "false") + R"(, "components": [
            {"type": "ExchangeTable", "_maxBrokenShield": 4,
             "_brokenShields": {"ref": ")" +
           n + R"(/In", "component": "ShieldObjectStack"},
             "_restoredShields": {"ref": ")" +
           n + R"(/Out", "component": "ShieldObjectStack"},
             "_workerAnimator": {"ref": ")" +
           n + R"(/Worker", "component": "Animator"},
             "_clothesChangePoint": {"ref": ")" +
           n + R"(/Work"},
             "_pickAnimation": {"Duration": 0.1, "RotationDuration": 0.1}, "_exchangeTime": 0.5,
             "DropPoint": {"ref": ")" +
           n + R"(/DropSpot"}, "PickPoint": {"ref": ")" + n + R"(/PickSpot"}}],
         "children": [
            {"name": "In", "position": )" +
           drop + R"(, "components": [{"type": "ShieldObjectStack",
                "_receiveAnimationSettings": {"Duration": 0.2, "RotationDuration": 0.2}}]},
            {"name": "Out", "position": )" +
           pick + R"(, "components": [{"type": "ShieldObjectStack",
                "_receiveAnimationSettings": {"Duration": 0.2, "RotationDuration": 0.2}}]},
            {"name": "Work", "position": [0, 1, 20]},
            {"name": "Worker", "components": [{"type": "Animator", "_controller": {"asset": "CharacterAnimator"}}]},
            {"name": "DropSpot", "position": )" +
           drop + R"(},
            {"name": "PickSpot", "position": )" +
           pick + R"(},
            {"name": "DropZone", "position": )" +
           drop + R"(, "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
                {"type": "SimpleTrigger", "_triggerType": "Component", "_stringValue": "Worker_BrokenShieldCollector"},
                {"type": "ExchangeTable_BrokenShieldCollector",
                 "_trigger": {"ref": ")" +
           n + R"(/DropZone", "component": "SimpleTrigger"},
                 "_pickInterval": 0.2, "_exchangeTable": {"ref": ")" +
           n + R"("},
                 "_brokenShieldStack": {"ref": ")" +
           n + R"(/In", "component": "ShieldObjectStack"}}]},
            {"name": "PickZone", "position": )" +
           pick + R"(, "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
                {"type": "SimpleTrigger", "_triggerType": "Component", "_stringValue": "Worker_RestoredShieldCollector"},
                {"type": "ExchangeTable_RestoredShieldGiver",
                 "_trigger": {"ref": ")" +
           n + R"(/PickZone", "component": "SimpleTrigger"},
                 "_pickInterval": 0.2, "_restoredStack": {"ref": ")" +
           n + R"(/Out", "component": "ShieldObjectStack"}}]}]},)";
}

// A walking helper: a navigation agent, a carried stack, the carrier and the assistant on it.
inline std::string Assistant(const std::string& name, const std::string& position, bool taker,
                             int capacity = 3) {
    // The worker and the assistant component both get this same reference, so what the worker
    // collects is what the assistant sees as its load. It points back at the helper's own object,
    // whose name must therefore be unique in the scene.
    const std::string stack = R"({"ref": ")" + name + R"(", "component": "ShieldObjectStack"})";
    // The limit goes to the worker component only; the stack itself is given none.
    const std::string c = std::to_string(capacity);
    // The worker type decides which zones react to the helper. A taker matches the filters of
    // GiveZone and a table's DropZone, a provider those of PickZone and DeliveryZone. The stack
    // field is also named differently on the two workers, `_shieldStack` against `_receiveStack`,
    // so the branches cannot simply swap type names.
    const std::string roles = taker
                                  ? R"({"type": "Worker_BrokenShieldCollector", "_capacity": )" + c +
                                        R"(, "_shieldStack": )" + stack +
                                        R"(},
            {"type": "Assistant_BrokenShieldTaker", "_brokenShieldStack": )" +
                                        stack + R"(, "_destinationController": {"ref": ")" + name + R"("}})"
                                  : R"({"type": "Worker_RestoredShieldCollector", "_capacity": )" + c +
                                        R"(, "_receiveStack": )" + stack + R"(},
            {"type": "Assistant_RestoredShieldProvider", "_restoredShieldStack": )" +
                                        stack + R"(, "_destinationController": {"ref": ")" + name + R"("}})";
    // The collider gives the helper a body for the zones' triggers to meet. There is no comma
    // after the closing brace, so the caller puts one between two helpers.
    return R"({"name": ")" + name + R"(", "position": )" + position + R"(, "components": [
            {"type": "SphereCollider", "radius": 0.3},
            {"type": "NavMeshAgent", "agentTypeName": "Humanoid", "radius": 0.3, "stoppingDistance": 0.05},
            {"type": "CharacterControllerDestination", "_agent": {"ref": ")" +
           name + R"("}, "_baseMoveSpeed": {"useValue": true, "_value": 4}},
            {"type": "ShieldObjectStack", "_receiveAnimationSettings": {"Duration": 0.1, "RotationDuration": 0.1}},
            )" +
           roles + "]}";
}

// The two counters and the policemen's coming and going: giving line ending at (0, 0, -2) with its
// serving zone at (3, 0, -2); receiving line ending at (8, 0, -2), the counter at (8, 1, 0), the
// delivery zone at (12, 0, -2), the cashier zone at (12, 0, 2); policemen come in at (-4, 0, -14).
// `registered`: the serving and delivery zones are in the assistants' registry too.
// `moneyMaxSize`: the most notes the money pool may have.
inline std::string Counters(int spawnCount, float receiveInterval, bool registered, int moneyMaxSize = 1000) {
    // GiveZone and DeliveryZone always carry their triggers; `registered` only adds a PickTable to
    // the first and a GiveTable to the second, each pointing at its own zone object. The delivery
    // zone covers z from -3 to -1 and the cashier zone z from 1 to 3, so a body of radius 0.3
    // standing in the middle of one does not touch the other. The interval is written with six
    // decimals, 0.3f becoming 0.300000.
    return Floor() + R"(
        {"name": "MoneyPool", "components": [
            {"type": "Demo_MoneyObjectPool", "_pooledObject": {"prefab": "prefabs/MoneyNote.json"}, "_startSize": 20,
             "_maxSize": )" +
           std::to_string(moneyMaxSize) + R"(}]},
        {"name": "Playables", "components": [{"type": "PlayableManager", "_objectPoolDatabase": {"asset": "PlayableDatabase"}}]},
        {"name": "GiveLine", "components": [{"type": "BezierPath", "anchors": [[0, 0, -12], [0, 0, -2]]}]},
        {"name": "ReceiveLine", "components": [{"type": "BezierPath", "anchors": [[8, 0, -12], [8, 0, -2]]}]},
        {"name": "Counter", "position": [8, 1, 0], "components": [{"type": "ShieldObjectStack",
            "_receiveAnimationSettings": {"Duration": 0.2, "RotationDuration": 0.2}}]},
        {"name": "Till", "position": [10, 0, 0], "components": [{"type": "MoneyStack"}]},)" +
           Zone("GiveZone", "[3, 0, -2]", "Worker_BrokenShieldCollector",
                registered ? R"(, {"type": "PickTable", "PickPoint": {"ref": "GiveZone"}})" : "") +
           Zone("DeliveryZone", "[12, 0, -2]", "Worker_RestoredShieldCollector",
                registered ? R"(, {"type": "GiveTable", "DropPoint": {"ref": "DeliveryZone"}})" : "") +
           Zone("CashierZone", "[12, 0, 2]", "Worker_Cashier") + R"(
        {"name": "GiverQueue", "components": [{"type": "Queue_ShieldGiver", "_queuePath": {"ref": "GiveLine"},
            "_distanceBetweenActors": 1.2, "_workerTrigger": {"ref": "GiveZone", "component": "SimpleTrigger"}}]},
        {"name": "ReceiverQueue", "components": [{"type": "Queue_ShieldReceiver", "_queuePath": {"ref": "ReceiveLine"},
            "_distanceBetweenActors": 1.2, "_receiveStack": {"ref": "Counter", "component": "ShieldObjectStack"},
            "_moneyStack": {"ref": "Till", "component": "MoneyStack"}, "_receiveInterval": )" +
           std::to_string(receiveInterval) + R"(,
            "_workerTrigger": {"ref": "DeliveryZone", "component": "SimpleTrigger"},
            "_cashierTrigger": {"ref": "CashierZone", "component": "SimpleTrigger"}}]},
        {"name": "Door", "position": [-4, 0, -14]},
        {"name": "Spawner", "components": [{"type": "Spawner_Policeman",
            "_shieldGiverTemplate": {"prefab": "prefabs/Policeman.json"},
            "_shieldGiverQueue": {"ref": "GiverQueue"}, "_receiverGiverQueue": {"ref": "ReceiverQueue"},
            "_spawnPoint": {"ref": "Door"}, "_spawnCount": )" +
           std::to_string(spawnCount) + R"(, "_spawnInterval": 0.5}]},)";
}

// The whole station: the counters above with a hired cashier standing in the cashier zone, a table
// dropping at (3, 0, 6) and handing out at (8, 0, 6), and the two walking assistants.
inline std::string Station() {
    // Registration is on here because the helpers walk by themselves instead of being moved by
    // hand. The cashier starts in the middle of his zone, while both helpers start outside every
    // zone and have to walk in. Table supplies the comma before the first helper, and the last
    // helper leaves none, so the result can be closed directly with a bracket.
    return Counters(2, 0.3f, true) + R"(
        {"name": "HiredCashier", "position": [12, 0, 2], "components": [
            {"type": "SphereCollider", "radius": 0.3}, {"type": "Worker_Cashier"},
            {"type": "Cashier", "_receiverQueue": {"ref": "ReceiverQueue"}}]},)" +
           Table("Table", "[3, 0, 6]", "[8, 0, 6]") + Assistant("Taker", "[-3, 0, 2]", true) + "," +
           Assistant("Provider", "[10, 0, 10]", false);
}

}  // namespace station_test
