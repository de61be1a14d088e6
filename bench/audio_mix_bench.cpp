// Cost of the audio callback's work: mixing N voices into one device buffer.
#include "platform/audio/sdl/AudioMixer.h"
#include "platform/audio/sdl/SoundBuffer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

void MixVoices(benchmark::State& state) {
    constexpr int kChannels = 2;
    constexpr int kFrames = 1024;  // one device buffer at the default size
    std::vector<float> samples(44100 * kChannels);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.1f * std::sin(static_cast<float>(i) * 0.01f);
    auto sound = pb::SoundBuffer::FromSamples(samples, 44100, kChannels);
    pb::AudioMixer mixer(kChannels);
    for (int v = 0; v < state.range(0); ++v) mixer.Play(sound, 0.5f, true);
    std::vector<float> out(kFrames * kChannels);
    for (auto _ : state) {
        mixer.Mix(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(MixVoices)->Arg(1)->Arg(8)->Arg(32)->Arg(128);

}  // namespace

BENCHMARK_MAIN();
