#pragma once
// The marks on a saved record's private fields that say which public properties the data-class
// generator writes for them: a getter (GetAttribute), a setter (SetAttribute) that may be private and
// may raise a change event. Only the generator reads them; loading and saving ignore them. A record
// names its fields and their marks in DescribeData (DataClassRegistry.h):
//
//   t.Field("resources", &ResourceData::resources, GetAttribute{})
//   t.Field("level", &Sample::level, GetAttribute{}, SetAttribute{Accessor::Private, true})

// Who may call a generated setter.
enum class Accessor { Public = 0, Private = 1 };

struct GetAttribute {};

struct SetAttribute {
    SetAttribute(::Accessor accessor = ::Accessor::Public, bool observable = false)
        : Accessor(accessor), Observable(observable) {}
    ::Accessor Accessor;
    bool Observable;
};
