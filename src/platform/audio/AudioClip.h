#pragma once
// A sound by asset name. What the engine needs to know of it headless is its length:
//   1. the metadata file audio/<name>.json, when there is one:
//        { "length": 0.4, "file": "hit.wav" }     (both optional)
//      `file` names the sound file in audio/ (default "<name>.wav");
//   2. otherwise, or when the metadata gives no length, the sound file's own header
//      (uncompressed .wav files);
//   3. otherwise the default length, kDefaultLength.
// A clip without any file is still a clip (the silent back end plays it all the same).
// Clips are immutable, loaded once per assets folder and shared.
#include "platform/assets/Codec.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace pb {

class AudioClip {
public:
    static constexpr float kDefaultLength = 1.0f;

    std::string name;
    float length = kDefaultLength;  // seconds
    std::filesystem::path file;     // the sound file, empty when there is none
    int frequency = 0;              // samples per second, 0 when unknown
    int channels = 0;               // 0 when unknown

    // Throws AssetError naming the file when the name is invalid or the metadata or the
    // sound file's header is broken.
    static std::shared_ptr<const AudioClip> Load(std::string_view name);
    // A clip made in code (tests, generated sounds).
    static std::shared_ptr<const AudioClip> Create(std::string name, float length);
};

// A clip field in data is the clip's asset name, or null for none.
template <>
struct Codec<std::shared_ptr<const AudioClip>> {
    static void Read(std::shared_ptr<const AudioClip>& out, const Json& v, ReadContext& ctx);
    static void Copy(std::shared_ptr<const AudioClip>& d, const std::shared_ptr<const AudioClip>& s, CloneContext&) { d = s; }
    static Json Write(const std::shared_ptr<const AudioClip>& c) { return c ? Json(c->name) : Json(nullptr); }
    static void Init(std::shared_ptr<const AudioClip>&, const char*) {}
};

namespace detail {
template <> struct HoldsRefs<std::shared_ptr<const AudioClip>> : std::false_type {};
}  // namespace detail

}  // namespace pb
