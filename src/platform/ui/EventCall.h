#pragma once
// One designer-set call of an Event: a method registered with METHOD on a component of
// an object, with an optional argument from data.
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

#include <nlohmann/json.hpp>

#include <string>

namespace pb {

struct EventCall {
    Ref<GameObject> target;        // in data: the object's path in the same file
    std::string component;         // registered type name (a base type's name matches derived types)
    std::string method;            // registered method name
    nlohmann::json argument;       // null: no argument
};

}  // namespace pb
