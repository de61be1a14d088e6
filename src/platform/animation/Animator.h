#pragma once
// Runs an animator controller (see AnimatorController.h) on its object: parameters set by
// game code drive transitions between states, and the current state's clip is sampled onto
// the object and its children every frame, in the animation phase of the frame (after the
// routines, before LateUpdate).
//
// Parameter names that the controller does not have (or that have another type) log a
// warning once per name and animator, and otherwise do nothing. Disabling the component, or the object,
// stops it from advancing; it keeps its state and parameters and goes on from there when
// enabled again. State changes (transitions, Play) take effect within the animation phase
// of the frame or, for Play, at once; GetCurrentStateName reports the state the last
// update left it in.
#include "platform/animation/AnimationAsset.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/AnimatorUpdateMode.h"
#include "platform/animation/ClipBinding.h"
#include "platform/core/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

class Animator : public Behaviour {
public:
    ~Animator() override;

    // Designer-set.
    AnimationAsset<AnimatorController> controller;   // asset name of the controller
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    float speed = 1;                                 // scales the clock of every state

    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name);
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    // Whether a trigger is set and not yet taken by a transition.
    bool GetTrigger(std::string_view name);
    bool HasParameter(std::string_view name);

    // The current state's name ("" without a controller). Only layer 0 exists.
    const std::string& GetCurrentStateName(int layer = 0);
    bool IsInState(std::string_view stateName);
    // Time in the current state in passes of its clip (1 = one pass; it goes on growing
    // past 1, also for a clip that does not loop).
    float GetCurrentStateNormalizedTime();
    // Switches to the state at once, at this normalized time (no transition, no trigger
    // consumed). An unknown name logs a warning once and changes nothing.
    void Play(std::string_view stateName, float normalizedTime = 0);
    // Forgets the resolved curve targets; the next update finds them again (after the
    // hierarchy below the animator changed).
    void Rebind();

    // Advances by `deltaTime` seconds of this animator's clock (the animation system calls
    // it every frame with the scaled or unscaled frame time): fires the clip events passed,
    // writes the state's pose, then takes at most one transition (and writes the pose of the
    // state it enters, at that state's start).
    void Advance(float deltaTime);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;

    // Loads the controller and enters its default state when that has not happened for the
    // controller now set; false when there is none (or it failed to load).
    bool Bind();
    // The index of parameter `name` if it exists with type `type`, else -1 (with the
    // warning, once per name).
    int Param(std::string_view name, AnimatorController::ParameterType type);
    // True the first time it is asked about `key` (so that a warning goes out once).
    bool FirstWarning(std::string_view key);
    double NormalizedTime() const;
    void EnterState(int state, float normalizedTime);
    bool TryTransitions();
    void ApplyPose();
    bool Passes(const AnimatorController::Transition& t) const;
    ClipBinding& BindingFor(int state);
    std::string Owner() const;

    std::shared_ptr<const AnimatorController> bound_;
    std::string failedName_;                      // controller that failed to load (reported once)
    std::vector<AnimatorController::Value> values_;
    std::vector<ClipBinding> bindings_;           // per state, bound on first use
    std::vector<std::string> warned_;             // names already warned about
    int state_ = -1;
    double stateTime_ = 0;                        // seconds in the state, by the state's clock
    bool entered_ = false;                        // the state was entered since the last advance
    uint32_t stateSerial_ = 0;                    // changes with every state change
    int systemIndex_ = -1;                        // slot in the animation system
};

}  // namespace pb
