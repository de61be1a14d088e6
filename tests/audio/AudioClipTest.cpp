// Clip lengths from metadata, from a sound file's header, or the default.
#include "AudioTest.h"

#include "platform/assets/AssetError.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace pb::test {
namespace {

// The tests check where a clip gets its length: metadata first, then the header of the sound file,
// then a default. WriteWav and WriteText build small asset folders whose lengths are known from
// the arithmetic, and Assets::SetRoot points AudioClip::Load at them. The other tests use the
// fixture folder set by AudioTest. Failures are expected as AssetError, with a message that leads
// to the bad file or field.
class AudioClipTest : public AudioTest {
protected:
    // A WAVE file with `samples` frames of silence and optional extra chunks before the data.
    static void WriteWav(const std::filesystem::path& file, int rate, int channels, int bits, int samples,
                         bool extraChunk = false) {
        std::vector<unsigned char> out;
        // Numbers go out lowest byte first, as WAVE requires, whatever the byte order of the host:
        // 8000 (0x1F40) becomes 40 1F 00 00.
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
        };
        auto u16 = [&](uint16_t v) {
            out.push_back(static_cast<unsigned char>(v));
            out.push_back(static_cast<unsigned char>(v >> 8));
        };
        // Copies exactly four characters and no terminator, so the string must have at least four.
        auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
        // Bytes per frame over all channels. For whoosh that is 2 * 16 / 8 = 4, so 33075 frames
        // take 132300 bytes, and at 44100 * 4 bytes per second they last 0.75 s.
        const uint32_t blockAlign = static_cast<uint32_t>(channels * bits / 8);
        const uint32_t dataSize = blockAlign * static_cast<uint32_t>(samples);
        tag("RIFF");
        u32(0);  // patched below
        tag("WAVE");
        tag("fmt ");
        // The six fields that follow add up to these 16 bytes; format 1 is plain PCM.
        u32(16);
        u16(1);
        u16(static_cast<uint16_t>(channels));
        u32(static_cast<uint32_t>(rate));
        u32(static_cast<uint32_t>(rate) * blockAlign);
        u16(static_cast<uint16_t>(blockAlign));
        u16(static_cast<uint16_t>(bits));
        if (extraChunk) {
            tag("LIST");
            u32(5);  // odd size: padded to 6
            // The last zero is the pad byte, which the declared size leaves out. A reader that
            // skips only 5 bytes would look for the data tag one byte too early.
            out.insert(out.end(), {'I', 'N', 'F', 'O', 'x', 0});
        }
        tag("data");
        u32(dataSize);
        out.insert(out.end(), dataSize, 0);
        // The RIFF size excludes its own tag and size field, hence the 8. It is known only now, so
        // bytes 4 to 7 are overwritten: clink has 44 + 8000 bytes and stores 8036.
        uint32_t riffSize = static_cast<uint32_t>(out.size() - 8);
        for (int i = 0; i < 4; ++i) out[4 + static_cast<size_t>(i)] = static_cast<unsigned char>(riffSize >> (8 * i));
        std::ofstream f(file, std::ios::binary);
        f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    }
    static void WriteText(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }
};

TEST_F(AudioClipTest, LengthFromMetadataOrDefault) {
    auto hit = AudioClip::Load("hit");
    EXPECT_EQ(hit->name, "hit");
    EXPECT_FLOAT_EQ(hit->length, 0.5f);
    EXPECT_TRUE(hit->file.empty()) << "no sound file in the fixture";
    // The pointers are compared, not the contents, so a second equal copy would fail.
    EXPECT_EQ(AudioClip::Load("hit"), hit) << "loaded once";

    auto music = AudioClip::Load("music");  // names a file that is not there
    EXPECT_FLOAT_EQ(music->length, 2.0f);
    EXPECT_TRUE(music->file.empty());

    EXPECT_FLOAT_EQ(AudioClip::Load("nothing-at-all")->length, AudioClip::kDefaultLength);
}

TEST_F(AudioClipTest, LengthFromAWaveFileHeader) {
    TempDir dir;
    std::filesystem::create_directories(dir / "audio");
    WriteWav(dir / "audio" / "clink.wav", 8000, 1, 16, 4000);                 // 0.5 s
    WriteWav(dir / "audio" / "whoosh.wav", 44100, 2, 16, 33075, true);         // 0.75 s, a chunk before the data
    WriteWav(dir / "audio" / "raw.wav", 22050, 1, 8, 22050);                   // 1 s, but the metadata says 0.2
    WriteText(dir / "audio" / "raw.json", R"({"length": 0.2})");
    WriteWav(dir / "audio" / "renamed-file.wav", 1000, 1, 8, 3000);            // 3 s
    WriteText(dir / "audio" / "renamed.json", R"({"file": "renamed-file.wav"})");
    WriteText(dir / "audio" / "garbage.wav", "this is not a sound");
    Assets::SetRoot(dir.path());

    struct Case {
        const char* name;
        float length;
        int frequency, channels;
    };
    // For raw the metadata length wins over the 1 s in the header, and frequency and channels stay
    // 0. The metadata of renamed gives only a file, so its length still comes from the header:
    // 3000 / 1000 = 3 s.
    const Case cases[] = {
        {"clink", 0.5f, 8000, 1},
        {"whoosh", 0.75f, 44100, 2},
        {"raw", 0.2f, 0, 0},
        {"renamed", 3.0f, 1000, 1},
    };
    for (const Case& c : cases) {
        auto clip = AudioClip::Load(c.name);
        EXPECT_NEAR(clip->length, c.length, 1e-6f) << c.name;
        EXPECT_EQ(clip->frequency, c.frequency) << c.name;
        EXPECT_EQ(clip->channels, c.channels) << c.name;
        EXPECT_FALSE(clip->file.empty()) << c.name;
    }
    try {
        AudioClip::Load("garbage");
        // Reached only if Load returns without throwing.
        ADD_FAILURE() << "a broken sound file loaded";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("garbage.wav: not a WAVE file"), std::string::npos) << e.what();
    }
}

TEST_F(AudioClipTest, BadNamesAndBadMetadataAreRefused) {
    struct Case {
        const char* name;
        const char* mention;
    };
    // The first three names are refused for their form: a parent step, an absolute path and a
    // backslash. The last two are well-formed names, and the error comes from their metadata.
    const Case cases[] = {
        {"../hit", "invalid sound name"},
        {"/etc/hit", "invalid sound name"},
        {"sub\\hit", "invalid sound name"},
        {"broken", "audio/broken.json: length: expected a number"},
        {"escape", "audio/escape.json: file"},
    };
    for (const Case& c : cases) {
        try {
            AudioClip::Load(c.name);
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mention), std::string::npos) << e.what();
        }
    }
    // In scene data the error names the object and the field.
    try {
        LoadSceneText(R"({"objects": [{"name": "Pillow", "components": [{"type": "AudioSource", "clip": "broken"}]}]})", "Bad");
        ADD_FAILURE() << "loaded";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("Bad.json: Pillow: AudioSource.clip"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace pb::test
