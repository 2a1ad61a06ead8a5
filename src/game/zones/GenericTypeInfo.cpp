/*
 * Joins the type name and its arguments into the registry's key, without spaces since the lookup
 * needs the exact text.
 */
#include "game/zones/GenericTypeInfo.h"

const platform::TypeInfo* GenericTypeInfo::GetGenericType() const {
    if (TypeName.empty()) return nullptr;
    return platform::TypeRegistry::Instance().Find(ToString());
}

std::string GenericTypeInfo::ToString() const {
    if (TypeName.empty()) return {};
    std::string text = TypeName + "<";
    // An empty argument list leaves "Name<>".
    for (size_t i = 0; i < GenericParameterTypeNames.size(); ++i) {
        if (i > 0) text += ",";
        text += GenericParameterTypeNames[i];
    }
    return text + ">";
}
