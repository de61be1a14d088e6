// The cache behind the asset loaders: an entry lasts as long as what it was made from (the
// assets folder, and for some caches the engine run), a failed read keeps nothing unless
// the cache keeps failures, and a cache shared between threads makes each entry once.
#include "support/EngineTest.h"

#include "platform/core/AssetCache.h"

#include <atomic>
#include <latch>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace pb::test {
namespace {

using Value = std::shared_ptr<const int>;
using FolderCache = AssetCache<std::string, Value>;
using RunCache =
    AssetCache<std::string, Value, AssetCacheOptions{.scope = AssetScope::FolderAndRun, .threads = AssetThreads::One}>;

// Counts the entries a cache had to make.
struct Maker {
    // The counter goes up before the value is made, so the first entry holds 1 and the latest
    // entry always equals the number of makes. Tests use it both as a count and as an entry's
    // expected content.
    int made = 0;
    Value operator()() { return std::make_shared<const int>(++made); }
};

class AssetCacheTest : public EngineTest {
protected:
    // The old engine is destroyed before the next one is built. With the assignment alone,
    // make_unique would construct the new engine while the old one was still alive.
    void NewEngine() {
        engine.reset();
        engine = std::make_unique<Engine>();
    }
};

// Each row asks both caches for one key twice and changes the folder, the engine or both in
// between. In the fourth row only the engine changes, so the folder cache has made 1 value and the
// run cache 2.
TEST_F(AssetCacheTest, EntriesLastAsLongAsTheFolderAndForSomeCachesTheEngineRun) {
    struct Case {
        const char* what;
        std::filesystem::path secondRoot;
        bool newEngine;
        bool keptByFolderCache;
        bool keptByRunCache;
    };
    const std::filesystem::path root = "/assets/a";
    const Case cases[] = {
        {"the same folder in the same run", root, false, true, true},
        {"the same folder, spelled with a doubled slash", "/assets//a", false, true, true},
        {"another folder", "/assets/b", false, false, false},
        {"the same folder in a new engine run", root, true, true, false},
        {"another folder in a new engine run", "/assets/b", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both caches are new for each row, so an entry left by an earlier row cannot pass for a
        // kept one.
        FolderCache folderCache;
        RunCache runCache;
        Maker folderMaker, runMaker;
        // std::ref keeps the count in this Maker even if the callable is copied on its way to the
        // call.
        const Value folderFirst = folderCache.Get(root, "Pillow", std::ref(folderMaker));
        const Value runFirst = runCache.Get(root, "Pillow", std::ref(runMaker));
        if (c.newEngine) NewEngine();
        const Value folderSecond = folderCache.Get(c.secondRoot, "Pillow", std::ref(folderMaker));
        const Value runSecond = runCache.Get(c.secondRoot, "Pillow", std::ref(runMaker));
        // This compares addresses, not numbers. The first pointer is still held here, so a remade
        // entry cannot land on the same address and look kept.
        EXPECT_EQ(folderSecond == folderFirst, c.keptByFolderCache);
        EXPECT_EQ(folderMaker.made, c.keptByFolderCache ? 1 : 2);
        EXPECT_EQ(runSecond == runFirst, c.keptByRunCache);
        EXPECT_EQ(runMaker.made, c.keptByRunCache ? 1 : 2);
        // A change drops every entry, not only the one asked for again.
        EXPECT_EQ(folderCache.Open(c.secondRoot).size(), 1u);
        EXPECT_EQ(runCache.Open(c.secondRoot).size(), 1u);
    }
}

TEST_F(AssetCacheTest, KeysAreToldApartAndAFailedMakeKeepsNothing) {
    FolderCache cache;
    Maker maker;
    const Value a = cache.Get("/assets", "A", std::ref(maker));
    const Value b = cache.Get("/assets", std::string_view("B"), std::ref(maker));
    EXPECT_NE(a, b);
    EXPECT_EQ(cache.Get("/assets", std::string("A"), std::ref(maker)), a);

    // The return type is spelled out because a body that only throws would otherwise deduce void.
    EXPECT_THROW(cache.Get("/assets", "Broken", []() -> Value { throw std::runtime_error("bad data"); }),
                 std::runtime_error);
    EXPECT_EQ(cache.Open("/assets").Find("Broken"), nullptr);
    // "A" took 1 and "B" took 2, the repeated "A" made nothing, and the failing call never reached
    // this Maker, so the next value is 3.
    EXPECT_EQ(*cache.Get("/assets", "Broken", std::ref(maker)), 3) << "made again after the failure";
}

TEST_F(AssetCacheTest, AFailureIsKeptAndReportedTheSameWayUntilTheRunEnds) {
    AssetCache<std::string, AssetOrError<int>, AssetCacheOptions{.scope = AssetScope::FolderAndRun}> cache;
    int reads = 0;
    auto broken = [&]() -> std::shared_ptr<const int> {
        ++reads;
        throw std::runtime_error("clip.json: curves[0]: bad key");
    };
    // Three calls share one read, so the second and third errors come from the kept failure and
    // must still carry the reader's exact text.
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        try {
            GetRememberingFailures<std::runtime_error>(cache, "/assets", "Walk", broken);
            ADD_FAILURE() << "a broken asset must throw";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "clip.json: curves[0]: bad key");
        }
    }
    EXPECT_EQ(reads, 1);
    auto good = [] { return std::make_shared<const int>(7); };
    EXPECT_EQ(*GetRememberingFailures<std::runtime_error>(cache, "/assets", "Run", good), 7);

