#pragma once
// Frame time. Scaled values follow the time scale; unscaled ones do not.
namespace pb {

class Time {
public:
    static float deltaTime() { return deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    // Scaled seconds since the engine started ("now" in game rules).
    static float time() { return static_cast<float>(time_); }
    static float Now() { return time(); }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static double timeAsDouble() { return time_; }
    static double unscaledTimeAsDouble() { return unscaledTime_; }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    static int frameCount() { return frameCount_; }
    // Scaled seconds per physics step.
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void SetFixedDeltaTime(float s) { fixedDeltaTime_ = s; }

private:
    friend class Engine;
    static inline float deltaTime_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline double time_ = 0;
    static inline double unscaledTime_ = 0;
    static inline float timeScale_ = 1;
    static inline int frameCount_ = 0;
    static inline float fixedDeltaTime_ = 0.02f;
};

}  // namespace pb
