/*
 * Runs a controller's state machine for one object. Nearly every public call goes through Bind
 * first, which makes the parameter values, clip bindings and current state match the controller
 * now set. Setters only store values; Advance later moves the state's clock, sends clip events,
 * writes the pose and lets TryTransitions test those values. Both transitions and Play switch
 * states through EnterState, whose serial number lets a running Advance notice a switch made by an
 * event.
 */
#include "platform/animation/Animator.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace pb {

REGISTER_ENUM(AnimatorUpdateMode, Normal, UnscaledTime);
REGISTER_COMPONENT(Animator, FIELD(controller), FIELD(updateMode), FIELD(speed));

namespace {
using PType = AnimatorController::ParameterType;
using Mode = AnimatorController::ConditionMode;

// Slack for comparing accumulated frame times with exit times (in passes of the clip).
constexpr double kTimeSlack = 1e-5;

const std::string& NoState() {
    static const std::string none;
    return none;
}
}  // namespace

Animator::~Animator() {
    // Normally gone already through OnDisable; never leave a dangling entry behind.
    if (systemIndex_ >= 0 && Engine::TryGet()) AnimationSystem::Get().Remove(*this);
}

std::string Animator::Owner() const { return "Animator on '" + gameObject().Path() + "'"; }

// Joins the system even if Bind then fails: Advance binds again on each visit, so a controller set
// later is picked up.
void Animator::OnEnable() {
    AnimationSystem::Get().Add(*this);
    Bind();
}

void Animator::OnDisable() { if (systemIndex_ >= 0) AnimationSystem::Get().Remove(*this); }

// Returns at once while the controller is unchanged. A different one discards all parameter
// values, bindings and the current state, and starts over in its default state.
bool Animator::Bind() {
    if (bound_ && controller.data == bound_) return true;
    if (controller.name.empty()) {
        // The controller's name was cleared, so what belonged to the old controller goes with it.
        if (bound_) {
            bound_.reset();
            values_.clear();
            bindings_.clear();
            state_ = -1;
        }
        return false;
    }
    if (!controller.data) {
        // A name that failed is not loaded again, or the error would be logged every frame; a
        // different name gets its own attempt.
        if (failedName_ == controller.name) return false;
        try {
            controller.Get();
        } catch (const AssetError& e) {
            failedName_ = controller.name;
            Log::Error("{}: {}", Owner(), e.what());
            return false;
        }
    }
    failedName_.clear();
    bound_ = controller.data;
    values_.clear();
    // values_ runs parallel to the controller's parameters, so an index from FindParameter is
    // valid in both.
    for (const auto& p : bound_->parameters()) values_.push_back(p.initial);
    bindings_.clear();
    bindings_.resize(bound_->states().size());
    // Every state's clip is bound now, while the object is being set up, so that entering a
    // state for the first time in the middle of a fight costs no allocation. A clip that
    // does not find all its targets yet is left to bind (and report) when its state is
    // first entered, as the objects it animates may come later.
    const std::string owner = Owner();
    for (size_t i = 0; i < bindings_.size(); ++i) {
        const auto& s = bound_->states()[i];
        if (s.clip && !bindings_[i].Bind(s.clip, gameObject(), owner, false)) bindings_[i].Reset();
    }
    // Comes after bound_ is set, because EnterState reads the state's length from it.
    EnterState(bound_->defaultState(), 0);
    return true;
}

// The list of keys is not emptied when the controller changes, so a name warned about once stays
// silent for this animator.
bool Animator::FirstWarning(std::string_view key) {
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return false;
    warned_.emplace_back(key);
    return true;
}

