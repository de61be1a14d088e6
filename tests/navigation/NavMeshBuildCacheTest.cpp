// The remembered navigation mesh builds: the same input, bit for bit, hands out the earlier
// build; any difference in the triangles or the settings builds again, and what is handed
// out is what a fresh build of that input gives. A few builds are kept, so two arenas (or an
// arena and a menu without level geometry) taking turns both reuse theirs.
#include "platform/navigation/NavMeshBuildCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace pb::test {
namespace {

struct Geometry {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    NavMeshSettings settings;
};

// A flat 12 x 12 floor at height 0 with a 2 x 2 block standing in its middle (its top and
// four sides), wound so that the floor faces up.
Geometry Arena() {
    Geometry g;
    auto quad = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
        const int base = static_cast<int>(g.vertices.size());
        g.vertices.insert(g.vertices.end(), {a, b, c, d});
        g.indices.insert(g.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    quad({-6, 0, -6}, {-6, 0, 6}, {6, 0, 6}, {6, 0, -6});
    quad({-1, 2, -1}, {-1, 2, 1}, {1, 2, 1}, {1, 2, -1});
    quad({-1, 0, -1}, {-1, 2, -1}, {1, 2, -1}, {1, 0, -1});
    quad({1, 0, 1}, {1, 2, 1}, {-1, 2, 1}, {-1, 0, 1});
    quad({-1, 0, 1}, {-1, 2, 1}, {-1, 2, -1}, {-1, 0, -1});
    quad({1, 0, -1}, {1, 2, -1}, {1, 2, 1}, {1, 0, 1});
    return g;
}

void ExpectSameAsFreshBuild(const NavMeshBuilder::Result& got, const Geometry& g) {
    const NavMeshBuilder::Result fresh = NavMeshBuilder::Build(g.vertices, g.indices, g.settings);
    EXPECT_EQ(got.tileData, fresh.tileData);
    EXPECT_EQ(got.polygonCount, fresh.polygonCount);
    EXPECT_EQ(got.error, fresh.error);
}

TEST(NavMeshBuildCacheTest, TheSameInputIsHandedTheEarlierBuildAndAnyDifferenceBuildsAgain) {
    struct Case {
        std::string what;
        std::function<void(Geometry&)> change;
        bool reused;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](Geometry&) {}, true},
        {"the block moved by 0.5", [](Geometry& g) { for (size_t i = 4; i < g.vertices.size(); ++i) g.vertices[i].x += 0.5f; }, false},
        {"one corner one float step higher",
         [](Geometry& g) { g.vertices[5].y = std::nextafter(g.vertices[5].y, 10.0f); }, false},
        {"a zero turned into minus zero", [](Geometry& g) { g.vertices[0].y = -0.0f; }, false},
        {"a triangle wound the other way", [](Geometry& g) { std::swap(g.indices[1], g.indices[2]); }, false},
        {"a triangle more", [](Geometry& g) { g.indices.insert(g.indices.end(), {0, 1, 2}); }, false},
        {"no block at all",
         [](Geometry& g) { g.vertices.resize(4); g.indices.resize(6); }, false},
        {"another agent radius", [](Geometry& g) { g.settings.agentRadius = 1.0f; }, false},
        {"another cell size", [](Geometry& g) { g.settings.cellSize = 0.25f; }, false},
        {"another partition",
         [](Geometry& g) { g.settings.partition = NavMeshSettings::Partition::Watershed; }, false},
        {"a setting the build does not read", [](Geometry& g) { g.settings.maxAgents = 64; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshBuildCache cache;
        const Geometry base = Arena();
        const NavMeshBuilder::Result& first = cache.Build(base.vertices, base.indices, base.settings);
        EXPECT_FALSE(cache.lastWasReused()) << "nothing to reuse yet";
        ASSERT_GT(first.polygonCount, 0);
        const std::vector<uint8_t> firstTile = first.tileData;

        Geometry next = base;
        c.change(next);
        const NavMeshBuilder::Result& second = cache.Build(next.vertices, next.indices, next.settings);
        EXPECT_EQ(cache.lastWasReused(), c.reused);
        ExpectSameAsFreshBuild(second, next);
        if (c.reused) {
            EXPECT_EQ(second.tileData, firstTile);
        }

        // The first build is still remembered next to the second.
        const NavMeshBuilder::Result& third = cache.Build(base.vertices, base.indices, base.settings);
        EXPECT_TRUE(cache.lastWasReused());
        EXPECT_EQ(third.tileData, firstTile);
    }
}

TEST(NavMeshBuildCacheTest, KeepsTheMostRecentlyUsedBuildsAndNotTheEmptyOnes) {
    NavMeshBuildCache cache;
    // Arena k: the block shifted by k / 4 along x.
    auto arena = [](int k) {
        Geometry g = Arena();
        for (size_t i = 4; i < g.vertices.size(); ++i) g.vertices[i].x += 0.25f * static_cast<float>(k);
        return g;
    };
    auto build = [&](const Geometry& g) { return cache.Build(g.vertices, g.indices, g.settings).tileData; };
    const int kept = static_cast<int>(NavMeshBuildCache::kKept);
    std::vector<std::vector<uint8_t>> tiles;
    for (int k = 0; k < kept; ++k) {
        tiles.push_back(build(arena(k)));
        EXPECT_FALSE(cache.lastWasReused());
        // A scene without level geometry in between builds nothing and pushes nothing out.
        const NavMeshSettings settings;
        EXPECT_TRUE(cache.Build({}, {}, settings).tileData.empty());
        EXPECT_FALSE(cache.lastWasReused());
    }
    for (int k = 0; k < kept; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(build(arena(k)), tiles[static_cast<size_t>(k)]);
        EXPECT_TRUE(cache.lastWasReused());
    }
    // Arena 0, built first, is used again; a new arena then pushes out arena 1, the one used
    // longest ago.
    build(arena(0));
    build(arena(kept));
    EXPECT_FALSE(cache.lastWasReused());
    EXPECT_EQ(build(arena(0)), tiles[0]);
    EXPECT_TRUE(cache.lastWasReused()) << "used just before the new arena, so kept";
    EXPECT_EQ(build(arena(1)), tiles[1]);
    EXPECT_FALSE(cache.lastWasReused()) << "pushed out and built again";
}

}  // namespace
}  // namespace pb::test
