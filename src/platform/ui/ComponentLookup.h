#pragma once
// Fast lookup of a component of an exact, final type on an object, for the layout and
// raycast paths that run for every element: a comparison of registered type pointers
// instead of a dynamic_cast through the class hierarchy.
#include "platform/assets/Registry.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

#include <type_traits>
#include <typeinfo>

namespace pb::detail {

template <class T> T* FindExact(const GameObject& go) {
    static_assert(std::is_final_v<T>, "FindExact is for final types (no derived type can match)");
    static const TypeInfo* info = Registry::Of<T>();
    const auto& comps = go.components();
    for (size_t i = 1; i < comps.size(); ++i) {  // the Transform comes first
        Component* c = comps[i];
        const TypeInfo* t = c->Type();
        if (t ? t == info : typeid(*c) == typeid(T)) return static_cast<T*>(c);
    }
    return nullptr;
}

// Both at once, in one pass over the components.
template <class A, class B> void FindExact(const GameObject& go, A*& a, B*& b) {
    static_assert(std::is_final_v<A> && std::is_final_v<B>, "FindExact is for final types");
    static const TypeInfo* infoA = Registry::Of<A>();
    static const TypeInfo* infoB = Registry::Of<B>();
    a = nullptr;
    b = nullptr;
    const auto& comps = go.components();
    for (size_t i = 1; i < comps.size(); ++i) {
        Component* c = comps[i];
        const TypeInfo* t = c->Type();
        if (!a && (t ? t == infoA : typeid(*c) == typeid(A))) a = static_cast<A*>(c);
        else if (!b && (t ? t == infoB : typeid(*c) == typeid(B))) b = static_cast<B*>(c);
    }
}

}  // namespace pb::detail