// The three warnings share the name as their key: a parameter first reported as missing is not
// reported again for a wrong type.
int Animator::Param(std::string_view name, PType type) {
    if (!Bind()) {
        if (FirstWarning(name))
            Log::Warning("{}: no controller, so parameter '{}' does nothing", Owner(), name);
        return -1;
    }
    int i = bound_->FindParameter(name);
    if (i < 0) {
        if (FirstWarning(name))
            Log::Warning("{}: controller '{}' has no parameter '{}'", Owner(), bound_->name(), name);
        return -1;
    }
    PType actual = bound_->parameters()[static_cast<size_t>(i)].type;
    if (actual != type) {
        if (FirstWarning(name))
            Log::Warning("{}: parameter '{}' is a {}, not a {}", Owner(), name, AnimatorController::TypeName(actual),
                         AnimatorController::TypeName(type));
        return -1;
    }
    return i;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (int i = Param(name, PType::Int); i >= 0) values_[static_cast<size_t>(i)].i = value;
}
int Animator::GetInteger(std::string_view name) {
    int i = Param(name, PType::Int);
    return i >= 0 ? values_[static_cast<size_t>(i)].i : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (int i = Param(name, PType::Float); i >= 0) values_[static_cast<size_t>(i)].f = value;
}
float Animator::GetFloat(std::string_view name) {
    int i = Param(name, PType::Float);
    return i >= 0 ? values_[static_cast<size_t>(i)].f : 0.0f;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Param(name, PType::Bool); i >= 0) values_[static_cast<size_t>(i)].b = value;
}
bool Animator::GetBool(std::string_view name) {
    int i = Param(name, PType::Bool);
    return i >= 0 && values_[static_cast<size_t>(i)].b;
}
void Animator::SetTrigger(std::string_view name) {
    // The flag stays up over as many updates as it takes, until a transition conditioned on it is
    // taken or ResetTrigger lowers it.
    if (int i = Param(name, PType::Trigger); i >= 0) values_[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = Param(name, PType::Trigger); i >= 0) values_[static_cast<size_t>(i)].b = false;
}
bool Animator::GetTrigger(std::string_view name) {
    int i = Param(name, PType::Trigger);
    return i >= 0 && values_[static_cast<size_t>(i)].b;
}
bool Animator::HasParameter(std::string_view name) { return Bind() && bound_->FindParameter(name) >= 0; }

// The returned reference points into the controller, so copy the name if it must outlive that
// controller.
const std::string& Animator::GetCurrentStateName(int layer) {
    if (layer != 0 || !Bind() || state_ < 0) return NoState();
    return bound_->states()[static_cast<size_t>(state_)].name;
}

bool Animator::IsInState(std::string_view stateName) { return GetCurrentStateName() == stateName; }

double Animator::NormalizedTime() const {
    if (!bound_ || state_ < 0) return 0;
    double len = bound_->states()[static_cast<size_t>(state_)].Length();
    // 3 seconds in a state of length 2 give 1.5. A state of length 0 counts as one finished pass,
    // so exit times up to 1 are met at once.
    return len > 0 ? stateTime_ / len : 1.0;
}

float Animator::GetCurrentStateNormalizedTime() {
    if (!Bind()) return 0;
    return static_cast<float>(NormalizedTime());
}

// Only the state and its clock change here; the pose follows with the next ApplyPose.
void Animator::Play(std::string_view stateName, float normalizedTime) {
    if (!Bind()) {
        Log::Warning("{}: no controller to play state '{}' of", Owner(), stateName);
        return;
    }
    int s = bound_->FindState(stateName);
    if (s < 0) {
        // The "state " prefix keeps this key apart from a parameter of the same name, which would
        // otherwise silence the warning.
        if (FirstWarning(std::string("state ") + std::string(stateName)))
            Log::Warning("{}: controller '{}' has no state '{}'", Owner(), bound_->name(), stateName);
        return;
    }
    // Negative times and NaN both fail the comparison and start the state at 0.
    EnterState(s, normalizedTime > 0 ? normalizedTime : 0.0f);
}

// State and time are kept; BindingFor resolves each state's targets again when they are next
// needed.
void Animator::Rebind() {
    for (ClipBinding& b : bindings_) b.Reset();
}

void Animator::EnterState(int state, float normalizedTime) {
    state_ = state;
    // Normalized time becomes seconds: 0.25 of a 2 second state starts at 0.5.
    stateTime_ = static_cast<double>(normalizedTime) * bound_->states()[static_cast<size_t>(state)].Length();
    entered_ = true;
    // Counts up even when the same state is entered again, so a restart from an event is noticed
    // too.
    ++stateSerial_;
}

ClipBinding& Animator::BindingFor(int state) {
    ClipBinding& b = bindings_[static_cast<size_t>(state)];
    const auto& s = bound_->states()[static_cast<size_t>(state)];
    if (!b.IsBound() && s.clip) b.Bind(s.clip, gameObject(), Owner());
    return b;
}

