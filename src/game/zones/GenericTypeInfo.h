#pragma once
// Names a closed generic type in data: {"TypeName": "IValuedObjectSource",
// "GenericParameterTypeNames": ["Demo_MoneyObject"]} stands for IValuedObjectSource<Demo_MoneyObject>.
// Closed generic types are registered with the type registry under exactly that text, so resolving
// one is a lookup of ToString().
#include <string>
#include <vector>

#include "platform/reflect/TypeRegistry.h"

struct GenericTypeInfo {
    std::string TypeName;
    std::vector<std::string> GenericParameterTypeNames;

    // The registered type, or nothing when no type of that name is registered.
    const platform::TypeInfo* GetGenericType() const;
    // "" when TypeName is empty, else TypeName<Arg1,Arg2>.
    std::string ToString() const;

    static void Describe(platform::TypeBuilder<GenericTypeInfo>& t) {
        t.Field("TypeName", &GenericTypeInfo::TypeName)
            .Field("GenericParameterTypeNames", &GenericTypeInfo::GenericParameterTypeNames);
    }
};
