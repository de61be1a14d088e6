#include "platform/core/SceneManager.h"

#include "platform/assets/Assets.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneDocuments.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

#include <fstream>
#include <future>
#include <sstream>

namespace pb {

struct AsyncOperation::Impl {
    std::future<std::string> text;  // the file, read off the main thread
    std::string file;
    std::shared_ptr<const Json> doc;
    bool failed = false;
};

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

// Builds the scene's objects detached, then replaces the active scene with them.
bool BuildAndSwitch(const std::string& name, const Json& doc, const std::string& file) {
    std::vector<GameObject*> roots;
    try {
        roots = SceneLoader::BuildScene(doc, file);
    } catch (const AssetError& e) {
        Log::Error("Scene '{}' not loaded: {}", name, e.what());
        return false;
    }
    Engine::Get().SwitchScene(name, [&roots](Scene& scene) {
        Engine& e = Engine::Get();
        for (GameObject* go : roots) e.AddRoot(scene, *go);
        // Handles: a root's hook may destroy a later root (deferred, but safe either way).
        for (GameObject* go : roots) e.Awaken(*go);
    });
    return true;
}

void LoadNow(const std::string& name) {
    if (!ValidSceneName(name)) {
        Log::Error("Scene '{}' not loaded: invalid scene name", name);
        return;
    }
    const std::filesystem::path file = SceneFile(name);
    std::string text;
    if (!ReadText(file, text)) {
        Log::Error("Scene '{}' not loaded: {}: cannot be read", name, file.string());
        return;
    }
    const std::shared_ptr<const Json> doc = SceneDocuments::Shared().Parse(file.string(), std::move(text));
    if (!doc) {
        Log::Error("Scene '{}' not loaded: {}: not valid JSON", name, file.string());
        return;
    }
    BuildAndSwitch(name, *doc, file.string());
}

}  // namespace

float AsyncOperation::progress() const {
    if (done_) return 1.0f;
    return parsed_ ? 0.9f : 0.0f;
}

void SceneManager::LoadScene(std::string_view name) {
    Engine& e = Engine::Get();
    std::string n(name);
    if (e.InFrame())
        e.SetPendingSwitch([n] { LoadNow(n); });
    else
        LoadNow(n);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    op->name_ = std::string(name);
    op->impl_ = std::make_shared<AsyncOperation::Impl>();
    op->startFrame_ = Time::frameCount();
    if (!ValidSceneName(name)) {
        Log::Error("Scene '{}' not loaded: invalid scene name", op->name_);
        op->impl_->failed = true;
    } else {
        std::filesystem::path file = SceneFile(name);
        op->impl_->file = file.string();
        op->impl_->text = std::async(std::launch::async, [file]() -> std::string {
            std::string text;
            if (!ReadText(file, text)) return std::string("\x01");  // marker: unreadable
            return text;
        });
    }
    Engine::Get().AddAsyncLoad(op);
    return op;
}

bool SceneManager::AdvanceAsync(AsyncOperation& op) {
    auto& impl = *op.impl_;
    if (impl.failed) {
        op.done_ = true;
        return true;
    }
    // The file is taken on the first frame end after the request, whatever the thread's
    // timing, so that runs are the same frame for frame.
    if (Time::frameCount() <= op.startFrame_) return false;
    if (!op.parsed_) {
        std::string text = impl.text.get();
        if (text == "\x01") {
            Log::Error("Scene '{}' not loaded: {}: cannot be read", op.name_, impl.file);
            impl.failed = true;
            op.done_ = true;
            return true;
        }
        impl.doc = SceneDocuments::Shared().Parse(impl.file, std::move(text));
        if (!impl.doc) {
            Log::Error("Scene '{}' not loaded: {}: not valid JSON", op.name_, impl.file);
            impl.failed = true;
            op.done_ = true;
            return true;
        }
        op.parsed_ = true;
    }
    if (!op.allowSceneActivation) return false;
    BuildAndSwitch(op.name_, *impl.doc, impl.file);
    impl.doc.reset();
    op.done_ = true;
    return true;
}

Scene& SceneManager::GetActiveScene() { return Engine::Get().ActiveScene(); }

const std::string& SceneManager::ActiveSceneName() { return Engine::Get().ActiveScene().name(); }

void SceneManager::DontDestroyOnLoad(GameObject& go) {
    Engine& e = Engine::Get();
    GameObject* root = &go.transform().root().gameObject();
    if (root != &go) Log::Warning("DontDestroyOnLoad: '{}' is not a root; its root '{}' is kept", go.Path(), root->name);
    if (!root->scene() || root->scene() == &e.PersistentScene()) return;
    e.RemoveRoot(*root);
    e.AddRoot(e.PersistentScene(), *root);
}

bool SceneManager::SceneExists(std::string_view name) {
    // A name the file system refuses (too long, say) is no scene, not an exception.
    std::error_code ec;
    return ValidSceneName(name) && std::filesystem::exists(SceneFile(name), ec);
}

}  // namespace pb
