/*
 * Turns clip JSON into checked, immutable AnimationClip objects and evaluates their curves at a
 * given time. Load goes through the cache and on a miss reads the file and hands it to FromJson,
 * which uses ReadCurve, ReadProperty and ReadKeyValue for the curves and then reads events and
 * length. Errors are raised through one ReadContext whose field text is moved along as parsing
 * proceeds, so a message names the exact spot. Evaluation does no checks of its own: it relies on
 * the reader's guarantee that a curve has at least one key and that key times ascend.
 */
#include "platform/animation/AnimationClip.h"

#include "platform/animation/AnimationJson.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Registry.h"
#include "platform/core/AssetCache.h"
#include "platform/io/Files.h"

#include <algorithm>
#include <filesystem>

namespace pb {
namespace {

// Clips loaded in this engine run, and the errors of those that failed (a broken clip
// named by many objects is read once and reported the same way each time).
using ClipCache =
    AssetCache<std::string, AssetOrError<AnimationClip>, AssetCacheOptions{.scope = AssetScope::FolderAndRun}>;

// Built on the first call rather than at program start, so it does not depend on the
// initialisation order of other globals.
ClipCache& Cache() {
    static ClipCache c;
    return c;
}

using animation_json::CheckKeys;
using animation_json::Member;
using animation_json::ReadMember;

// Switch values are stored as floats so they fit the same key type as other curves. Any nonzero
// number counts as on: 0.5 and -1 both become 1.
float ReadSwitch(const Json& v, ReadContext& ctx) {
    if (v.is_boolean()) return v.get<bool>() ? 1.0f : 0.0f;
    if (v.is_number()) return v.get<float>() != 0.0f ? 1.0f : 0.0f;
    ctx.Fail("expected true or false");
}

// "localPosition", "active", "Image.fillAmount", "Image.enabled".
void ReadProperty(const std::string& text, AnimationClip::Curve& curve, ReadContext& ctx) {
    using P = AnimationClip::Property;
    if (text == "localPosition") {
        curve.property = P::LocalPosition;
    } else if (text == "localRotation") {
        curve.property = P::LocalRotation;
    } else if (text == "localScale") {
        curve.property = P::LocalScale;
    } else if (text == "active") {
        curve.property = P::Active;
    } else {
        // Splits at the last dot, so "Image.fillAmount" gives "Image" and "fillAmount". Text
        // without a dot, or with nothing before or after it, is refused.
        size_t dot = text.rfind('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
            ctx.Fail("unknown property '" + text +
                     "' (expected localPosition, localRotation, localScale, active or Component.field)");
        curve.typeName = text.substr(0, dot);
        curve.fieldName = text.substr(dot + 1);
        // The type and field are looked up in the registry at load time, so a misspelt name fails
        // the load and not the playback.
        const TypeInfo* type = Registry::Find(curve.typeName);
        if (!type || !type->isComponent) ctx.Fail("unknown component type '" + curve.typeName + "'");
        // Tested before the field lookup, so "enabled" needs no designer-set field of that name on
        // the component.
        if (curve.fieldName == "enabled") {
            curve.property = P::Enabled;
        } else {
            if (!type->FindField(curve.fieldName))
                ctx.Fail(curve.typeName + " has no designer-set field '" + curve.fieldName + "'");
            curve.property = P::Float;
        }
    }
}

// Needs curve.property to be set already, since it decides the form of the value. Scalars and
// switches use only value.x.
void ReadKeyValue(const Json& v, AnimationClip::Curve& curve, AnimationClip::Key& key, ReadContext& ctx) {
    using P = AnimationClip::Property;
    switch (curve.property) {
        case P::LocalPosition:
        case P::LocalRotation:
        case P::LocalScale: Codec<Vector3>::Read(key.value, v, ctx); break;
        case P::Float: Codec<float>::Read(key.value.x, v, ctx); break;
        case P::Enabled:
        case P::Active: key.value.x = ReadSwitch(v, ctx); break;
    }
}

void ReadCurve(const Json& j, AnimationClip::Curve& curve, ReadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected a curve {\"path\", \"property\", \"keys\"}");
    CheckKeys(j, ctx, {"path", "property", "keys"});
    // ctx.field is overwritten for each part that is read; the caller's text is kept here to build
    // the longer names and is put back at the end.
    std::string base = ctx.field;
    ReadMember(j, "path", curve.path, ctx);
    if (!curve.path.empty()) {
        // "/Arm", "Arm/" and "Body//Arm" each contain an empty child name and are refused. An
        // empty path skips this check.
        bool emptyPart = curve.path.front() == '/' || curve.path.back() == '/' ||
                         curve.path.find("//") != std::string::npos;
        if (emptyPart) {
            ctx.field = base + ".path";
            ctx.Fail("invalid child path '" + curve.path + "'");
        }
    }
    // The property has to be read before the keys, because ReadKeyValue chooses the value format
    // from it.
    std::string property;
    if (!ReadMember(j, "property", property, ctx)) ctx.Fail("a curve needs a property");
    ctx.field = base + ".property";
    ReadProperty(property, curve, ctx);
    ctx.field = base;

    const Json* keys = Member(j, "keys");
    if (!keys || !keys->is_array() || keys->empty()) {
        ctx.field = base + ".keys";
        ctx.Fail("a curve needs a list of at least one key");
    }
    curve.keys.resize(keys->size());
    for (size_t i = 0; i < keys->size(); ++i) {
        ctx.field = base + ".keys[" + std::to_string(i) + "]";
        const Json& k = (*keys)[i];
        if (!k.is_object()) ctx.Fail("expected a key {\"time\", \"value\"}");
        CheckKeys(k, ctx, {"time", "value"});
        AnimationClip::Key& key = curve.keys[i];
        if (!ReadMember(k, "time", key.time, ctx)) ctx.Fail("a key needs a time");
        if (!std::isfinite(key.time) || key.time < 0) ctx.Fail("key time must be 0 or more");
        // The binary search in Evaluate depends on this order. Equal times are allowed and make a
        // jump: at that time the later of the two keys wins.
        if (i > 0 && key.time < curve.keys[i - 1].time) ctx.Fail("key times must be in ascending order");
        const Json* value = Member(k, "value");
        if (!value) ctx.Fail("a key needs a value");
        std::string keyField = ctx.field;
        ctx.field = keyField + ".value";
        ReadKeyValue(*value, curve, key, ctx);
    }
    ctx.field = base;
}

}  // namespace

Vector3 AnimationClip::Curve::Evaluate(float time) const {
    // First key later than `time`.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    return ValueAt(static_cast<size_t>(next - keys.begin()), time);
}

// Gives the same result as the overload without a hint. The hint is the index of the key that
// starts the current span; the caller keeps it between calls, and a stale or too large value
// merely leads to the search.
Vector3 AnimationClip::Curve::Evaluate(float time, uint32_t& hint) const {
    const size_t count = keys.size();
    const size_t h = hint;
    // The key found last time still starts the span `time` lies in (the usual case: a
    // playhead moves a little every frame): no search.
    if (h < count && !(time < keys[h].time) && (h + 1 == count || time < keys[h + 1].time)) return ValueAt(h + 1, time);
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const size_t n = static_cast<size_t>(next - keys.begin());
    // Before the first key there is no span to remember, so 0 is stored and the search runs again
    // until that key is reached.
    hint = static_cast<uint32_t>(n > 0 ? n - 1 : 0);
    return ValueAt(n, time);
}

// `next` is the index of the first key later than `time`. Times outside the keys hold the first or
// last value, and a stepped curve holds the earlier key until the next one is reached. Otherwise
// it blends: with 0 at 1 s and 10 at 3 s, time 1.5 gives f = 0.25 and the value 2.5.
Vector3 AnimationClip::Curve::ValueAt(size_t next, float time) const {
    if (next == 0) return keys.front().value;
    if (next == keys.size() || Stepped()) return keys[next - 1].value;
    const Key& a = keys[next - 1];
    const Key& b = keys[next];
    float span = b.time - a.time;
    // The callers pass a.time <= time < b.time, so f stays within 0 and 1 and the unclamped blend
    // cannot overshoot.
    float f = span > 0 ? (time - a.time) / span : 1.0f;
    return Vector3::LerpUnclamped(a.value, b.value, f);
}

AnimationClip AnimationClip::FromJson(const Json& doc, const std::string& file, std::string name) {
    AnimationClip clip;
    clip.name_ = std::move(name);
    ReadContext ctx;
    ctx.file = file;
    if (!doc.is_object()) ctx.Fail("expected a clip object {\"length\", \"loop\", \"curves\", \"events\"}");
    CheckKeys(doc, ctx, {"length", "loop", "curves", "events"});
    ReadMember(doc, "loop", clip.loop_, ctx);

    float latest = 0;
    if (const Json* curves = Member(doc, "curves")) {
        if (!curves->is_array()) {
            ctx.field = "curves";
            ctx.Fail("expected a list of curves");
        }
        clip.curves_.resize(curves->size());
        for (size_t i = 0; i < curves->size(); ++i) {
            ctx.field = "curves[" + std::to_string(i) + "]";
            Curve& c = clip.curves_[i];
            ReadCurve((*curves)[i], c, ctx);
            // Keys ascend and are never empty here, so the last one is the curve's end.
            latest = std::max(latest, c.keys.back().time);
            // Two curves driving one property would overwrite each other. All four parts must
            // match, so "Image.fillAmount" and "Image.enabled" on the same path can coexist.
            for (size_t j = 0; j < i; ++j) {
                const Curve& o = clip.curves_[j];
                if (o.path == c.path && o.property == c.property && o.typeName == c.typeName && o.fieldName == c.fieldName)
                    ctx.Fail("a second curve for the same property of '" + c.path + "'");
            }
        }
    }
    // Without this, an error in a later part of the document would be reported against the last
    // curve.
    ctx.field.clear();

    if (const Json* events = Member(doc, "events")) {
        if (!events->is_array()) {
            ctx.field = "events";
            ctx.Fail("expected a list of events");
        }
        clip.events_.resize(events->size());
        for (size_t i = 0; i < events->size(); ++i) {
            ctx.field = "events[" + std::to_string(i) + "]";
            const Json& e = (*events)[i];
            if (!e.is_object()) ctx.Fail("expected an event {\"time\", \"function\", \"argument\"}");
            CheckKeys(e, ctx, {"time", "function", "argument"});
            Event& ev = clip.events_[i];
            if (!ReadMember(e, "time", ev.time, ctx)) ctx.Fail("an event needs a time");
            if (!std::isfinite(ev.time) || ev.time < 0) ctx.Fail("event time must be 0 or more");
            if (!ReadMember(e, "function", ev.function, ctx) || ev.function.empty())
                ctx.Fail("an event needs the name of the method to call");
            if (const Json* arg = Member(e, "argument")) {
                if (!arg->is_primitive()) ctx.Fail("an event argument is a number, a bool or a string");
                ev.argument = *arg;
            }
            latest = std::max(latest, ev.time);
        }
    }
    ctx.field.clear();

    // A given length may cut off curve keys but not events: with length 1, an event at 1.0 passes
    // and one at 1.2 fails.
    if (ReadMember(doc, "length", clip.length_, ctx)) {
        ctx.field = "length";
        if (!std::isfinite(clip.length_) || clip.length_ < 0) ctx.Fail("length must be 0 or more");
        for (size_t i = 0; i < clip.events_.size(); ++i)
            if (clip.events_[i].time > clip.length_) {
                ctx.field = "events[" + std::to_string(i) + "].time";
                ctx.Fail("event lies after the end of the clip (length " + std::to_string(clip.length_) + ")");
            }
    } else {
        // Without a length the clip ends at its latest key or event: a key at 0.8 and an event at
        // 1.2 give 1.2, and a clip with neither gets 0.
        clip.length_ = latest;
    }
    // Sorted only after the length check, so the index in its message is the position in the file.
    // The stable sort keeps events of equal time in file order.
    std::stable_sort(clip.events_.begin(), clip.events_.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    return clip;
}

// The returned clip is shared by its users and const, so anything that changes during playback,
// such as the evaluation hint, has to live with the caller. An AssetError thrown by the loader
// below is remembered under the name too.
std::shared_ptr<const AnimationClip> AnimationClip::Load(std::string_view name) {
    return GetRememberingFailures<AssetError>(Cache(), Assets::Root(), name, [name] {
        auto file = Assets::FileFor("animations", name);
        if (!Files::Leads(file))
            throw AssetError("unknown animation clip '" + std::string(name) + "' (no file " + file.string() + ")");
        Json doc = Assets::ReadJson(file);
        return std::make_shared<const AnimationClip>(FromJson(doc, file.string(), std::string(name)));
    });
}

}  // namespace pb
