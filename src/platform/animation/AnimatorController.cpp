/*
 * Turns a controller's JSON document into an AnimatorController, and shares loaded ones through a
 * cache keyed by asset name. Load finds the file and hands its document to FromJson, which reads
 * parameters, then states, then transitions. That order matters, because conditions and
 * transitions store indices, looked up by name in the lists read before them. The helpers share
 * one ReadContext, whose field is moved along by hand so that an error names the place in the
 * file.
 */
#include "platform/animation/AnimatorController.h"

#include "platform/animation/AnimationJson.h"
#include "platform/assets/Assets.h"
#include "platform/core/AssetCache.h"
#include "platform/io/Files.h"

#include <cmath>
#include <filesystem>

namespace pb {
namespace {

using animation_json::CheckKeys;
using animation_json::Member;
using animation_json::ReadMember;
using Type = AnimatorController::ParameterType;
using Mode = AnimatorController::ConditionMode;

// Controllers loaded in this engine run, and the errors of those that failed.
using ControllerCache =
    AssetCache<std::string, AssetOrError<AnimatorController>, AssetCacheOptions{.scope = AssetScope::FolderAndRun}>;

// Built on the first call, so it does not depend on the order in which static objects of other
// source files are set up.
ControllerCache& Cache() {
    static ControllerCache c;
    return c;
}

std::string Indexed(const char* list, size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

// Names match exactly, so "int" fails. There is no return after Fail: this function, like the
// index lookups below, relies on Fail not coming back.
Type ReadType(const std::string& s, ReadContext& ctx) {
    if (s == "Int") return Type::Int;
    if (s == "Float") return Type::Float;
    if (s == "Bool") return Type::Bool;
    if (s == "Trigger") return Type::Trigger;
    ctx.Fail("unknown parameter type '" + s + "' (expected Int, Float, Bool or Trigger)");
}

Mode ReadMode(const std::string& s, ReadContext& ctx) {
    if (s == "Equals") return Mode::Equals;
    if (s == "NotEquals") return Mode::NotEquals;
    if (s == "Greater") return Mode::Greater;
    if (s == "Less") return Mode::Less;
    if (s == "True") return Mode::True;
    if (s == "False") return Mode::False;
    if (s == "Set") return Mode::Set;
    ctx.Fail("unknown condition mode '" + s + "' (expected Equals, NotEquals, Greater, Less, True, False or Set)");
}

// Decides which modes a parameter type accepts; Float has no equality test. ModesOf words the same
// table for error messages, so the two must change together.
bool ModeFits(Mode m, Type t) {
    switch (t) {
        case Type::Int: return m == Mode::Equals || m == Mode::NotEquals || m == Mode::Greater || m == Mode::Less;
        case Type::Float: return m == Mode::Greater || m == Mode::Less;
        case Type::Bool: return m == Mode::True || m == Mode::False;
        case Type::Trigger: return m == Mode::Set;
    }
    return false;
}

const char* ModesOf(Type t) {
    switch (t) {
        case Type::Int: return "Equals, NotEquals, Greater or Less";
        case Type::Float: return "Greater or Less";
        case Type::Bool: return "True or False";
        case Type::Trigger: return "Set";
    }
    return "";
}

// Fills one parameter in place. ReadMember leaves its target alone when the key is absent, so a
// parameter without "default" keeps the initial value its type declares.
void ReadParameter(const Json& j, AnimatorController::Parameter& p, ReadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected a parameter {\"name\", \"type\", \"default\"}");
    CheckKeys(j, ctx, {"name", "type", "default"});
    if (!ReadMember(j, "name", p.name, ctx) || p.name.empty()) ctx.Fail("a parameter needs a name");
    std::string type;
    if (!ReadMember(j, "type", type, ctx)) ctx.Fail("parameter '" + p.name + "' needs a type");
    std::string base = ctx.field;
    // The type string is checked after ReadMember has put the field back, so the field is extended
    // again to make a bad type report as "parameters[0].type".
    ctx.field = base + ".type";
    p.type = ReadType(type, ctx);
    ctx.field = base;
    // The default goes through the codec of the member that matches the type just read, so the
    // type has to be known first. A trigger shares the bool member.
    switch (p.type) {
        case Type::Int: ReadMember(j, "default", p.initial.i, ctx); break;
        case Type::Float: ReadMember(j, "default", p.initial.f, ctx); break;
        case Type::Bool:
        case Type::Trigger: ReadMember(j, "default", p.initial.b, ctx); break;
    }
}

void ReadState(const Json& j, AnimatorController::State& s, ReadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected a state {\"name\", \"clip\", \"speed\", \"loop\"}");
    CheckKeys(j, ctx, {"name", "clip", "speed", "loop"});
    if (!ReadMember(j, "name", s.name, ctx) || s.name.empty()) ctx.Fail("a state needs a name");
    // A state with this name could never be told apart from the "from" of an Any State transition.
    if (s.name == AnimatorController::kAnyStateName) ctx.Fail("'Any State' is reserved for transitions");
    std::string base = ctx.field;
    std::string clip;
    // An absent or empty clip name leaves the state without a clip, which is allowed.
    if (ReadMember(j, "clip", clip, ctx) && !clip.empty()) {
        ctx.field = base + ".clip";
        try {
            s.clip = AnimationClip::Load(clip);
        } catch (const AssetError& e) {
            ctx.Fail(std::string("state '") + s.name + "': " + e.what());
        }
        ctx.field = base;
    }
    // The range test runs only when the key is present. Zero passes; infinity and NaN do not.
    if (ReadMember(j, "speed", s.speed, ctx) && !(std::isfinite(s.speed) && s.speed >= 0)) {
        ctx.field = base + ".speed";
        ctx.Fail("speed must be 0 or more");
    }
    // The clip's own loop flag is the default, false without a clip, and a "loop" key on the state
    // overrides it. The clip must therefore be loaded before this line.
    s.loop = s.clip && s.clip->loop();
    ReadMember(j, "loop", s.loop, ctx);
}

// Resolves the parameter first, because its type decides the default mode, the modes allowed and
// whether a value is needed. For a Float parameter, mode "Greater" with value 0.5 ends as its
// index, Mode::Greater and floatValue 0.5, while "Equals" fails.
void ReadCondition(const Json& j, const AnimatorController& c, AnimatorController::Condition& cond, ReadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected a condition {\"parameter\", \"mode\", \"value\"}");
    CheckKeys(j, ctx, {"parameter", "mode", "value"});
    std::string base = ctx.field;
    std::string param;
    if (!ReadMember(j, "parameter", param, ctx)) ctx.Fail("a condition needs a parameter");
    cond.parameter = c.FindParameter(param);
    if (cond.parameter < 0) {
        ctx.field = base + ".parameter";
        ctx.Fail("unknown parameter '" + param + "'");
    }
    const AnimatorController::Parameter& p = c.parameters()[static_cast<size_t>(cond.parameter)];
    std::string mode;
    if (ReadMember(j, "mode", mode, ctx)) {
        ctx.field = base + ".mode";
        cond.mode = ReadMode(mode, ctx);
    } else if (p.type == Type::Bool) {
        cond.mode = Mode::True;
    } else if (p.type == Type::Trigger) {
        cond.mode = Mode::Set;
    } else {
        ctx.Fail(std::string("a condition on ") + AnimatorController::TypeName(p.type) + " parameter '" + param +
                 "' needs a mode (" + ModesOf(p.type) + ")");
    }
    if (!ModeFits(cond.mode, p.type)) {
        ctx.field = base + ".mode";
        ctx.Fail("mode '" + mode + "' does not apply to " + AnimatorController::TypeName(p.type) + " parameter '" + param +
                 "' (use " + ModesOf(p.type) + ")");
    }
    ctx.field = base;
    const bool compares = p.type == Type::Int || p.type == Type::Float;
    const bool hasValue = Member(j, "value") != nullptr;
    // The text in `mode` is never empty here, since an Int or Float condition without a mode has
    // already failed above.
    if (compares && !hasValue) ctx.Fail("a " + mode + " condition on '" + param + "' needs a value");
    if (!compares && hasValue) {
        ctx.field = base + ".value";
        ctx.Fail(std::string("a condition on ") + AnimatorController::TypeName(p.type) + " parameter '" + param +
                 "' takes no value");
    }
    if (p.type == Type::Int)
        ReadMember(j, "value", cond.intValue, ctx);
    else if (p.type == Type::Float)
        ReadMember(j, "value", cond.floatValue, ctx);
}

// Only "from" is read with anyAllowed. "Any State" as a target falls through to FindState, which
// cannot find it because ReadState refuses that name, and so fails as an unknown state.
int ReadStateName(const Json& j, const char* key, const AnimatorController& c, bool anyAllowed, ReadContext& ctx) {
    std::string name;
    if (!ReadMember(j, key, name, ctx)) ctx.Fail(std::string("a transition needs \"") + key + "\"");
    if (anyAllowed && name == AnimatorController::kAnyStateName) return AnimatorController::kAnyState;
    int s = c.FindState(name);
    if (s < 0) {
        ctx.field += std::string(".") + key;
        ctx.Fail("unknown state '" + name + "'");
    }
    return s;
}

}  // namespace

const char* AnimatorController::TypeName(ParameterType t) {
    switch (t) {
        case Type::Int: return "Int";
        case Type::Float: return "Float";
        case Type::Bool: return "Bool";
        case Type::Trigger: return "Trigger";
    }
    return "?";
}

// Linear search for an exact match. The index stays valid when the controller is moved or copied,
// which a pointer into states_ might not.
int AnimatorController::FindState(std::string_view n) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == n) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view n) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == n) return static_cast<int>(i);
    return -1;
}

