/*
 * Keeps one process-wide SDK, built on demand while the pointer is empty; replacing it can
 * invalidate references handed out earlier.
 */
#include "platform/sdk/SocialSdk.h"

#include "platform/sdk/LocalSocialSdk.h"

namespace pb {

SocialSdk& SocialSdk::Current() {
    if (!current_) current_ = std::make_shared<LocalSocialSdk>(LocalSocialSdk::FromEnvironment());
    return *current_;
}

void SocialSdk::SetCurrent(std::shared_ptr<SocialSdk> sdk) { current_ = std::move(sdk); }

}  // namespace pb
