/*
 * Keeps the list of enabled animators and animations and advances them once per frame. A
 * component's systemIndex_ is its slot in its list, which makes joining and leaving constant-time.
 * Leaving only empties the slot and sets dirty_, and PreLateUpdate closes the gaps before and
 * after its loops, never inside them, so indices hold while it walks.
 */
#include "platform/animation/AnimationSystem.h"

#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/core/Time.h"

#include <memory>

namespace pb {

AnimationSystem& AnimationSystem::Get() { return Engine::RequireModule<AnimationSystem>("AnimationSystem"); }

template <class T> void AnimationSystem::AddTo(std::vector<T*>& list, T& c, int& count) {
    if (c.systemIndex_ >= 0) return;
    // The new slot is the list's size, empty slots included, which is why the live count is kept
    // apart.
    c.systemIndex_ = static_cast<int>(list.size());
    list.push_back(&c);
    ++count;
}

template <class T> void AnimationSystem::RemoveFrom(std::vector<T*>& list, T& c, int& count) {
    if (c.systemIndex_ < 0) return;
    list[static_cast<size_t>(c.systemIndex_)] = nullptr;
    c.systemIndex_ = -1;
    --count;
    dirty_ = true;  // compacted by the next update
}

template <class T> void AnimationSystem::Compact(std::vector<T*>& list) {
    size_t w = 0;
    // Keeps the order and renumbers: with [A, null, C], C moves to slot 1 and its systemIndex_
    // goes from 2 to 1.
    for (T* c : list) {
        if (!c) continue;
        c->systemIndex_ = static_cast<int>(w);
        list[w++] = c;
    }
    list.resize(w);
}

void AnimationSystem::Add(Animator& a) { AddTo(animators_, a, animatorCount_); }
void AnimationSystem::Remove(Animator& a) { RemoveFrom(animators_, a, animatorCount_); }
void AnimationSystem::Add(Animation& a) { AddTo(animations_, a, animationCount_); }
void AnimationSystem::Remove(Animation& a) { RemoveFrom(animations_, a, animationCount_); }

void AnimationSystem::PreLateUpdate() {
    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    if (dirty_) {
        Compact(animators_);
        Compact(animations_);
        dirty_ = false;
    }
    // By index and up to the size at the start: components that join during the update
    // (an event enabling another object) start with the next frame.
    const size_t animators = animators_.size();
    for (size_t i = 0; i < animators; ++i) {
        Animator* a = animators_[i];
        // Emptied by a component that left earlier in this same update.
        if (!a) continue;
        Engine::Guard(*a, "Advance", [&] {
            a->Advance(a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
        });
    }
    // Read after the animators have run, so an Animation that one of them adds is still advanced
    // this frame.
    const size_t animations = animations_.size();
    for (size_t i = 0; i < animations; ++i) {
        Animation* a = animations_[i];
        if (!a) continue;
        Engine::Guard(*a, "Advance", [&] {
            a->Advance(a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
        });
    }
    if (dirty_) {
        Compact(animators_);
        Compact(animations_);
        dirty_ = false;
    }
}

}  // namespace pb
