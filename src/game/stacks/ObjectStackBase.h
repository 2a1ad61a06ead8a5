#pragma once
// A stack holds an ordered list of carried objects (index 0 at the bottom), places each at a slot
// computed from its index, and lets others take objects out of it or hand objects into it. It owns
// the objects it holds (they are parented to it) until it gives them away. A stack has no capacity
// of its own: whoever feeds it decides when to stop.
#include <functional>
#include <vector>

#include "game/foundation/ITransformHolder.h"
#include "game/stacks/ObjectTransfer.h"
#include "platform/core/Engine.h"
#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"

template <class TObject>
class ObjectStackBase : public platform::Behaviour,
                        public IObjectSource<TObject>,
                        public IObjectReceiver<TObject> {
public:
    using ObjectList = std::vector<platform::Ref<TObject>>;

    template <class Self>
    static void DescribeFields(platform::TypeBuilder<Self>&) {}

    platform::Event<TObject*>& OnGiveObject() override { return _onGiveObject; }
    // All objects given at once (GetEveryObject).
    platform::Event<const std::vector<TObject*>&>& OnGiveObjects() { return _onGiveObjects; }

    // Empties the stack in one go and returns its objects bottom first. OnGiveObjects is raised even
    // for an empty stack; OnGiveObject is not raised, and nothing is moved.
    virtual std::vector<TObject*> GetEveryObject() {
        std::vector<TObject*> given;
        given.reserve(_objectList.size());
        for (auto& o : _objectList)
            if (TObject* live = o.Get()) given.push_back(live);
        _objectList.clear();
        RaiseGiveObjectsEvent(given);
        return given;
    }

    TObject* GetObject() override = 0;
    bool HasObject() override { return ObjectCount() > 0; }

    // Fills the stack at once: every object is parented and placed at its slot, no animation, no events.
    virtual void InitializeWithObjects(const std::vector<TObject*>& startingObjects) {
        for (TObject* o : startingObjects) {
            if (!o) continue;
            InitializeObjectPositionAndRotation(o, ObjectCount());
            _objectList.emplace_back(o);
        }
    }

    virtual void RaiseGiveObjectsEvent(const std::vector<TObject*>& givenObjects) {
        _onGiveObjects.Invoke(givenObjects);
    }
    virtual void RaiseGiveObjectEvent(TObject* givenObject) { _onGiveObject.Invoke(givenObject); }

    // Appends on top; placing it is the layout's business.
    void ReceiveObject(TObject* newObject) override {
        if (newObject) _objectList.emplace_back(newObject);
    }

    // The list exists from construction, so a stack filled while its object is still inactive keeps
    // what it was given.
    void Awake() override {}

    // Where the next received object goes: the slot of index ObjectCount().
    virtual platform::Vec3 GetNextObjectPosition() { return GetObjectPosition(ObjectCount()); }
    virtual platform::Vec3 GetNextObjectRotation() { return GetObjectRotation(ObjectCount()); }
    // Local position and Euler angles of a slot.
    virtual platform::Vec3 GetObjectPosition(int index) = 0;
    virtual platform::Vec3 GetObjectRotation(int index) = 0;

    virtual void InitializeObjectPositionAndRotation(TObject* pooledObject, int index) {
        platform::Transform& t = pooledObject->Transform();
        t.SetParent(&GetTransform(), true);
        t.SetLocalPosition(GetObjectPosition(index));
        t.SetLocalEulerAngles(GetObjectRotation(index));
    }

    const ObjectList& GetObjectList() const { return _objectList; }
    int ObjectCount() const { return static_cast<int>(_objectList.size()); }
    // The object at an index, or nothing once it has been destroyed behind the stack's back.
    TObject* ObjectAt(int index) const { return _objectList[static_cast<size_t>(index)].Get(); }

protected:
    ObjectList _objectList;
    platform::Event<TObject*> _onGiveObject;
    platform::Event<const std::vector<TObject*>&> _onGiveObjects;
};

// Finds a particular kind of object in a mixed pile (for example the topmost broken shield); together
// with SingleColumnStack::GetObject(index) this takes exactly that object out.
struct ObjectStackExtensions {
    // Index of the lowest object for which the check holds, or -1.
    template <class TObject, class Check>
    static int FindFirstIndex(const ObjectStackBase<TObject>& stack, Check&& checkMethod) {
        const auto& list = stack.GetObjectList();
        for (size_t i = 0; i < list.size(); ++i)
            if (TObject* o = list[i].Get(); o && checkMethod(o)) return static_cast<int>(i);
        return -1;
    }

    // Index of the highest object for which the check holds, or -1.
    template <class TObject, class Check>
    static int FindLastIndex(const ObjectStackBase<TObject>& stack, Check&& checkMethod) {
        const auto& list = stack.GetObjectList();
        for (size_t i = list.size(); i-- > 0;)
            if (TObject* o = list[i].Get(); o && checkMethod(o)) return static_cast<int>(i);
        return -1;
    }
};
