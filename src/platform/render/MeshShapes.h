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
#include "platform/render/Mesh.h"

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
};

}  // namespace pb
