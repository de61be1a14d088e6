#pragma once
// The social SDK as the game sees it: an initialised query, initialisation with a
// completion callback and a hide callback, and the app-activation event. The game ships
// a local back end (LocalSocialSdk, no network); another SDK or a test's fake takes its
// place through SetCurrent.
//
// Any application id or key a real back end needs is its own setting (an environment
// variable or a field given to it), never built into the game and never logged.
#include <functional>
#include <memory>

namespace pb {

class SocialSdk {
public:
    virtual ~SocialSdk() = default;

    virtual bool IsInitialized() const = 0;
    // Starts initialisation. `onInitComplete` is called once when it has finished, well or
    // not (IsInitialized tells which); it may be called before Init returns. `onHide`
    // is called with false when the SDK covers the game and with true when it is shown again.
    virtual void Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onHide) = 0;
    // Reports that the app was activated (started or brought back).
    virtual void ActivateApp() = 0;

    // The SDK in use; a LocalSocialSdk set up from the environment on first use.
    static SocialSdk& Current();
    // Replaces the SDK (tests, another back end). nullptr goes back to a new local one.
    static void SetCurrent(std::shared_ptr<SocialSdk> sdk);

private:
    static inline std::shared_ptr<SocialSdk> current_;
};

}  // namespace pb
