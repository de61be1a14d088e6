#pragma once
// An animation clip: keyframed curves over local transforms and component values of an
// object and its children, plus events that call registered methods at set times.
//
// File: assets/animations/<name>.json, loaded by asset name ("Walk", "ui/CoinPop") and
// cached for the engine run.
//
//   {
//     "length": 1.0,        // seconds; optional, default: the latest key or event time
//     "loop": false,        // optional, default false
//     "curves": [
//       { "path": "Body/ArmL",          // child path from the animated object; "" or absent = itself
//         "property": "localPosition",  // see below
//         "keys": [ { "time": 0, "value": [0, 0, 0] },
//                   { "time": 0.5, "value": [0, 1, 0] } ] }
//     ],
//     "events": [ { "time": 0.5, "function": "SetInst", "argument": 2 } ]
//   }
//
// Properties and their key values:
//   "localPosition", "localScale"   [x, y, z], linear between keys
//   "localRotation"                 Euler degrees [x, y, z], each angle linear between keys
//                                   (so 0 -> 360 is a full turn), then made a rotation
//   "Type.field"                    a number, linear: a float field of the first component
//                                   of registered type Type on the target ("Image.fillAmount")
//   "Type.enabled"                  true/false (or a number, non-zero = on), stepped: the
//                                   enabled flag of that component
//   "active"                        true/false (or a number), stepped: the target's own active flag
// Key times are seconds from the clip's start, in ascending order. Before the first key a
// curve holds the first value, after the last key the last value. Only the properties a
// clip has curves for are written.
//
// Events: when the playhead passes `time` (once per pass of a looping clip), the method
// named `function` is called on every component of the animated object whose registered
// type has it (METHOD(...) in its registration); `argument` (a number, bool or string,
// optional) is passed to a method that takes one. Event times lie within [0, length].
#include "platform/assets/Codec.h"
#include "platform/core/Math.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

class AnimationClip {
public:
    enum class Property { LocalPosition, LocalRotation, LocalScale, Float, Enabled, Active };

    struct Key {
        float time = 0;
        Vector3 value{};  // scalar properties use x
    };

    struct Curve {
        std::string path;      // child path from the animated object; "" = the object itself
        Property property = Property::LocalPosition;
        std::string typeName;  // Float and Enabled: the registered component type
        std::string fieldName; // Float: the field
        std::vector<Key> keys; // ascending time, at least one

        // The curve's value at `time` (seconds within the clip): linear between keys, or the
        // last key at or before it for the stepped properties (Enabled, Active).
        Vector3 Evaluate(float time) const;
        // The same value, starting from the key that `hint` names (the key whose span the
        // last call with this hint found `time` in), so that a playhead that stays within a
        // span or moves on to the next one costs no search; `hint` is updated. Any value of
        // `hint` gives the right answer.
        Vector3 Evaluate(float time, uint32_t& hint) const;
        bool Stepped() const { return property == Property::Enabled || property == Property::Active; }

    private:
        // The value for `time` given the index of the first key later than it.
        Vector3 ValueAt(size_t next, float time) const;
    };

    struct Event {
        float time = 0;
        std::string function;
        Json argument;  // null when the data gives none
    };

    // The clip of that asset name, loaded once per engine run. Throws AssetError naming the
    // file and the place in it.
    static std::shared_ptr<const AnimationClip> Load(std::string_view name);
    // Reads a clip from its JSON document; `file` names it in errors.
    static AnimationClip FromJson(const Json& doc, const std::string& file, std::string name = {});

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    bool loop() const { return loop_; }
    const std::vector<Curve>& curves() const { return curves_; }
    const std::vector<Event>& events() const { return events_; }  // by time

    // The time within the clip for a playhead at `t` seconds (counting loops): wrapped when
    // looping, held at the end otherwise.
    float LocalTime(double t, bool looping) const {
        if (t <= 0 || length_ <= 0) return 0.0f;
        if (!looping) return t >= length_ ? length_ : static_cast<float>(t);
        return static_cast<float>(std::fmod(t, static_cast<double>(length_)));
    }

    // Calls f(event) for each event the playhead passes moving from `from` to `to` (seconds,
    // counting loops), in order: an event at time e of pass k is passed when
    // from < k*length + e <= to, or also at `from` itself when `includeFrom` (the first step
    // after entering the clip). f returns false to stop; the result is false then.
    // A looping clip reports at most kMaxPasses passes per call (the latest ones).
    template <class F>
    bool ForEachEventBetween(double from, double to, bool includeFrom, bool looping, F&& f) const {
        if (events_.empty() || to < from) return true;
        auto passed = [&](double at) { return (at > from || (includeFrom && at == from)) && at <= to; };
        const double len = length_;
        if (!looping || len <= 0) {
            for (const Event& e : events_)
                if (passed(e.time) && !f(e)) return false;
            return true;
        }
        long long first = static_cast<long long>(std::floor(from / len));
        const long long last = static_cast<long long>(std::floor(to / len));
        if (last - first >= kMaxPasses) first = last - kMaxPasses + 1;
        for (long long k = first; k <= last; ++k) {
            const double base = static_cast<double>(k) * len;
            for (const Event& e : events_)
                if (passed(base + e.time) && !f(e)) return false;
        }
        return true;
    }

    static constexpr long long kMaxPasses = 8;

private:
    std::string name_;
    float length_ = 0;
    bool loop_ = false;
    std::vector<Curve> curves_;
    std::vector<Event> events_;
};

}  // namespace pb
