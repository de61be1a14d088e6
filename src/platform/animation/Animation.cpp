/*
 * Drives one clip through a time_ that grows with each Advance. Enabling registers the player with
 * the animation system and may start it. Play and Stop reset the playhead and change serial_, by
 * which Advance notices that an event it sent has restarted or stopped playback. EnsureClip runs
 * before each use, so a clip assigned during playback is loaded and bound on the next step.
 */
#include "platform/animation/Animation.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace pb {

REGISTER_COMPONENT(Animation, FIELD(clip), FIELD(playAutomatically), FIELD(updateMode), METHOD(Play), METHOD(Stop));

namespace {
// Slack for deciding that accumulated frame times reached the end of a clip.
constexpr double kEndSlack = 1e-5;
}  // namespace

Animation::~Animation() {
    // Normally gone already through OnDisable; never leave a dangling entry behind.
    if (systemIndex_ >= 0 && Engine::TryGet()) AnimationSystem::Get().Remove(*this);
}

std::string Animation::Owner() const { return "Animation on '" + gameObject().Path() + "'"; }

void Animation::OnEnable() {
    AnimationSystem::Get().Add(*this);
    if (playAutomatically && !clip.empty()) Play();
}

void Animation::OnDisable() {
    if (systemIndex_ >= 0) AnimationSystem::Get().Remove(*this);
    playing_ = false;
}

const AnimationClip* Animation::EnsureClip() {
    if (clip.empty()) return nullptr;
    if (!clip.data) {
        // A name that failed is not tried again until another clip loads or another name fails,
        // which keeps Advance and Play from logging the same error repeatedly.
        if (failedName_ == clip.name) return nullptr;
        try {
            clip.Get();
        } catch (const AssetError& e) {
            failedName_ = clip.name;
            Log::Error("{}: {}", Owner(), e.what());
            return nullptr;
        }
    }
    failedName_.clear();
    if (binding_.clip() != clip.data.get()) binding_.Bind(clip.data, gameObject(), Owner());
    return clip.data.get();
}

bool Animation::Play() {
    if (!gameObject().activeInHierarchy()) {
        Log::Warning("{}: not played, the object is inactive", Owner());
        return false;
    }
    if (clip.empty()) {
        Log::Warning("{}: no clip to play", Owner());
        return false;
    }
    if (!EnsureClip()) return false;
    playing_ = true;
    time_ = 0;
    fresh_ = true;
    ++serial_;
    return true;
}

void Animation::Stop() {
    playing_ = false;
    time_ = 0;
    fresh_ = false;
    ++serial_;
}

void Animation::Advance(float deltaTime) {
    if (!playing_) return;
    if (!EnsureClip()) {
        playing_ = false;
        return;
    }
    // Held for the whole update: an event may set another clip.
    const std::shared_ptr<const AnimationClip> keep = clip.data;
    const bool loop = keep->loop();
    const double from = time_;
    time_ += deltaTime > 0 ? deltaTime : 0.0f;
    // Frame times summed to 0.999995 count as the end of a 1.0 s clip; time_ is then raised to 1.0
    // so that events at exactly 1.0 still fire.
    const bool ended = !loop && time_ + kEndSlack >= keep->length();
    if (ended && time_ < keep->length()) time_ = keep->length();
    const bool first = fresh_;
    fresh_ = false;

    const uint32_t serial = serial_;
    keep->ForEachEventBetween(from, time_, first, loop, [&](const AnimationClip::Event& e) {
        binding_.Send(e);
        // Stop when the event played, stopped or switched off this player.
        return serial_ == serial && isActiveAndEnabled();
    });
    // Leaving here also skips the end check below, so a Play called from the clip's last event
    // keeps playing.
    if (serial_ != serial || !isActiveAndEnabled() || clip.data != keep) return;

    binding_.Apply(keep->LocalTime(time_, loop));
    if (ended) playing_ = false;
}

}  // namespace pb
