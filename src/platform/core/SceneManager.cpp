#include "platform/core/SceneManager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneSource.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace pb {

struct AsyncOperation::Impl {
    std::unique_ptr<SceneSource::Read> read;  // none once the load has failed or finished
};

namespace {

// Replaces the active scene with objects built detached.
void SwitchTo(const std::string& name, const std::vector<GameObject*>& roots) {
    Engine::Get().SwitchScene(name, [&roots](Scene& scene) {
        Engine& e = Engine::Get();
        for (GameObject* go : roots) e.AddRoot(scene, *go);
        // Handles: a root's hook may destroy a later root (deferred, but safe either way).
        for (GameObject* go : roots) e.Awaken(*go);
    });
}

SceneSource* Source(const std::string& name) {
    SceneSource* source = Engine::Get().sceneSource();
    if (!source) Log::Error("Scene '{}' not loaded: the engine has no scene source", name);
    return source;
}

void LoadNow(const std::string& name) {
    SceneSource* source = Source(name);
    if (!source) return;
    std::vector<GameObject*> roots;
    if (source->Build(name, roots)) SwitchTo(name, roots);
}

}  // namespace

float AsyncOperation::progress() const {
    if (done_) return 1.0f;
    return parsed_ ? 0.9f : 0.0f;
}

void SceneManager::LoadScene(std::string_view name) {
    Engine& e = Engine::Get();
    // An own copy, because the caller's view may be gone when the stored switch runs.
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
    if (SceneSource* source = Source(op->name_)) op->impl_->read = source->StartRead(op->name_);
    Engine::Get().AddAsyncLoad(op);
    return op;
}

bool SceneManager::AdvanceAsync(AsyncOperation& op) {
    auto& impl = *op.impl_;
    if (!impl.read) {  // refused when it was asked for
        op.done_ = true;
        return true;
    }
    // The file is taken on the first frame end after the request, whatever the thread's
    // timing, so that runs are the same frame for frame.
    if (Time::frameCount() <= op.startFrame_) return false;
    if (!op.parsed_) {
        if (!impl.read->Parse()) {
            impl.read.reset();
            op.done_ = true;
            return true;
        }
        op.parsed_ = true;
    }
    if (!op.allowSceneActivation) return false;
    std::vector<GameObject*> roots;
    if (impl.read->Build(roots)) SwitchTo(op.name_, roots);
    impl.read.reset();
    op.done_ = true;
    return true;
}

Scene& SceneManager::GetActiveScene() { return Engine::Get().ActiveScene(); }

const std::string& SceneManager::ActiveSceneName() { return Engine::Get().ActiveScene().name(); }

void SceneManager::DontDestroyOnLoad(GameObject& go) {
    Engine& e = Engine::Get();
    GameObject* root = &go.transform().root().gameObject();
    if (root != &go) Log::Warning("DontDestroyOnLoad: '{}' is not a root; its root '{}' is kept", go.Path(), root->name);
    // A root outside any scene is left alone, and one that is already persistent needs no move.
    if (!root->scene() || root->scene() == &e.PersistentScene()) return;
    e.RemoveRoot(*root);
    e.AddRoot(e.PersistentScene(), *root);
}

bool SceneManager::SceneExists(std::string_view name) {
    Engine* e = Engine::TryGet();
    SceneSource* source = e ? e->sceneSource() : nullptr;
    return source && source->Exists(name);
}

}  // namespace pb
