#pragma once
// A source of valued objects: asked for an object of a desired value, it hands out one worth at most
// that (money notes taken from the officer's money).
#include "game/stacks/ObjectTransfer.h"

template <class TObject>
class IValuedObjectSource : public IObjectSource<TObject> {
public:
    using IObjectSource<TObject>::GetObject;
    using IObjectSource<TObject>::HasObject;
    virtual TObject* GetObject(int desiredValue) = 0;
    virtual bool HasObject(int minimumValue) = 0;
};
