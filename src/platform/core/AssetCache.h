#pragma once
// Assets by key, for the loaders that read an asset once and then hand out the same one.
// A cache knows what its entries were made from (AssetScope) and empties itself when that
// changes. The caller hands in the assets folder, so the cache needs nothing from the
// assets layer; the engine run is told by the engine's epoch.
//
// A cache shared between threads holds its lock for as long as the caller holds what
// Open() returns, reading a missing asset included. A one-thread cache takes no lock, so
// a loader may open it again while it reads (a template that places other templates).
// A bounded cache keeps at most that many entries and drops the one used longest ago.
#include "platform/core/Engine.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

namespace pb {

enum class AssetScope : uint8_t {
    // Read from files under one assets folder: opened for another folder (compared as
    // paths), the cache starts empty.
    Folder,
    // The same, and belonging to one engine run (instances the game changes as it runs,
    // objects in the engine's scenes): a new engine starts the cache empty too.
    FolderAndRun,
    // Each entry carries what it was made from and is checked against it when it is
    // looked up (Find with a check); the cache is never emptied as a whole.
    Unscoped,
};

enum class AssetThreads : uint8_t {
    Shared,  // looked up under a lock: any thread may load
    One,     // no lock: one thread loads, and may open the cache again while it reads
};

struct AssetCacheOptions {
    AssetScope scope = AssetScope::Folder;
    AssetThreads threads = AssetThreads::Shared;
    size_t kept = 0;  // the most entries kept; 0: no bound
};

template <class Key, class Value, AssetCacheOptions kOptions = AssetCacheOptions{}>
class AssetCache {
    static constexpr bool kScoped = kOptions.scope != AssetScope::Unscoped;
    static constexpr bool kPerRun = kOptions.scope == AssetScope::FolderAndRun;
    static constexpr bool kLocked = kOptions.threads == AssetThreads::Shared;
    static constexpr bool kBounded = kOptions.kept > 0;

    struct Nothing {};
    struct Slot {
        Value value;
        [[no_unique_address]] std::conditional_t<kBounded, uint64_t, Nothing> lastUse{};
    };
    using Map = std::map<Key, Slot, std::less<>>;
    using Lock = std::conditional_t<kLocked, std::unique_lock<std::mutex>, Nothing>;

public:
    // The entries, for as long as the caller holds this (and locked for it, when shared).
    class Entries {
    public:
        // The entry of `key`, or nullptr. A bounded cache counts it as used now.
        template <class K> Value* Find(const K& key) {
            return Find(key, [](const Value&) { return true; });
        }
        // The same, finding an entry only when current(entry) holds: one made from input
        // that has changed since is no use.
        template <class K, class Current> Value* Find(const K& key, Current&& current) {
            auto it = cache_.entries_.find(key);
            if (it == cache_.entries_.end() || !current(std::as_const(it->second.value))) return nullptr;
            if constexpr (kBounded) it->second.lastUse = ++cache_.uses_;
            return &it->second.value;
        }
        // Adds the entry of `key`, or replaces the one there is; it counts as used now.
        // A full bounded cache first drops the entry used longest ago.
        template <class K> Value& Add(K&& key, Value value) {
            Map& map = cache_.entries_;
            auto it = map.lower_bound(key);
            if (it != map.end() && !map.key_comp()(key, it->first)) {
                it->second.value = std::move(value);
            } else {
                if constexpr (kBounded)
                    if (map.size() >= kOptions.kept) {
                        cache_.DropLeastRecentlyUsed();
                        it = map.lower_bound(key);
                    }
                it = map.emplace_hint(it, Key(std::forward<K>(key)), Slot{std::move(value)});
            }
            if constexpr (kBounded) it->second.lastUse = ++cache_.uses_;
            return it->second.value;
        }
        size_t size() const { return cache_.entries_.size(); }

    private:
        friend class AssetCache;
        Entries(AssetCache& cache, Lock lock) : cache_(cache), lock_(std::move(lock)) {}
        AssetCache& cache_;
        [[no_unique_address]] Lock lock_;
    };

    // The entries made from the assets under `root`: empty when they were made from
    // another folder (or, for FolderAndRun, in another engine run).
    Entries Open(const std::filesystem::path& root)
        requires kScoped
    {
        Lock lock = TakeLock();
        const uint64_t run = kPerRun ? Engine::Epoch() : 0;
        if (run != made_.run || !SameFolder(made_.root, root)) {
            entries_.clear();
            made_.root = root;
            made_.run = run;
        }
        return Entries(*this, std::move(lock));
    }
    Entries Open()
        requires(!kScoped)
    {
        return Entries(*this, TakeLock());
    }

    // The entry of `key` from the assets under `root`, made by make() when there is none.
    // When make() throws, nothing is kept and the next look-up makes it again.
    template <class K, class Make> Value Get(const std::filesystem::path& root, const K& key, Make&& make)
        requires kScoped
    {
        Entries entries = Open(root);
        if (Value* found = entries.Find(key)) return *found;
        return entries.Add(key, make());
    }

private:
    struct Made {
        std::filesystem::path root;
        uint64_t run = 0;
    };

    // Equal paths (element by element); most look-ups name the very same text, compared first.
    static bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
        return a.native() == b.native() || a == b;
    }

    Lock TakeLock() {
        if constexpr (kLocked)
            return Lock(mutex_);
        else
            return Lock{};
    }

    void DropLeastRecentlyUsed() {
        auto oldest = entries_.begin();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse) oldest = it;
        if (oldest != entries_.end()) entries_.erase(oldest);
    }

    Map entries_;
    [[no_unique_address]] std::conditional_t<kLocked, std::mutex, Nothing> mutex_;
    [[no_unique_address]] std::conditional_t<kScoped, Made, Nothing> made_;
    [[no_unique_address]] std::conditional_t<kBounded, uint64_t, Nothing> uses_{};
};

// An asset, or the message of the error that reading it threw.
template <class T> struct AssetOrError {
    std::shared_ptr<const T> asset;
    std::string error;
};

// Get() for a cache that also keeps failures, so that a broken asset that many objects
// name is read once and reported the same way each time: the first look-up rethrows what
// make() threw, each later one throws Error with the same message.
template <class Error, class T, AssetCacheOptions kOptions, class K, class Make>
std::shared_ptr<const T> GetRememberingFailures(AssetCache<std::string, AssetOrError<T>, kOptions>& cache,
                                                const std::filesystem::path& root, const K& key, Make&& make) {
    auto entries = cache.Open(root);
    if (const AssetOrError<T>* found = entries.Find(key)) {
        if (found->asset) return found->asset;
        throw Error(found->error);
    }
    try {
        std::shared_ptr<const T> asset = make();
        entries.Add(key, {asset, {}});
        return asset;
    } catch (const Error& e) {
        entries.Add(key, {nullptr, e.what()});
        throw;
    }
}

}  // namespace pb
