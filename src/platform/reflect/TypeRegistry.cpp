/*
 * Keeps one description per C++ type and answers questions about it: lookup by name or type,
 * fields and operations through the bases, validation, empty required fields and shared unique
 * values. Types are entered with Add, which hands back a description for the builder to fill; the
 * queries then read it. Bases are stored as type indexes and looked up in the registry at query
 * time, so a base may be registered after its derived class, and one that is not registered is
 * passed over.
 */
#include "platform/reflect/TypeRegistry.h"

namespace platform {

// Mirrors Contains: aboveMin excludes only the lower end. It has no full stop because the field
// reader appends ", found " and the refused number.
std::string FieldRange::Describe() const {
    if (aboveMin)
        return "must be above " + detail::NumberText(min) + " and at most " + detail::NumberText(max);
    return "must be from " + detail::NumberText(min) + " to " + detail::NumberText(max);
}

TypeRegistry& TypeRegistry::Instance() {
    // Built on the first call, so registration can run without depending on the order of static
    // initialisers.
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Add(std::string name, TypeKind kind, std::type_index type) {
    if (auto it = _byType.find(type); it != _byType.end()) {
        // Registering twice (two registration calls in one process) refreshes the description.
        TypeInfo& info = *it->second;
        // The builder appends to these lists, so without clearing a second registration would
        // double each entry. FieldInfo and OperationInfo pointers taken earlier dangle afterwards,
        // while the TypeInfo address, name and kind stay.
        info.fields.clear();
        info.operations.clear();
        info.validations.clear();
        info.bases.clear();
        return info;
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->kind = kind;
    info->type = type;
    TypeInfo* raw = info.get();
    // Moving the unique_ptr leaves the TypeInfo where it is, so the raw pointers in both maps
    // survive growth of _types.
    _types.push_back(std::move(info));
    _byName[name] = raw;
    _byType.emplace(type, raw);
    return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = _byName.find(std::string(name));
    return it == _byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = _byType.find(type);
    return it == _byType.end() ? nullptr : it->second;
}

void TypeRegistry::RegisterEnum(std::type_index type, std::string name,
                                std::vector<std::pair<std::string, int>> values) {
    // Assignment replaces an earlier entry for the same type, where emplace would keep the old
    // one.
    _enums[type] = EnumInfo{std::move(name), std::move(values)};
}

const TypeRegistry::EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
    auto it = _enums.find(type);
    return it == _enums.end() ? nullptr : &it->second;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const FieldInfo*> all;
    for (std::type_index b : bases)
        if (const TypeInfo* base = TypeRegistry::Instance().Find(b))
            for (const FieldInfo* f : base->AllFields()) all.push_back(f);
    for (const FieldInfo& f : fields) all.push_back(&f);
    return all;
}

// Own fields are searched before the bases, so a derived field hides a base field of the same
// name. AllFields lists both.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const FieldInfo& f : fields)
        if (f.name == n) return &f;
    for (std::type_index b : bases)
        if (const TypeInfo* base = TypeRegistry::Instance().Find(b))
            if (const FieldInfo* f = base->FindField(n)) return f;
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view n) const {
    for (const OperationInfo& op : operations)
        if (op.name == n) return &op;
    for (std::type_index b : bases)
        if (const TypeInfo* base = TypeRegistry::Instance().Find(b))
            if (const OperationInfo* op = base->FindOperation(n)) return op;
    return nullptr;
}

// Finds the declaring type by the address of the FieldInfo, not its name, so hidden fields resolve
// correctly too. The field must therefore come from the registry, not be a copy.
void* TypeInfo::InstanceFor(const FieldInfo* f, Object* object) const {
    std::vector<const TypeInfo*> chain{this};
    // The list grows while it is walked, hence the index: push_back may invalidate iterators.
    for (size_t i = 0; i < chain.size(); ++i) {
        for (const FieldInfo& g : chain[i]->fields)
            if (&g == f) return chain[i]->fromObject ? chain[i]->fromObject(object) : object;
        for (std::type_index b : chain[i]->bases)
            if (const TypeInfo* bt = TypeRegistry::Instance().Find(b)) chain.push_back(bt);
    }
    // A field found nowhere in the chain is treated as this type's own.
    return fromObject ? fromObject(object) : object;
}

void* TypeInfo::InstanceFor(const OperationInfo* op, Object* object) const {
    std::vector<const TypeInfo*> chain{this};
    for (size_t i = 0; i < chain.size(); ++i) {
        for (const OperationInfo& g : chain[i]->operations)
            if (&g == op) return chain[i]->fromObject ? chain[i]->fromObject(object) : object;
        for (std::type_index b : chain[i]->bases)
            if (const TypeInfo* bt = TypeRegistry::Instance().Find(b)) chain.push_back(bt);
    }
    return fromObject ? fromObject(object) : object;
}

void TypeInfo::Validate(Object& object, Validation& validation) const {
    for (std::type_index b : bases)
        if (const TypeInfo* base = TypeRegistry::Instance().Find(b)) base->Validate(object, validation);
    if (validations.empty()) return;
    // Each level casts the original object itself, so a base's rules get the base's own address. A
    // null result skips only this level's rules, as the bases have already run.
    const void* self = fromObject ? fromObject(&object) : &object;
    if (!self) return;
    for (const auto& rule : validations) rule(self, validation);
}

void TypeInfo::ValidateRecord(const void* record, Validation& validation) const {
    // A record's base sits at its own address, as its fields are read.
    for (std::type_index b : bases)
        if (const TypeInfo* base = TypeRegistry::Instance().Find(b)) base->ValidateRecord(record, validation);
    for (const auto& rule : validations) rule(record, validation);
}

std::vector<const FieldInfo*> TypeInfo::EmptyRequiredFields(Object& object) const {
    std::vector<const FieldInfo*> empty;
    for (const FieldInfo* f : AllFields()) {
        if (!f->required || !f->isEmpty) continue;
        if (const void* self = InstanceFor(f, &object); self && f->isEmpty(self)) empty.push_back(f);
    }
    return empty;
}

std::vector<const FieldInfo*> TypeInfo::EmptyRequiredFieldsOfRecord(const void* record) const {
    std::vector<const FieldInfo*> empty;
    for (const FieldInfo* f : AllFields())
        if (f->required && f->isEmpty && f->isEmpty(record)) empty.push_back(f);
    return empty;
}

std::vector<UniqueKeyIndex::Clash> UniqueKeyIndex::Add(const TypeInfo& type, Object& object,
                                                       const std::string& place) {
    std::vector<Clash> clashes;
    for (const FieldInfo* f : type.AllFields()) {
        if (!f->unique || !f->key) continue;
        std::string value = f->key(type.InstanceFor(f, &object));
        if (value.empty()) continue;  // not set: nothing to confuse
        // The key pairs the value with the declaring FieldInfo, so two classes sharing a base
        // clash on its field, while equal values in different fields do not. emplace keeps the
        // first place: if A, B and C all hold "pile_1", B and C are both reported against A.
        auto [it, added] = _seen.emplace(std::make_pair(f, value), place);
        if (!added) clashes.push_back({f, value, it->second});
    }
    return clashes;
}

}  // namespace platform
