#include "platform/assets/SceneFiles.h"

#include "platform/assets/Assets.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/core/SceneDocuments.h"
#include "platform/io/Files.h"

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

namespace pb {

namespace {

bool ValidSceneName(std::string_view name) { return detail::IsValidAssetName(name) && name.find('/') == std::string_view::npos; }

std::filesystem::path SceneFile(std::string_view name) { return Assets::FileFor("scenes", name); }

// The whole file, or false when it cannot be read.
bool ReadText(const std::filesystem::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    text = std::move(ss).str();
    return true;
}

// The parsed document of the scene's file text, or nullptr (logged) when it is not JSON.
std::shared_ptr<const Json> Parse(const std::string& name, const std::string& file, std::string text) {
    std::shared_ptr<const Json> doc = SceneDocuments::Shared().Parse(file, std::move(text));
    if (!doc) Log::Error("Scene '{}' not loaded: {}: not valid JSON", name, file);
    return doc;
}

bool BuildFrom(const std::string& name, const Json& doc, const std::string& file, std::vector<GameObject*>& roots) {
    try {
        roots = SceneLoader::BuildScene(doc, file);
    } catch (const AssetError& e) {
        Log::Error("Scene '{}' not loaded: {}", name, e.what());
        return false;
    }
    return true;
}

// Where the program has threads, the file is read on one of its own while the frames go
// on; without them (a browser's main thread) the read is put off until Parse asks for it,
// in the frame where the loading scene is due.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr std::launch kReadLaunch = std::launch::deferred;
#else
constexpr std::launch kReadLaunch = std::launch::async;
#endif

class FileRead final : public SceneSource::Read {
public:
    FileRead(std::string name, const std::filesystem::path& file) : name_(std::move(name)), file_(file.string()) {
        text_ = std::async(kReadLaunch, [file]() -> std::string {
            std::string text;
            if (!ReadText(file, text)) return std::string("\x01");  // marker: unreadable
            return text;
        });
    }

    bool Parse() override {
        std::string text = text_.get();
        if (text == "\x01") {
            Log::Error("Scene '{}' not loaded: {}: cannot be read", name_, file_);
            return false;
        }
        doc_ = pb::Parse(name_, file_, std::move(text));
        return doc_ != nullptr;
    }

    bool Build(std::vector<GameObject*>& roots) override { return BuildFrom(name_, *doc_, file_, roots); }

private:
    std::string name_;
    std::string file_;
    std::future<std::string> text_;  // the file, read off the main thread where there are threads
    std::shared_ptr<const Json> doc_;
};

}  // namespace

// A name the file system refuses (too long, say) is no scene, not an exception.
bool SceneFiles::Exists(std::string_view name) { return ValidSceneName(name) && Files::Leads(SceneFile(name)); }

bool SceneFiles::Build(const std::string& name, std::vector<GameObject*>& roots) {
    if (!ValidSceneName(name)) {
        Log::Error("Scene '{}' not loaded: invalid scene name", name);
        return false;
    }
    const std::filesystem::path file = SceneFile(name);
    std::string text;
    if (!ReadText(file, text)) {
        Log::Error("Scene '{}' not loaded: {}: cannot be read", name, file.string());
        return false;
    }
    const std::shared_ptr<const Json> doc = Parse(name, file.string(), std::move(text));
    return doc && BuildFrom(name, *doc, file.string(), roots);
}

std::unique_ptr<SceneSource::Read> SceneFiles::StartRead(const std::string& name) {
    if (!ValidSceneName(name)) {
        Log::Error("Scene '{}' not loaded: invalid scene name", name);
        return nullptr;
    }
    return std::make_unique<FileRead>(name, SceneFile(name));
}

}  // namespace pb
