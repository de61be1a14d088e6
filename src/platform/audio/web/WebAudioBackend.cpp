/*
 * Splits the work between C++, which hands out voice ids and maps sound files to handles, and
 * JavaScript, which keeps the decoded sounds and live voices on Module.pbAudio. Play finds or
 * loads the clip's sound, then registers the voice; the voice starts at once if the sound is
 * decoded, and otherwise waits in that sound's list. Sound handle 0 is taken by a null entry and
 * means no sound. The JavaScript functions need the context from pb_audio_open, so the methods
 * check open_ before calling them.
 */
#include "platform/audio/web/WebAudioBackend.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

#include <emscripten.h>

#include <algorithm>

namespace pb {
namespace {

// The context and its tables live on Module.pbAudio; 1 when a context was made.
EM_JS(int, pb_audio_open, (), {
    var Context = typeof AudioContext !== "undefined" ? AudioContext
                : (typeof webkitAudioContext !== "undefined" ? webkitAudioContext : null);
    if (!Context) return 0;
    var a = {ctx: new Context(), sounds: [null], voices: new Map()};
    Module.pbAudio = a;
    Module.pbResumeAudio = function() {
        // Asks only when needed, so the page may call this on every touch, click or key.
        if (a.ctx.state !== "running") a.ctx.resume();
    };
    return 1;
});

// A voice still waiting for its sound has no node and is passed over. The try keeps one failing
// stop from ending the loop before the context is closed.
EM_JS(void, pb_audio_close, (), {
    var a = Module.pbAudio;
    if (!a) return;
    a.voices.forEach(function(v) { if (v.node) try { v.node.stop(); } catch (e) {} });
    a.ctx.close();
    Module.pbAudio = null;
});

// Starts decoding a file of the page's file system; its handle.
EM_JS(int, pb_audio_load, (const char* path), {
    var a = Module.pbAudio;
    var name = UTF8ToString(path);
    var sound = {buffer: null, waiting: [], failed: false};
    a.sounds.push(sound);
    var bytes;
    try {
        bytes = FS.readFile(name);
    } catch (e) {
        // The failed entry keeps its handle, which SoundFor caches, so the file is not read again
        // and the message appears once.
        sound.failed = true;
        err("Sound " + name + " cannot be read; it plays silent");
        return a.sounds.length - 1;
    }
    // decodeAudioData takes the buffer over: give it a copy of its own.
    var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
    a.ctx.decodeAudioData(copy, function(buffer) {
        // Has to be set before the waiting voices start, since pbAudioStart takes the buffer from
        // here. Decoding is asynchronous, so pb_audio_load has long returned its handle by now.
        sound.buffer = buffer;
        var waiting = sound.waiting;
        sound.waiting = [];
        waiting.forEach(function(id) { Module.pbAudioStart(id); });
    }, function() {
        sound.failed = true;
        // Drops the voices that were waiting; later ones are turned away at the start of
        // pb_audio_play.
        sound.waiting.forEach(function(id) { a.voices.delete(id); });
        err("Sound " + name + " cannot be decoded; it plays silent");
    });
    return a.sounds.length - 1;
});

EM_JS(void, pb_audio_play, (int sound, double voice, float volume, int loop), {
    var a = Module.pbAudio;
    var s = a.sounds[sound];
    if (!s || s.failed) return;
    if (!Module.pbAudioStart) {
        // Made on the first play and kept on Module, because the decode callback in pb_audio_load
        // starts waiting voices through it too. A voice can only be waiting after pb_audio_play
        // has run, so the function exists by then.
        Module.pbAudioStart = function(id) {
            var v = a.voices.get(id);
            if (!v) return;  // stopped before its sound was decoded
            // A buffer source can be started only once, so each voice gets a new one; the decoded
            // buffer is shared.
            var src = a.ctx.createBufferSource();
            src.buffer = a.sounds[v.sound].buffer;
            src.loop = v.loop;
            var gain = a.ctx.createGain();
            // Read at the start, not at the time of Play, so a volume set while the voice waited
            // counts.
            gain.gain.value = v.volume;
            src.connect(gain);
            gain.connect(a.ctx.destination);
            // Clears out voices that end by themselves. After pb_audio_stop the entry is already
            // gone and this does nothing.
            src.onended = function() { if (a.voices.get(id) === v) a.voices.delete(id); };
            v.node = src;
            v.gain = gain;
            src.start();
        };
    }
    a.voices.set(voice, {sound: sound, volume: volume, loop: !!loop, node: null, gain: null});
    if (s.buffer) Module.pbAudioStart(voice);
    else s.waiting.push(voice);
});

// Removing the entry is what cancels a voice still waiting: its id stays in the sound's list, but
// pbAudioStart no longer finds it.
EM_JS(void, pb_audio_stop, (double voice), {
    var a = Module.pbAudio;
    var v = a.voices.get(voice);
    if (!v) return;
    a.voices.delete(voice);
    if (v.node) try { v.node.stop(); } catch (e) {}
});

EM_JS(void, pb_audio_set_volume, (double voice, float volume), {
    var v = Module.pbAudio.voices.get(voice);
    if (!v) return;
    v.volume = volume;
    if (v.gain) v.gain.gain.value = volume;
});

}  // namespace

// Returns a back end even when no context could be made; its Play still hands out ids, and the
// other calls do nothing.
std::unique_ptr<WebAudioBackend> WebAudioBackend::Open() {
    std::unique_ptr<WebAudioBackend> b(new WebAudioBackend());
    b->open_ = pb_audio_open() != 0;
    if (b->open_)
        Log::Info("Sound: through the page's WebAudio context (starts with the first touch)");
    else
        Log::Warning("No sound: this browser has no WebAudio; playing silent");
    return b;
}

WebAudioBackend::~WebAudioBackend() {
    if (open_) pb_audio_close();
}

int WebAudioBackend::SoundFor(const AudioClip& clip) {
    if (clip.file.empty()) {
        // insert reports true only for a name not seen before, which limits the warning to one per
        // clip.
        if (warned_.insert(clip.name).second) Log::Warning("Sound '{}' has no sound file; it plays silent", clip.name);
        return 0;
    }
    // Keyed by file, not by clip name, so clips that share a file share one decoded sound.
    const std::string key = clip.file.string();
    auto it = sounds_.find(key);
    if (it != sounds_.end()) return it->second;
    const int sound = pb_audio_load(key.c_str());
    sounds_.emplace(key, sound);
    return sound;
}

AudioVoiceId WebAudioBackend::Play(const AudioClip& clip, float volume, bool loop) {
    // Taken before any check, so a silent voice also gets an id of its own, never 0.
    const AudioVoiceId id = nextVoice_++;
    if (!open_) return id;
    const int sound = SoundFor(clip);
    // Voice ids go to JavaScript as numbers: exact up to 2^53.
    if (sound != 0) pb_audio_play(sound, static_cast<double>(id), std::max(0.0f, volume), loop ? 1 : 0);
    return id;
}

void WebAudioBackend::Stop(AudioVoiceId voice) {
    if (open_) pb_audio_stop(static_cast<double>(voice));
}

void WebAudioBackend::SetVolume(AudioVoiceId voice, float volume) {
    // Negative volumes become 0, as in Play; there is no upper limit here.
    if (open_) pb_audio_set_volume(static_cast<double>(voice), std::max(0.0f, volume));
}

void WebAudioBackend::SetListener(Vector3, Quaternion) {}

}  // namespace pb
