#pragma once
// The local social back end: no network, nothing leaves the machine. Initialisation
// completes at once (the completion callback runs inside Init) and succeeds unless
// `failInit` is set, which lets a run exercise the game's failure path. Activations are
// counted, and each is noted in the debug log.
//
// Settings from the environment (FromEnvironment):
//   PB_SOCIAL_FAIL_INIT   "1" (or any value other than "" and "0"): initialisation fails.
#include "platform/sdk/SocialSdk.h"

namespace pb {

class LocalSocialSdk : public SocialSdk {
public:
    bool failInit = false;  // initialisation reports failure

    static LocalSocialSdk FromEnvironment();

    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onHide) override;
    void ActivateApp() override;

    int InitCount() const { return inits_; }
    int ActivationCount() const { return activations_; }

private:
    bool initialized_ = false;
    int inits_ = 0;
    int activations_ = 0;
};

}  // namespace pb
