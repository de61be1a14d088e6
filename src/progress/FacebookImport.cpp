#include "progress/FacebookImport.h"

#include "platform/assets/Registry.h"
#include "platform/core/Log.h"
#include "platform/sdk/SocialSdk.h"

namespace pb {

void FacebookImport::OnCreate() {
    SocialSdk& sdk = SocialSdk::Current();
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
        return;
    }
    // The SDK may finish after this object is gone (a scene switch): the callback holds a
    // weak reference and does nothing then.
    Ref<FacebookImport> self(this);
    sdk.Init(
        [self] {
            if (FacebookImport* f = self.Get()) f->InitCallback();
        },
        &FacebookImport::OnHide);
}

void FacebookImport::InitCallback() {
    SocialSdk& sdk = SocialSdk::Current();
    if (sdk.IsInitialized())
        sdk.ActivateApp();
    else
        Log::Warning("Failed to Initialize the Facebook SDK");
}

void FacebookImport::OnHide(bool /*isGameShown*/) {}

REGISTER_COMPONENT(FacebookImport);

}  // namespace pb
