// The order of a scene's roots and of every parent's children is what hooks ("then scene order"),
// lookups and copies follow. It must come out the same however objects were moved around before:
// a new or re-parented object goes last among its new siblings, the others keep their order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

class HierarchyOrderTest : public TestWorld {};

// What the order must be: for each parent (null for the scene) the names of its children in order.
using Model = std::map<const SceneObject*, std::vector<SceneObject*>>;

std::vector<std::string> Names(const std::vector<SceneObject*>& objects) {
    std::vector<std::string> names;
    for (const SceneObject* o : objects) names.push_back(o->Name());
    return names;
}

std::vector<SceneObject*> ChildrenOf(const SceneObject* parent, Engine& engine) {
    if (!parent) return engine.ActiveScene().Roots();
    std::vector<SceneObject*> out;
    for (Transform* t : parent->GetTransform().Children()) out.push_back(&t->GetSceneObject());
    return out;
}

TEST_F(HierarchyOrderTest, RootsAndChildrenKeepTheirOrderThroughManyMoves) {
    std::vector<SceneObject*> all;
    Model model;
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    auto parentOf = [](SceneObject* o) -> SceneObject* {
        Transform* p = o->GetTransform().Parent();
        return p ? &p->GetSceneObject() : nullptr;
    };
    auto remove = [&model](SceneObject* parent, SceneObject* o) {
        auto& list = model[parent];
        list.erase(std::find(list.begin(), list.end(), o));
    };
    for (int step = 0; step < 4000; ++step) {
        const uint32_t action = all.size() < 8 ? 0 : next(10);
        if (action < 3) {  // a new root
            SceneObject& o = Make("o" + std::to_string(step));
            all.push_back(&o);
            model[nullptr].push_back(&o);
        } else if (action < 7) {  // re-parent to another object, or make it a root
            SceneObject* o = all[next(static_cast<uint32_t>(all.size()))];
            SceneObject* target = next(4) == 0 ? nullptr : all[next(static_cast<uint32_t>(all.size()))];
            if (target && target->GetTransform().IsChildOf(o->GetTransform())) continue;  // refused: a cycle
            if (target == parentOf(o)) continue;                                          // nothing changes
            remove(parentOf(o), o);
            o->GetTransform().SetParent(target ? &target->GetTransform() : nullptr, false);
            model[target].push_back(o);
        } else if (action < 8) {  // a child moved to another place among its siblings
            SceneObject* o = all[next(static_cast<uint32_t>(all.size()))];
            SceneObject* parent = parentOf(o);
            if (!parent) continue;
            auto& list = model[parent];
            const size_t index = next(static_cast<uint32_t>(list.size() + 2));
            list.erase(std::find(list.begin(), list.end(), o));
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(index, list.size())), o);
            o->GetTransform().SetSiblingIndex(index);
        } else {  // destroyed, with everything below it
            SceneObject* o = all[next(static_cast<uint32_t>(all.size()))];
            remove(parentOf(o), o);
            std::vector<SceneObject*> doomed{o};
            for (size_t i = 0; i < doomed.size(); ++i) {
                for (SceneObject* child : model[doomed[i]]) doomed.push_back(child);
                model.erase(doomed[i]);
            }
            std::erase_if(all, [&](SceneObject* x) {
                return std::find(doomed.begin(), doomed.end(), x) != doomed.end();
            });
            if (next(2) == 0) {
                engine.DestroyImmediate(*o);
            } else {
                Engine::Destroy(*o);
                Frames(1);
            }
        }
        if (step % 97 == 0 || step == 3999) {
            ASSERT_EQ(Names(ChildrenOf(nullptr, engine)), Names(model[nullptr])) << "roots at step " << step;
            for (SceneObject* o : all) {
                ASSERT_EQ(Names(ChildrenOf(o, engine)), Names(model[o])) << o->Name() << " at step " << step;
                const auto& siblings = model[parentOf(o)];
                ASSERT_EQ(
                    o->GetTransform().SiblingIndex(),
                    static_cast<size_t>(std::find(siblings.begin(), siblings.end(), o) - siblings.begin()));
            }
            ASSERT_EQ(engine.ObjectCount(), all.size());
        }
    }
    // Lookups walk the same order: the first of two equal names in scene order is found.
    SceneObject& first = Make("twin");
    Make("twin");
    EXPECT_EQ(engine.FindObject("twin"), &first);
}

// Hooks follow the order: a component enabled, disabled and enabled again in one frame updates once
// per frame, in creation order among its equals.
class Counter : public Behaviour {
public:
    explicit Counter(std::vector<int>& log, int id) : _log(log), _id(id) {}
    void Update() override { _log.push_back(_id); }

private:
    std::vector<int>& _log;
    int _id;
};

TEST_F(HierarchyOrderTest, SwitchingOnAndOffInOneFrameLeavesOneUpdateInCreationOrder) {
    std::vector<int> log;
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 6; ++i) {
        objects.push_back(&Make("c" + std::to_string(i)));
        objects.back()->AddComponent<Counter>(log, i);
    }
    Frames(1);
    log.clear();
    for (int round = 0; round < 3; ++round)
        for (SceneObject* o : objects) o->SetActive(!o->ActiveSelf());  // ends off
    for (size_t i = 0; i < objects.size(); i += 2) objects[i]->SetActive(true);
    Frames(1);
    EXPECT_EQ(log, (std::vector<int>{0, 2, 4}));
    log.clear();
    for (SceneObject* o : objects) o->SetActive(true);
    objects[3]->SetActive(false);
    Frames(1);
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 4, 5}));
}

}  // namespace
