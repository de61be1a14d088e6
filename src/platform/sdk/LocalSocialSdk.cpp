#include "platform/sdk/LocalSocialSdk.h"

#include "platform/core/Log.h"

#include <cstdlib>
#include <string_view>

namespace pb {

LocalSocialSdk LocalSocialSdk::FromEnvironment() {
    LocalSocialSdk sdk;
    const char* fail = std::getenv("PB_SOCIAL_FAIL_INIT");
    sdk.failInit = fail && std::string_view(fail) != "" && std::string_view(fail) != "0";
    return sdk;
}

void LocalSocialSdk::Init(std::function<void()> onInitComplete, std::function<void(bool)> /*onHide*/) {
    // The local back end never covers the game, so the hide callback is never called.
    ++inits_;
    initialized_ = !failInit;
    if (onInitComplete) onInitComplete();
}

void LocalSocialSdk::ActivateApp() {
    ++activations_;
    Log::Debug("Social: app activation {} recorded", activations_);
}

}  // namespace pb
