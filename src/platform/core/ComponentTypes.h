#pragma once
// What objects and components need from the registry of component types. The registry
// belongs to the assets layer, above this one, and installs itself here when its first type
// registers (the types register themselves before main), so that a component made in code
// (AddComponent<T>) is linked to its registered type, and logs under its registered name.
namespace pb {

class Component;
struct TypeInfo;

class ComponentTypes {
public:
    struct Hooks {
        void (*adopt)(Component&) = nullptr;             // links a component made in code to its type
        const char* (*nameOf)(const TypeInfo&) = nullptr;  // a registered type's name
    };
    static void Install(Hooks hooks);

    // Links `c` to its registered type and names its reference fields; nothing when the
    // type is not registered.
    static void Adopt(Component& c);
    // The registered name of a type the registry linked a component to.
    static const char* NameOf(const TypeInfo& type);
};

}  // namespace pb
