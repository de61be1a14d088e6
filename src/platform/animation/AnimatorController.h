#pragma once
// An animator controller: the parameters, states and transitions that an Animator runs
// (one layer).
//
// File: assets/animations/<name>.controller.json, loaded by asset name ("Enemy") and
// cached for the engine run.
//
//   {
//     "parameters": [
//       { "name": "Walk",  "type": "Int", "default": 0 },    // Int, Float, Bool, Trigger
//       { "name": "Throw", "type": "Trigger" }               // default: 0 / false
//     ],
//     "defaultState": "Idle",                               // optional: the first state
//     "states": [
//       { "name": "Idle", "clip": "Idle" },                  // clip: asset name, optional
//       { "name": "Throw", "clip": "Throw", "speed": 1.5, "loop": false }
//     ],
//     "transitions": [
//       { "from": "Idle", "to": "Walk",
//         "conditions": [ { "parameter": "Walk", "mode": "Greater", "value": 0 } ] },
//       { "from": "Any State", "to": "Throw",
//         "conditions": [ { "parameter": "Throw" } ] },
//       { "from": "Throw", "to": "Idle", "exitTime": 1.0 }
//     ]
//   }
//
// States: "speed" (default 1, not negative) scales the state's clock; "loop" overrides the
// clip's own loop flag. A state without a clip writes nothing and counts as 1 s long for
// its normalized time.
//
// Transitions are checked once per animator update, after the clock advanced: the "Any
// State" ones first, then those from the current state, each list in file order; the first
// whose conditions all hold is taken, and the new state starts at "offset" (normalized,
// default 0). Fields:
//   "conditions"   all must hold. Modes by parameter type:
//                    Int    Equals, NotEquals, Greater, Less (with an integer "value")
//                    Float  Greater, Less (with "value")
//                    Bool   True (the default), False
//                    Trigger Set (the default): the trigger is set; taking the transition
//                           resets the triggers it tested. A trigger that no transition
//                           takes stays set until one does or ResetTrigger clears it.
//   "exitTime"     optional, normalized time of the current state (1 = one pass of its
//                  clip, 2.5 = halfway through the third): the transition is not taken
//                  before the state got that far; from then on its conditions decide.
//                  A transition needs conditions, an exit time or both.
//   "canTransitionToSelf"  "Any State" transitions only: whether one may restart the state
//                  that is already playing (default false).
//   "duration"     cross-fade length; accepted for the data's sake, but the switch is a
//                  snap: the new state's pose replaces the old one at once.
#include "platform/animation/AnimationClip.h"
#include "platform/assets/Codec.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

class AnimatorController {
public:
    enum class ParameterType { Int, Float, Bool, Trigger };
    enum class ConditionMode { Equals, NotEquals, Greater, Less, True, False, Set };

    // The value of a parameter (the field that its type uses).
    struct Value {
        int i = 0;
        float f = 0;
        bool b = false;
    };

    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Int;
        Value initial;
    };

    struct Condition {
        int parameter = -1;  // index into parameters()
        ConditionMode mode = ConditionMode::Set;
        int intValue = 0;
        float floatValue = 0;
    };

    struct Transition {
        int from = kAnyState;  // state index, or kAnyState
        int to = 0;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 0;
        float offset = 0;
        float duration = 0;
        bool canTransitionToSelf = false;
    };

    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;  // may be null
        float speed = 1;
        bool loop = false;
        std::vector<int> transitions;  // indices of transitions from this state, in file order

        // Seconds of one pass: the clip's length, 1 without a clip.
        float Length() const { return clip ? clip->length() : 1.0f; }
    };

    static constexpr int kAnyState = -1;
    static constexpr const char* kAnyStateName = "Any State";

    // The controller of that asset name, loaded once per engine run together with its
    // clips. Throws AssetError naming the file and the place in it.
    static std::shared_ptr<const AnimatorController> Load(std::string_view name);
    // Reads a controller from its JSON document (its clips by asset name); `file` names it
    // in errors.
    static AnimatorController FromJson(const Json& doc, const std::string& file, std::string name = {});

    const std::string& name() const { return name_; }
    const std::vector<Parameter>& parameters() const { return parameters_; }
    const std::vector<State>& states() const { return states_; }
    const std::vector<Transition>& transitions() const { return transitions_; }
    const std::vector<int>& anyStateTransitions() const { return anyState_; }
    int defaultState() const { return defaultState_; }

    int FindState(std::string_view name) const;      // -1 when there is none
    int FindParameter(std::string_view name) const;  // -1 when there is none

    static const char* TypeName(ParameterType t);

private:
    std::string name_;
    std::vector<Parameter> parameters_;
    std::vector<State> states_;
    std::vector<Transition> transitions_;
    std::vector<int> anyState_;
    int defaultState_ = 0;
};

}  // namespace pb
