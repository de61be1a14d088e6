#pragma once
// The engine module that advances every enabled Animator and Animation on an active object
// once per frame, in the animation phase (after routines, before LateUpdate), each on the
// clock its updateMode names. Components join in OnEnable and leave in OnDisable, so nothing
// inactive or destroyed is ever visited.
#include "platform/core/Engine.h"

#include <cstdint>
#include <vector>

namespace pb {

class Animator;
class Animation;

class AnimationSystem final : public EngineModule {
public:
    // The running engine's animation system (one of its services: see EngineServices).
    static AnimationSystem& Get();

    void Add(Animator& a);
    void Remove(Animator& a);
    void Add(Animation& a);
    void Remove(Animation& a);

    int AnimatorCount() const { return animatorCount_; }
    int AnimationCount() const { return animationCount_; }

    void PreLateUpdate() override;

private:
    template <class T> void AddTo(std::vector<T*>& list, T& c, int& count);
    template <class T> void RemoveFrom(std::vector<T*>& list, T& c, int& count);
    template <class T> void Compact(std::vector<T*>& list);

    // Slots empty out when a component leaves during the update; compacted afterwards.
    std::vector<Animator*> animators_;
    std::vector<Animation*> animations_;
    int animatorCount_ = 0;
    int animationCount_ = 0;
    bool dirty_ = false;
};

}  // namespace pb
