#pragma once
// The soft built-in shapes that the fighters, their pillows and the arena are made of.
// Each is centred on the origin, low in triangles (a fight draws dozens of them on a phone)
// and carries smooth outward normals and uv. Mesh::Builtin names them:
//   "roundedbox"  1 x 1 x 1 box whose edges and corners are rounded with radius 0.2
//   "pillow"      a puffy cushion in a 1 x 1 x 1 box, lying flat: full 1 thick in the
//                 middle, thinning to a seam at the edges; corners poke out, the sides
//                 between them curve in a little
//   "ball"        a low-poly sphere of diameter 1 (eyes, hands, ears)
//   "stub"        a low-poly capsule of diameter 1 and height 2 along y (arms, legs)
//   "torus"       a ring in the xz plane, 1 across, tube 0.25 thick (bands, rims)
//   "disc"        a flat disc of diameter 1 in the xz plane, facing +y (one-sided)
//   "checker"     a 10 x 10 plane in the xz plane facing +y with every other 1 x 1 cell
//                 missing, like the dark squares of a chessboard; laid a hair above a floor
//                 of another colour it makes a checked floor in a single draw
// The generators return raw geometry; Mesh::Builtin names it, orients it and checks it.
//
// Coarser stand-ins: the round built-ins ("sphere", "capsule", "ball", "stub") come in
// versions with fewer segments, for renderers that cover few pixels (a shine on an eye, a
// coin seen from afar, a head across the arena). Each goes with the largest radius on
// screen, in pixels, at which its outline stays within kOutlinePixels of the true curve, so
// that at a glance it looks the same there.
#include "platform/render/Mesh.h"

#include <memory>
#include <vector>

namespace pb {

class MeshShapes {
public:
    static constexpr float kRoundedBoxRadius = 0.2f;
    static constexpr float kTorusTube = 0.25f;  // tube diameter
    static constexpr int kCheckerCells = 10;    // cells along each side

    static Mesh RoundedBox();
    static Mesh Pillow();
    static Mesh Ball();
    static Mesh Stub();
    static Mesh Torus();
    static Mesh Disc();
    static Mesh Checker();

    // A sphere of diameter 1 and a capsule of diameter 1 and height 2 along y, with
    // `segments` around the y axis and `rings` bands from pole to pole (a capsule's rings
    // are split evenly between its two ends, so they should be even).
    static Mesh Sphere(int segments, int rings);
    static Mesh Capsule(int segments, int rings);

    // How far (in pixels) a stand-in's outline may stray from the true curve: a pixel, which
    // on a round part's edge (smoothed by the lighting on either side) does not show.
    static constexpr float kOutlinePixels = 1.0f;
    struct Coarser {
        std::shared_ptr<const Mesh> mesh;
        float maxPixelRadius;  // used up to this radius on screen (the shape's largest half-size)
    };
    // The stand-ins of a built-in round shape, finer first (each with a smaller radius than
    // the one before); empty for any other mesh. Made once per shape and shared.
    static const std::vector<Coarser>& CoarserVersions(const std::shared_ptr<const Mesh>& mesh);
    // The largest radius on screen (in pixels, for the half-size 0.5) at which the mesh's
    // edges, which the outline runs along, stay within kOutlinePixels of the round surface
    // (a sphere about the origin; a capsule: about its axis from y -0.5 to 0.5).
    static float MaxPixelRadius(const Mesh& mesh, bool capsule);
};

}  // namespace pb