    NewEngine();
    // "Walk" is the key that failed, now given a reader that works. Getting 7 shows that the
    // failure went with the old engine.
    EXPECT_EQ(*GetRememberingFailures<std::runtime_error>(cache, "/assets", "Walk", good), 7)
        << "a new run reads the asset again";
}

TEST_F(AssetCacheTest, ThreadsSharingACacheGetOneEntryPerKey) {
    FolderCache cache;
    std::atomic<int> made{0};
    constexpr int kThreads = 8, kKeys = 5, kRounds = 200;
    // Each thread writes only its own row, so the rows need no lock. The main thread reads them
    // after the joins.
    std::vector<std::vector<Value>> seen(kThreads, std::vector<Value>(kKeys));
    // No thread asks for a key until all eight have arrived, which makes them compete for entries
    // that do not exist yet.
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int round = 0; round < kRounds; ++round) {
                // Threads five apart ask for the same key in the same round: threads 0 and 5 both
                // start at key 0. Thread 3 in round 4 asks for key 2.
                const int key = (t + round) % kKeys;
                Value v = cache.Get("/assets", "k" + std::to_string(key), [&] {
                    // Reading an asset takes a while: other threads ask for it meanwhile.
                    for (int i = 0; i < 100; ++i) std::this_thread::yield();
                    return std::make_shared<const int>(made.fetch_add(1));
                });
                // Holding the first pointer keeps its address in use, so a second entry for the
                // key could not compare equal by chance.
                if (!seen[t][key]) seen[t][key] = v;
                EXPECT_EQ(v, seen[t][key]);
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(made.load(), kKeys);
    for (int key = 0; key < kKeys; ++key)
        for (int t = 1; t < kThreads; ++t) EXPECT_EQ(seen[t][key], seen[0][key]);
}

TEST_F(AssetCacheTest, ABoundedCacheDropsTheEntryUsedLongestAgoAndChecksEntriesOnLookUp) {
    AssetCache<std::string, int, AssetCacheOptions{.scope = AssetScope::Unscoped, .threads = AssetThreads::One, .kept = 2}>
        cache;
    auto entries = cache.Open();
    entries.Add("a", 1);
    entries.Add("b", 2);
    // Builds the check that Find runs on an entry's value: isCurrent(9) rejects the stored 1.
    auto isCurrent = [](int expected) { return [expected](int v) { return v == expected; }; };
    // This look-up counts as a use of "b", which leaves "a" as the entry used longest ago.
    ASSERT_NE(entries.Find("b"), nullptr);
    EXPECT_EQ(entries.Find("a", isCurrent(9)), nullptr) << "an entry that fails its check is not found";
    entries.Add("c", 3);  // drops "a": the look-up that failed its check was no use of it
    EXPECT_EQ(entries.Find("a"), nullptr);
    ASSERT_NE(entries.Find("b"), nullptr);
    EXPECT_EQ(*entries.Find("c"), 3);

    entries.Add("c", 4);  // replaces its own entry, drops nothing
    EXPECT_EQ(entries.size(), 2u);
    // The check passes only for 4, so the replaced value 3 is gone.
    EXPECT_EQ(*entries.Find("c", isCurrent(4)), 4);
    ASSERT_NE(entries.Find("b"), nullptr);
}

}  // namespace
}  // namespace pb::test