// All conditions must hold; a transition without any depends on its exit time alone.
bool Animator::Passes(const AnimatorController::Transition& t) const {
    // An exit time of 1 is met at 0.999995, since the slack lifts that to 1.000005; without it a
    // rounding error could cost an extra frame. Time keeps growing past 1, so an exit time stays
    // met once reached and does not wait for the same point in a later loop.
    if (t.hasExitTime && NormalizedTime() + kTimeSlack < t.exitTime) return false;
    for (const auto& c : t.conditions) {
        const AnimatorController::Value& v = values_[static_cast<size_t>(c.parameter)];
        const bool isInt = bound_->parameters()[static_cast<size_t>(c.parameter)].type == PType::Int;
        bool holds = false;
        switch (c.mode) {
            case Mode::Equals: holds = v.i == c.intValue; break;
            case Mode::NotEquals: holds = v.i != c.intValue; break;
            case Mode::Greater: holds = isInt ? v.i > c.intValue : v.f > c.floatValue; break;
            case Mode::Less: holds = isInt ? v.i < c.intValue : v.f < c.floatValue; break;
            case Mode::True:
            case Mode::Set: holds = v.b; break;
            case Mode::False: holds = !v.b; break;
        }
        if (!holds) return false;
    }
    return true;
}

// "Any State" transitions come before the state's own, and within each list the first that passes
// wins, so the order in the file is the priority.
bool Animator::TryTransitions() {
    const AnimatorController& c = *bound_;
    const AnimatorController::Transition* taken = nullptr;
    for (int i : c.anyStateTransitions()) {
        const auto& t = c.transitions()[static_cast<size_t>(i)];
        // Without this, a condition that stays true would restart the state on every update.
        if (t.to == state_ && !t.canTransitionToSelf) continue;
        if (Passes(t)) {
            taken = &t;
            break;
        }
    }
    if (!taken)
        for (int i : c.states()[static_cast<size_t>(state_)].transitions) {
            const auto& t = c.transitions()[static_cast<size_t>(i)];
            if (Passes(t)) {
                taken = &t;
                break;
            }
        }
    if (!taken) return false;
    // Only the triggers of the transition taken are used up; those set for other transitions
    // remain for later updates.
    for (const auto& cond : taken->conditions)
        if (cond.mode == Mode::Set) values_[static_cast<size_t>(cond.parameter)].b = false;
    EnterState(taken->to, taken->offset);
    return true;
}

void Animator::Advance(float deltaTime) {
    if (!Bind() || state_ < 0) return;
    // Held for the whole update: an event may switch the controller under us.
    const std::shared_ptr<const AnimatorController> keep = bound_;
    const AnimatorController::State& state = keep->states()[static_cast<size_t>(state_)];
    float step = deltaTime * speed * state.speed;
    // Negative steps and NaN become 0, so the state's clock can stop but not run backwards.
    if (!(step > 0)) step = 0;
    const double from = stateTime_;
    stateTime_ += step;
    const bool first = entered_;
    entered_ = false;

    if (state.clip && !state.clip->events().empty()) {
        ClipBinding& binding = BindingFor(state_);
        // Remembered before any event is sent, to compare with after each one.
        const uint32_t serial = stateSerial_;
        state.clip->ForEachEventBetween(from, stateTime_, first, state.loop, [&](const AnimationClip::Event& e) {
            binding.Send(e);
            // Stop when the event switched the state, the controller or this animator off.
            return stateSerial_ == serial && bound_ == keep && isActiveAndEnabled();
        });
        // A Play from an event does not end the update: the code below then works on the new
        // state, and entered_ stays set for that state's first advance.
        if (bound_ != keep || !isActiveAndEnabled()) return;
    }

    // The state's pose at its new time first: a transition to a state that animates less
    // (or nothing) leaves the rest of the pose where this state brought it.
    ApplyPose();
    // At most one transition is taken per update, so transitions that lead in a circle cannot loop
    // here. The second pose is that of the entered state at its offset.
    if (TryTransitions()) ApplyPose();
}

void Animator::ApplyPose() {
    const AnimatorController::State& s = bound_->states()[static_cast<size_t>(state_)];
    if (s.clip) BindingFor(state_).Apply(s.clip->LocalTime(stateTime_, s.loop));
}

}  // namespace pb