AnimatorController AnimatorController::FromJson(const Json& doc, const std::string& file, std::string name) {
    AnimatorController c;
    c.name_ = std::move(name);
    ReadContext ctx;
    ctx.file = file;
    if (!doc.is_object()) ctx.Fail("expected a controller object {\"parameters\", \"states\", \"transitions\"}");
    CheckKeys(doc, ctx, {"parameters", "defaultState", "states", "transitions"});

    if (const Json* params = Member(doc, "parameters")) {
        if (!params->is_array()) {
            ctx.field = "parameters";
            ctx.Fail("expected a list of parameters");
        }
        c.parameters_.resize(params->size());
        for (size_t i = 0; i < params->size(); ++i) {
            ctx.field = Indexed("parameters", i);
            ReadParameter((*params)[i], c.parameters_[i], ctx);
            // Compares with earlier entries only, as the later ones are not read yet. A duplicate
            // has to fail because FindParameter returns the first match, which would leave the
            // second out of reach.
            for (size_t k = 0; k < i; ++k)
                if (c.parameters_[k].name == c.parameters_[i].name)
                    ctx.Fail("a second parameter named '" + c.parameters_[i].name + "'");
        }
    }

    ctx.field = "states";
    const Json* states = Member(doc, "states");
    if (!states || !states->is_array() || states->empty()) ctx.Fail("a controller needs a list of at least one state");
    c.states_.resize(states->size());
    for (size_t i = 0; i < states->size(); ++i) {
        ctx.field = Indexed("states", i);
        ReadState((*states)[i], c.states_[i], ctx);
        for (size_t k = 0; k < i; ++k)
            if (c.states_[k].name == c.states_[i].name) ctx.Fail("a second state named '" + c.states_[i].name + "'");
    }

    // Still holds the last state's place; without clearing it, an error here would be reported
    // under "states[1].defaultState" in a file with two states.
    ctx.field.clear();
    std::string defaultName;
    // Looked up after all states are read, so it may name any of them. Without the key,
    // defaultState_ keeps its declared initial value.
    if (ReadMember(doc, "defaultState", defaultName, ctx)) {
        c.defaultState_ = c.FindState(defaultName);
        if (c.defaultState_ < 0) {
            ctx.field = "defaultState";
            ctx.Fail("unknown state '" + defaultName + "'");
        }
    }

    if (const Json* transitions = Member(doc, "transitions")) {
        if (!transitions->is_array()) {
            ctx.field = "transitions";
            ctx.Fail("expected a list of transitions");
        }
        c.transitions_.resize(transitions->size());
        for (size_t i = 0; i < transitions->size(); ++i) {
            const std::string base = Indexed("transitions", i);
            ctx.field = base;
            const Json& j = (*transitions)[i];
            Transition& t = c.transitions_[i];
            if (!j.is_object()) ctx.Fail("expected a transition {\"from\", \"to\", \"conditions\", \"exitTime\"}");
            CheckKeys(j, ctx, {"from", "to", "conditions", "exitTime", "offset", "duration", "canTransitionToSelf"});
            t.from = ReadStateName(j, "from", c, true, ctx);
            ctx.field = base;
            t.to = ReadStateName(j, "to", c, false, ctx);
            ctx.field = base;
            if (const Json* conds = Member(j, "conditions")) {
                if (!conds->is_array()) {
                    ctx.field = base + ".conditions";
                    ctx.Fail("expected a list of conditions");
                }
                t.conditions.resize(conds->size());
                for (size_t k = 0; k < conds->size(); ++k) {
                    ctx.field = base + ".conditions[" + std::to_string(k) + "]";
                    ReadCondition((*conds)[k], c, t.conditions[k], ctx);
                }
                // Back from the last condition's place, so that the members read next are not
                // reported as part of "conditions[0]".
                ctx.field = base;
            }
            // Presence is stored apart from the value, because an exit time of 0 is valid and
            // differs from having none.
            t.hasExitTime = ReadMember(j, "exitTime", t.exitTime, ctx);
            if (t.hasExitTime && !(std::isfinite(t.exitTime) && t.exitTime >= 0)) {
                ctx.field = base + ".exitTime";
                ctx.Fail("exit time must be 0 or more");
            }
            if (ReadMember(j, "offset", t.offset, ctx) && !(std::isfinite(t.offset) && t.offset >= 0 && t.offset <= 1)) {
                ctx.field = base + ".offset";
                ctx.Fail("offset is a normalized time from 0 to 1");
            }
            if (ReadMember(j, "duration", t.duration, ctx) && !(std::isfinite(t.duration) && t.duration >= 0)) {
                ctx.field = base + ".duration";
                ctx.Fail("duration must be 0 or more");
            }
            ReadMember(j, "canTransitionToSelf", t.canTransitionToSelf, ctx);
            // Only a true value is refused here; an explicit false on an ordinary transition
            // passes.
            if (t.canTransitionToSelf && t.from != kAnyState) {
                ctx.field = base + ".canTransitionToSelf";
                ctx.Fail("only \"Any State\" transitions take canTransitionToSelf");
            }
            // From "Idle" to "Run" with neither key fails, while adding "exitTime": 0 is enough to
            // pass.
            if (t.conditions.empty() && !t.hasExitTime)
                ctx.Fail("a transition needs conditions or an exit time (it would be taken on every update)");
            // Files the transition's index under its source, so each list keeps the order of the
            // document.
            if (t.from == kAnyState)
                c.anyState_.push_back(static_cast<int>(i));
            else
                c.states_[static_cast<size_t>(t.from)].transitions.push_back(static_cast<int>(i));
        }
    }
    return c;
}

// The lambda does the loading: "Player" becomes "Player.controller" among the animations, and a
// name without a file gets its own message before any JSON is read. The result is shared as const,
// so whatever changes at run time, such as parameter values, has to live in the Animator.
std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view name) {
    return GetRememberingFailures<AssetError>(Cache(), Assets::Root(), name, [name] {
        auto file = Assets::FileFor("animations", std::string(name) + ".controller");
        if (!Files::Leads(file))
            throw AssetError("unknown animator controller '" + std::string(name) + "' (no file " + file.string() + ")");
        Json doc = Assets::ReadJson(file);
        return std::make_shared<const AnimatorController>(FromJson(doc, file.string(), std::string(name)));
    });
}

}  // namespace pb
