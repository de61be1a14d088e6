#include "platform/navigation/NavMeshBuilder.h"

#include "platform/core/Log.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace pb {

namespace {

// Sends the build's messages to the engine log; without it Recast reports nothing.
class RecastLog final : public rcContext {
public:
    RecastLog() : rcContext(true) {}
    std::string lastError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        std::string text(msg, static_cast<size_t>(std::max(len, 0)));
        if (category == RC_LOG_ERROR) {
            lastError = text;
            Log::Error("Navigation bake: {}", text);
        } else if (category == RC_LOG_WARNING) {
            Log::Warning("Navigation bake: {}", text);
        }
    }
};

struct HeightfieldFree { void operator()(rcHeightfield* p) const { rcFreeHeightField(p); } };
struct CompactFree { void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); } };
struct ContoursFree { void operator()(rcContourSet* p) const { rcFreeContourSet(p); } };
struct PolyMeshFree { void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); } };
struct DetailFree { void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); } };

// Walkable poly flag: the default query filter includes every flag but rejects flags == 0.
constexpr unsigned short kWalkableFlag = 1;

}  // namespace

NavMeshBuilder::Result NavMeshBuilder::Build(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                                             const NavMeshSettings& s) {
    Result result;
    const int nv = static_cast<int>(vertices.size());
    const int nt = static_cast<int>(indices.size() / 3);
    if (nv == 0 || nt == 0) return result;

    // Vector3 is three packed floats, the layout Recast reads.
    static_assert(sizeof(Vector3) == 3 * sizeof(float));
    const float* verts = &vertices[0].x;
    const int* tris = indices.data();

    float bmin[3], bmax[3];
    rcCalcBounds(verts, nv, bmin, bmax);

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    // Erosion, voxelisation and outline simplification together leave the mesh edge
    // between about agentRadius and agentRadius + 1.5 cells from walls and ledges.
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs - 1e-3f));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas are given in units^2 and counted in cells (rounded: 2.56 at cells of 0.2 is 64).
    cfg.minRegionArea = static_cast<int>(std::lround(s.minRegionArea / (cfg.cs * cfg.cs)));
    cfg.mergeRegionArea = static_cast<int>(std::lround(s.mergeRegionArea / (cfg.cs * cfg.cs)));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch * 1.0f;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    // Recast rounds span tops up to the next cell; starting the grid (almost) a cell below
    // the geometry puts surfaces at whole cells above its lowest point exactly on a cell
    // top instead of a rounding error above it.
    cfg.bmin[1] -= cfg.ch * 0.999f;
    // Room above the highest surface, so an agent standing on it has its head inside the grid.
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width <= 0 || cfg.height <= 0) return result;

    RecastLog ctx;
    auto fail = [&](const char* step) {
        result.error = ctx.lastError.empty() ? std::string(step) : std::string(step) + ": " + ctx.lastError;
        result.tileData.clear();
        result.polygonCount = 0;
        return result;
    };

    std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("out of memory for the height field");

    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, tris, nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nv, tris, areas.data(), nt, *solid, cfg.walkableClimb))
        return fail("rasterising the level geometry failed");

    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("building the compact height field failed");
    solid.reset();

    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("eroding the walkable area failed");
    // Monotone partitioning is about a quarter faster (no distance field), and arenas of
    // boxes give it no trouble; the watershed gives rounder polygons on open floors.
    if (s.partition == NavMeshSettings::Partition::Watershed) {
        if (!rcBuildDistanceField(&ctx, *chf)) return fail("building the distance field failed");
        if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
            return fail("building the regions failed");
    } else if (!rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return fail("building the regions failed");
    }

    std::unique_ptr<rcContourSet, ContoursFree> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("building the contours failed");
    if (cset->nconts == 0) return result;  // nothing walkable

    std::unique_ptr<rcPolyMesh, PolyMeshFree> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
        return fail("building the polygon mesh failed");

    std::unique_ptr<rcPolyMeshDetail, DetailFree> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("building the detail mesh failed");
    chf.reset();
    cset.reset();
    // The detail build lifts its vertices one cell above the surface it sampled; lower them
    // so heights on the mesh are the surface's (the polygon corners already are).
    for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= cfg.ch;

    if (pmesh->npolys == 0) return result;
    if (pmesh->nverts >= 0xffff) return fail("too many vertices for one navigation tile");

    for (int i = 0; i < pmesh->npolys; ++i) {
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
        pmesh->flags[i] = kWalkableFlag;
    }

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return fail("creating the navigation mesh data failed");
    result.tileData.assign(data, data + size);
    dtFree(data);
    result.polygonCount = pmesh->npolys;
    return result;
}

}  // namespace pb
