#pragma once
// A designer-set event: the calls bound in scene data, plus listeners added by code.
// Invoke runs the bound calls in order, then the listeners. A call reaches its component
// whether or not that component is enabled. A call whose target is gone or that fails is
// logged and the others still run.
//
// In data an event is a list of calls:
//   "onClick": [ { "target": "Canvas/Menu", "component": "MenuController", "method": "Play_Click" },
//                { "target": "Canvas/Hud", "component": "FightGameLayout",
//                  "method": "SetMoveSkillBtnActive", "argument": true } ]
// Loading checks that the type is registered, has the method, and that the target
// object carries a component of that type.
#include "platform/assets/Codec.h"
#include "platform/ui/EventCall.h"

#include <functional>
#include <vector>

namespace pb {

class Component;
struct TypeInfo;

class Event {
public:
    std::vector<EventCall> calls;  // designer-set

    void Invoke() const;

    // Listeners added by code (not data; a clone starts without them). Returns an id for
    // RemoveListener.
    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);
    void RemoveAllListeners() { listeners_.clear(); }
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }

    // The component of `go` whose type is `type` or derived from it, or nullptr.
    static Component* FindComponent(const GameObject& go, const TypeInfo& type);

private:
    struct Listener {
        int id;
        std::function<void()> call;
    };
    std::vector<Listener> listeners_;
    int nextId_ = 1;
};

template <>
struct Codec<Event> {
    static void Read(Event& out, const Json& v, ReadContext& ctx);
    static void Copy(Event& d, const Event& s, CloneContext& ctx);
    static Json Write(const Event& e);
    static void Init(Event&, const char*) {}
};

}  // namespace pb
