/*
 * Runs the calls bound in data and then the code listeners, and reads, copies and writes the bound
 * calls. Read checks type and method names at once but leaves the check of the target object to a
 * fix-up, which has to run after the one that resolves the target's path. Invoke looks up type,
 * method and component by name each time, so nothing resolved is kept between calls except the
 * target reference. A standard or unknown exception from one call or listener is logged and does
 * not stop the rest.
 */
#include "platform/ui/Event.h"

#include "platform/assets/Registry.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"

#include <memory>
#include <typeindex>

namespace pb {
namespace {

// The method and the registered type that declares it, searching `type` and its bases.
const MethodInfo* FindMethod(const TypeInfo& type, std::string_view name, const TypeInfo*& owner) {
    // Starts at the most derived type, so its method hides a base method of the same name. Nothing
    // is written to owner when the search fails.
    for (const TypeInfo* t = &type; t; t = t->base)
        for (const MethodInfo& m : t->methods)
            if (m.name == name) {
                owner = t;
                return &m;
            }
    return nullptr;
}

bool IsOrDerives(const TypeInfo* t, const TypeInfo& type) {
    for (; t; t = t->base)
        if (t == &type) return true;
    return false;
}

}  // namespace

Component* Event::FindComponent(const GameObject& go, const TypeInfo& type) {
    for (Component* c : go.components()) {
        const TypeInfo* t = c->Type();
        // A component that reports no type is looked up by its C++ type; if that is unregistered
        // too, t stays null and IsOrDerives returns false.
        if (!t) t = Registry::Find(std::type_index(typeid(*c)));
        if (IsOrDerives(t, type)) return c;
    }
    return nullptr;
}

void Event::Invoke() const {
    for (const EventCall& call : calls) {
        GameObject* go = call.target.Get();
        if (!go) {
            Log::Warning("Event call {}.{}: the target object is gone", call.component, call.method);
            continue;
        }
        const TypeInfo* type = Registry::Find(call.component);
        const TypeInfo* owner = nullptr;
        const MethodInfo* method = type ? FindMethod(*type, call.method, owner) : nullptr;
        Component* c = type ? FindComponent(*go, *type) : nullptr;
        if (!method || !c) {
            Log::Error("Event call {}.{} on '{}': no such component or method", call.component, call.method, go->Path());
            continue;
        }
        try {
            // The method may be declared on a base of the component's type, so the pointer it is
            // invoked on comes from the declaring type's own self function.
            method->invoke(owner->self(c), call.argument);
        } catch (const std::exception& e) {
            Log::Error("Exception in event call {}.{} on '{}': {}", call.component, call.method, go->Path(), e.what());
        } catch (...) {
            Log::Error("Exception in event call {}.{} on '{}': unknown exception", call.component, call.method, go->Path());
        }
    }
    if (listeners_.empty()) return;
    // A listener may add or remove listeners; those changes apply from the next Invoke.
    std::vector<Listener> now = listeners_;
    for (const Listener& l : now) {
        try {
            l.call();
        } catch (const std::exception& e) {
            Log::Error("Exception in an event listener: {}", e.what());
        } catch (...) {
            Log::Error("Exception in an event listener: unknown exception");
        }
    }
}

int Event::AddListener(std::function<void()> listener) {
    // Ids count up from 1 and are not handed out again after a removal, so a stale id given to
    // RemoveListener matches nothing.
    int id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void Event::RemoveListener(int id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
        if (it->id == id) {
            listeners_.erase(it);
            return;
        }
}

// ---------------------------------------------------------------------------- codec

void Codec<Event>::Read(Event& out, const Json& v, ReadContext& ctx) {
    // Read again (an override of the same field): earlier fix-ups still point into the old
    // calls, so they live on until the file's fix-ups have run.
    if (ctx.keepAlive && !out.calls.empty())
        ctx.keepAlive->push_back(std::make_shared<std::vector<EventCall>>(std::move(out.calls)));
    // Also drops the old calls when there is no keepAlive list, so null data leaves an empty event
    // rather than the earlier calls.
    out.calls.clear();
    if (v.is_null()) return;
    if (!v.is_array()) ctx.Fail("expected a list of calls {\"target\", \"component\", \"method\", \"argument\"}");
    // Sized once: the reference fix-ups keep pointers to the calls' targets.
    out.calls.resize(v.size());
    // Errors inside the loop name the element, such as onClick[1] for the second call; the plain
    // name is put back at the end.
    const std::string field = ctx.field;
    for (size_t i = 0; i < v.size(); ++i) {
        ctx.field = field + "[" + std::to_string(i) + "]";
        const Json& c = v[i];
        EventCall& call = out.calls[i];
        if (!c.is_object()) ctx.Fail("an event call is an object {\"target\", \"component\", \"method\"}");
        for (auto& [key, value] : c.items())
            if (key != "target" && key != "component" && key != "method" && key != "argument")
                ctx.Fail("unknown key '" + key + "' in an event call");
        auto need = [&](const char* key) -> std::string {
            auto it = c.find(key);
            if (it == c.end() || !it->is_string() || it->get<std::string>().empty())
                ctx.Fail(std::string("an event call needs \"") + key + "\" (a string)");
            return it->get<std::string>();
        };
        std::string targetPath = need("target");
        call.component = need("component");
        call.method = need("method");
        const TypeInfo* type = Registry::Find(call.component);
        if (!type || !type->isComponent) ctx.Fail("unknown component type '" + call.component + "'");
        const TypeInfo* owner = nullptr;
        if (!FindMethod(*type, call.method, owner))
            ctx.Fail(call.component + " has no registered method '" + call.method + "'");
        auto arg = c.find("argument");
        // A missing argument and an explicit null both become null, which Write leaves out again.
        call.argument = arg == c.end() ? Json() : *arg;

        Codec<Ref<GameObject>>::Read(call.target, Json(targetPath), ctx);
        // Runs after the target's own fix-up (fix-ups run in order).
        std::string where = ctx.Where();
        // The fix-up captures the target's address and copies of the strings, because the loop's
        // locals are gone when it runs.
        Ref<GameObject>* target = &call.target;
        std::string component = call.component;
        ctx.fixups->push_back([target, type, where, targetPath, component] {
            // A target still null here is passed over; only a found object without the component
            // is an error.
            GameObject* go = target->Get();
            if (go && !Event::FindComponent(*go, *type))
                throw AssetError(where + ": object '" + targetPath + "' has no " + component);
        });
    }
    ctx.field = field;
}

void Codec<Event>::Copy(Event& d, const Event& s, CloneContext& ctx) {
    d.calls.resize(s.calls.size());
    for (size_t i = 0; i < s.calls.size(); ++i) {
        d.calls[i].component = s.calls[i].component;
        d.calls[i].method = s.calls[i].method;
        d.calls[i].argument = s.calls[i].argument;
        // Unlike the plain fields, the target goes through its own codec with the clone context,
        // which decides what the copy refers to.
        Codec<Ref<GameObject>>::Copy(d.calls[i].target, s.calls[i].target, ctx);
    }
    d.RemoveAllListeners();  // runtime state: a copy starts without code listeners
}

Json Codec<Event>::Write(const Event& e) {
    Json a = Json::array();
    for (const EventCall& c : e.calls) {
        Json j = {{"target", Codec<Ref<GameObject>>::Write(c.target)}, {"component", c.component}, {"method", c.method}};
        if (!c.argument.is_null()) j["argument"] = c.argument;
        a.push_back(std::move(j));
    }
    return a;
}

}  // namespace pb
