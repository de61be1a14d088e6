#!/usr/bin/env python3
"""Builds the fight arenas SwimmingPool, SwimmingPool1 and Ring from a few numbers.

Writes, for each arena, its geometry template assets/resources/Arenas/<Scene>.json and its
fight scene assets/scenes/<Scene>.json. The scene follows the Parking scene: it is read
from assets/scenes/Parking.json and only the arena, the spawn points, the start positions
and the start-move triggers are replaced, so the shared screens, the camera rig, the pool
and the spawner stay exactly as Parking has them. assets/scenes/README.md describes the
places; STYLE.md the look.

    python3 scripts/build_pool_ring_arenas.py
"""
import copy
import json
import math
import os
import re

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

# Props and breakables: the props manager and the breakable parts (BreakeItems,
# BreakeStructure) are written into the templates.
WITH_PROPS = True

# ---------------------------------------------------------------------------------------
# Palette (linear RGB), pale pastels that keep the team colours out of the scenery.
WHITE = [0.98, 0.98, 0.97]
DECK = [0.95, 0.97, 0.97]
DECK_TILE = [0.8, 0.9, 0.95]
WATER = [0.42, 0.8, 0.92]
WATER_SHINE = [0.8, 0.96, 1.0]
COPING = [1.0, 0.97, 0.9]
POOL_WALL = [1.0, 0.8, 0.64]
LAWN = [0.68, 0.86, 0.6]
MINT = [0.66, 0.93, 0.84]
LEMON = [1.0, 0.93, 0.62]
PINK = [1.0, 0.8, 0.86]
LILAC = [0.84, 0.8, 0.98]
PEACH = [1.0, 0.84, 0.7]
SKY_PALE = [0.78, 0.9, 1.0]
CORAL = [1.0, 0.7, 0.6]
WOOD = [0.9, 0.76, 0.6]
TRUNK = [0.8, 0.64, 0.48]
LEAF = [0.55, 0.84, 0.5]
LEAF_LIGHT = [0.64, 0.9, 0.56]
METAL = [0.86, 0.88, 0.93]
GLASS = [0.78, 0.94, 0.96]

CANVAS = [0.6, 0.8, 0.97]
CANVAS_MARK = [0.7, 0.86, 1.0]
SKIRT = [0.36, 0.42, 0.72]
GOLD = [1.0, 0.8, 0.32]
CORNER_A = [1.0, 0.52, 0.6]
CORNER_B = [1.0, 0.8, 0.32]
ROPE_LOW = [1.0, 0.56, 0.64]
ROPE_MID = [0.98, 0.98, 0.97]
ROPE_TOP = [1.0, 0.56, 0.64]
BELL = [1.0, 0.78, 0.3]
TABLE = [0.96, 0.94, 0.9]
STEPS = [0.62, 0.66, 0.88]
CARPET = [0.5, 0.47, 0.62]
STAND = [0.76, 0.74, 0.88]
SEAT_A = [0.74, 0.84, 1.0]
SEAT_B = [1.0, 0.82, 0.88]
POST = [0.9, 0.9, 0.95]
LAMP = [1.0, 0.96, 0.78]
CROWD = [[1.0, 0.86, 0.7], [0.8, 0.9, 1.0], [1.0, 0.92, 0.7], [0.86, 0.82, 1.0], [0.8, 0.94, 0.86],
         [1.0, 0.84, 0.9]]
SKIN = [1.0, 0.86, 0.74]


def rgba(c):
    return [round(v, 3) for v in c] + [1]


def renderer(shape, color):
    return {"type": "MeshRenderer", "mesh": shape, "sharedMaterials": [{"color": rgba(color)}]}


def obj(name, pos=None, scale=None, rot=None, components=None, children=None, layer=None, active=None):
    o = {"name": name}
    if layer:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if pos is not None:
        o["position"] = [round(v, 4) for v in pos]
    if rot is not None:
        o["rotation"] = [round(v, 3) for v in rot]
    if scale is not None:
        o["scale"] = [round(v, 4) for v in scale]
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def shape(name, mesh, pos, scale, color, rot=None):
    """A mesh with no collider (scenery, decoration)."""
    return obj(name, pos, scale, rot, [renderer(mesh, color)])


def solid(name, pos, size, color=None, mesh="roundedbox", rot=None):
    """Level geometry on layer City: a navigation-static box (the navigation mesh is baked
    from these), drawn with its own renderer when it has a colour."""
    comps = [{"type": "BoxCollider", "size": [1, 1, 1], "navigationStatic": True}]
    if color is not None:
        comps.append(renderer(mesh, color))
    return obj(name, pos, size, rot, comps, layer="City")


def trigger(name, pos, size, extra):
    return obj(name, pos, None, None, [{"type": "BoxCollider", "isTrigger": True, "size": size}] + extra)


def part(name, mesh, pos, scale, color, rot=None, whole=True, mass=0.4):
    """A breakable part: a kinematic body without gravity, a trigger box and a renderer;
    a touch by a fighter or a pillow breaks it (`whole`: the whole structure above it)."""
    comps = [{"type": "Rigidbody", "mass": mass, "isKinematic": True, "useGravity": False},
             {"type": "BoxCollider", "isTrigger": True, "size": [1, 1, 1]},
             renderer(mesh, color)]
    if WITH_PROPS:
        comps.append({"type": "BreakeItems", "destroyAllStructure": whole, "changeLayer": True,
                      "changeMaterial": False})
    return obj(name, pos, scale, rot, comps)


def structure(name, pos, parts, force, radius, rot=None):
    comps = []
    if WITH_PROPS:
        comps.append({"type": "BreakeStructure", "addForce": True, "hideAfterDestroy": True, "force": force,
                      "forceRadius": radius})
    return obj(name, pos, None, rot, comps, parts)


def group(objects, count=None, hide_or_show=False, hide_all=False):
    g = {"hideAll": hide_all, "hideOrShowAll": hide_or_show, "countRange": list(count or [0, 0]),
         "objects": ["Arena/Props/" + o for o in objects]}
    return g


def props_manager(first, second, after):
    if not WITH_PROPS:
        return []
    return [{"type": "LevelIteamsManager", "useOnlyFirst": False, "firstLevel": first, "secondLevel": second,
             "afterAllLevels": after}]


# ---------------------------------------------------------------------------------------
# Pieces shared by the two pool layouts.

def walls(half, height, color, thickness=1.0):
    """Four low walls round a square deck of half-size `half` (inner faces at +-half)."""
    c = half + thickness / 2
    span = 2 * half + 2 * thickness
    return [
        solid("WallNorth", [0, height / 2, c], [span, height, thickness], color),
        solid("WallSouth", [0, height / 2, -c], [span, height, thickness], color),
        solid("WallEast", [c, height / 2, 0], [thickness, height, 2 * half], color),
        solid("WallWest", [-c, height / 2, 0], [thickness, height, 2 * half], color),
    ]


def tiled_deck(half, tile):
    """The deck's look: one pale slab and checks of `tile` in four quadrants."""
    out = [shape("Deck", "cube", [0, -0.5, 0], [2 * half, 1, 2 * half], DECK)]
    q = half / 2
    s = half / 10  # a checker is 10 x 10 cells
    assert abs(s - tile) < 1e-6
    for n, (x, z) in enumerate([(-q, -q), (q, -q), (-q, q), (q, q)]):
        out.append(shape("Tiles%d" % n, "checker", [x, 0.004, z], [s, 1, s], DECK_TILE))
    return out


def deck_floor(half, holes):
    """Navigation-static floor pieces (top at y 0) covering the square deck except the
    rectangular `holes` (x0, x1, z0, z1), which must span bands of z that they share.
    The pieces carry no renderer: the deck slab draws the floor."""
    pieces = []
    # Bands along z between the holes' z edges.
    zs = sorted({-half, half} | {h[2] for h in holes} | {h[3] for h in holes})
    n = 0
    for z0, z1 in zip(zs, zs[1:]):
        inside = sorted((h[0], h[1]) for h in holes if h[2] <= z0 and h[3] >= z1)
        xs = [-half]
        for x0, x1 in inside:
            xs += [x0, x1]
        xs.append(half)
        for a, b in zip(xs[0::2], xs[1::2]):
            if b - a < 1e-6:
                continue
            pieces.append(solid("Floor%d" % n, [(a + b) / 2, -0.5, (z0 + z1) / 2], [b - a, 1, z1 - z0]))
            n += 1
    return pieces


def pool(name, x0, x1, z0, z1, lanes=2):
    """A pool of water flush with the deck: the water hides the deck below it, a coping
    frames it, floats mark the lanes, and a kill volume lies in the water."""
    cx, cz, w, d = (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0
    kids = [
        shape("Water", "cube", [0, -0.59, 0], [w, 1.2, d], WATER),
        shape("Shine0", "disc", [-w * 0.22, 0.016, -d * 0.18], [w * 0.16, 1, d * 0.07], WATER_SHINE),
        shape("Shine1", "disc", [w * 0.25, 0.016, d * 0.2], [w * 0.12, 1, d * 0.06], WATER_SHINE),
        shape("CopingN", "roundedbox", [0, 0.05, d / 2 + 0.22], [w + 0.9, 0.14, 0.45], COPING),
        shape("CopingS", "roundedbox", [0, 0.05, -d / 2 - 0.22], [w + 0.9, 0.14, 0.45], COPING),
        shape("CopingE", "roundedbox", [w / 2 + 0.22, 0.05, 0], [0.45, 0.14, d], COPING),
        shape("CopingW", "roundedbox", [-w / 2 - 0.22, 0.05, 0], [0.45, 0.14, d], COPING),
    ]
    long_x = w >= d
    for i in range(lanes):
        t = (i + 1) / (lanes + 1) - 0.5
        if long_x:
            kids.append(shape("Lane%d" % i, "cylinder", [0, 0.04, t * d], [0.13, w / 2, 0.13], LEMON,
                              rot=[0, 0, 90]))
        else:
            kids.append(shape("Lane%d" % i, "cylinder", [t * w, 0.04, 0], [0.13, d / 2, 0.13], LEMON,
                              rot=[90, 0, 0]))
    # The water takes whoever falls in: the player loses, pillows and coins vanish. Its top
    # lies 0.2 below the deck, so a fighter at the edge is only taken once it has dropped.
    kids.append(trigger("KillWater", [0, -0.8, 0], [round(w, 4), 1.2, round(d, 4)], [{"type": "ObjectDestroyer"}]))
    return obj(name, [cx, 0, cz], None, None, None, kids)


def ladder(name, pos, yaw):
    """Pool steps: two rails arcing from the deck into the water (their lower halves sink
    under the water's surface)."""
    kids = [shape("RailL", "torus", [-0.32, 0.1, 0], [0.8, 0.45, 0.8], METAL, rot=[0, 0, 90]),
            shape("RailR", "torus", [0.32, 0.1, 0], [0.8, 0.45, 0.8], METAL, rot=[0, 0, 90])]
    return obj(name, pos, None, [0, yaw, 0], None, kids)


def deck_chair(name, pos, yaw, cushion):
    """A sun lounger 0.8 x 2 lying along its z, its back up at +z; an obstacle."""
    comps = [{"type": "BoxCollider", "size": [0.85, 0.9, 2.0], "center": [0, 0.45, 0], "navigationStatic": True}]
    kids = [shape("Frame", "roundedbox", [0, 0.22, -0.1], [0.84, 0.3, 1.7], WHITE),
            shape("Cushion", "roundedbox", [0, 0.42, -0.25], [0.74, 0.12, 1.3], cushion),
            shape("Back", "roundedbox", [0, 0.62, 0.68], [0.74, 0.12, 0.8], cushion, rot=[-52, 0, 0])]
    return obj(name, pos, None, [0, yaw, 0], comps, kids, layer="City")


def umbrella(name, pos, color, tilt=0):
    kids = [shape("Pole", "cylinder", [0, 1.1, 0], [0.08, 1.1, 0.08], WHITE),
            shape("Canopy", "ball", [0, 2.25, 0], [2.3, 0.55, 2.3], color, rot=[tilt, 0, 0]),
            shape("Tip", "ball", [0, 2.56, 0], [0.18, 0.18, 0.18], WHITE)]
    return obj(name, pos, None, None, None, kids)


def rubber_ring(name, pos, color, on_water=True):
    y = 0.05 if on_water else 0.09
    return shape(name, "torus", [pos[0], y, pos[1]], [0.95, 1.4, 0.95], color)


def lifeguard_chair(name, pos, yaw):
    """A tall white seat looking over the water (along its +z); an obstacle."""
    comps = [{"type": "BoxCollider", "size": [1.3, 2.6, 1.1], "center": [0, 1.3, 0], "navigationStatic": True}]
    kids = [shape("LegsL", "roundedbox", [-0.5, 0.95, 0], [0.14, 1.9, 0.95], WHITE),
            shape("LegsR", "roundedbox", [0.5, 0.95, 0], [0.14, 1.9, 0.95], WHITE),
            shape("Seat", "roundedbox", [0, 1.9, 0.05], [1.2, 0.16, 0.9], CORAL),
            shape("Back", "roundedbox", [0, 2.35, -0.42], [1.2, 0.8, 0.14], CORAL),
            shape("Float", "torus", [0, 1.35, 0.52], [0.7, 1.3, 0.7], WHITE, rot=[90, 0, 0])]
    return obj(name, pos, None, [0, yaw, 0], comps, kids, layer="City")


def diving_board(name, pos, yaw):
    """A springboard on a pedestal, reaching out over the water along its +z."""
    comps = [{"type": "BoxCollider", "size": [1.0, 0.9, 1.2], "center": [0, 0.45, 0], "navigationStatic": True}]
    kids = [shape("Pedestal", "roundedbox", [0, 0.35, 0], [0.95, 0.7, 1.1], CORAL),
            shape("Board", "roundedbox", [0, 0.74, 1.3], [0.75, 0.12, 3.0], SKY_PALE)]
    return obj(name, pos, None, [0, yaw, 0], comps, kids, layer="City")


def palm(name, pos, height=2.6, lean=6):
    kids = [shape("Trunk", "stub", [0, height / 2, 0], [0.34, height / 2, 0.34], TRUNK, rot=[0, 0, lean]),
            shape("Leaves", "ball", [0, height + 0.2, 0], [2.8, 0.55, 1.3], LEAF, rot=[0, 25, 8]),
            shape("Leaves2", "ball", [0, height + 0.3, 0], [1.3, 0.5, 2.8], LEAF_LIGHT, rot=[6, 20, 0])]
    return obj(name, pos, None, None, None, kids)


def bottles_table(name, pos, colors):
    """A little round table with bottles on it; each bottle breaks on its own."""
    kids = [shape("Top", "cylinder", [0, 0.72, 0], [0.9, 0.03, 0.9], WHITE),
            shape("Leg", "cylinder", [0, 0.36, 0], [0.1, 0.36, 0.1], WHITE)]
    spots = [(-0.2, -0.12), (0.18, -0.15), (0.02, 0.2)]
    for i, ((x, z), c) in enumerate(zip(spots, colors)):
        kids.append(part("Bottle%d" % i, "stub", [x, 0.93, z], [0.13, 0.1, 0.13], c, whole=False, mass=0.2))
    return obj(name, pos, None, None, None, kids)


def towel_stack(name, pos, yaw, colors, force=120, radius=3):
    parts = [part("Towel%d" % i, "roundedbox", [0.03 * (i % 2), 0.1 + 0.19 * i, 0.02 * ((i + 1) % 2)],
                  [0.95, 0.18, 0.62], c)
             for i, c in enumerate(colors)]
    return structure(name, pos, parts, force, radius, rot=[0, yaw, 0])


def toy_crate(name, pos, yaw, force=140, radius=3):
    parts = [part("Crate", "roundedbox", [0, 0.32, 0], [1.0, 0.64, 0.8], WOOD, mass=1.0),
             part("BallA", "ball", [-0.25, 0.86, -0.1], [0.5, 0.5, 0.5], PINK, mass=0.2),
             part("BallB", "ball", [0.25, 0.84, 0.12], [0.46, 0.46, 0.46], LEMON, mass=0.2),
             part("Duck", "ball", [0.05, 0.8, -0.28], [0.34, 0.3, 0.4], LEMON, mass=0.2)]
    return structure(name, pos, parts, force, radius, rot=[0, yaw, 0])


def pool_house(name, pos, yaw, wall, roof):
    kids = [shape("House", "roundedbox", [0, 1.3, 0], [6, 2.6, 3], wall),
            shape("Roof", "roundedbox", [0, 2.75, 0], [6.6, 0.35, 3.6], roof),
            shape("Door", "roundedbox", [-1.4, 0.9, -1.52], [1.0, 1.8, 0.1], SKY_PALE),
            shape("Window", "roundedbox", [1.1, 1.5, -1.52], [2.0, 0.9, 0.1], GLASS)]
    return obj(name, pos, None, [0, yaw, 0], None, kids)


# ---------------------------------------------------------------------------------------
# The arenas.

def swimming_pool():
    half = 12
    pool_box = (-4.8, 4.8, -2.4, 2.4)
    arena = []
    arena += deck_floor(half, [pool_box])
    arena += walls(half, 2, POOL_WALL)
    arena += tiled_deck(half, 1.2)
    arena.append(pool("Pool", *pool_box))
    arena.append(obj("Fixtures", children=[
        ladder("LadderN", [-3.0, 0, 2.4], 0),
        ladder("LadderS", [3.0, 0, -2.4], 180),
        diving_board("DivingBoard", [-7.0, 0, 0], 90),
        lifeguard_chair("LifeguardChair", [10.6, 0, 0.2], -90),
    ]))
    chairs = [("ChairW0", [-10.7, 0, -8.0], 0, MINT), ("ChairW1", [-10.7, 0, -5.0], 0, LEMON),
              ("ChairW2", [-10.7, 0, 4.6], 0, PINK), ("ChairE0", [10.7, 0, -8.0], 0, LILAC),
              ("ChairE1", [10.7, 0, -5.0], 0, MINT), ("ChairE2", [10.7, 0, 5.0], 0, LEMON)]
    props = [deck_chair(n, p, y, c) for n, p, y, c in chairs]
    props += [umbrella("UmbrellaW", [-10.7, 0, -6.5], PINK), umbrella("UmbrellaE", [10.7, 0, -6.5], MINT),
              umbrella("UmbrellaN", [-10.7, 0, 6.2], LEMON)]
    rings = [("RingA", (-2.6, -0.9), PINK), ("RingB", (1.6, 1.2), LEMON), ("RingC", (3.5, -1.3), MINT),
             ("RingD", (-8.4, -10.6), LILAC)]
    props += [rubber_ring(n, [p[0], p[1]], c, on_water=abs(p[1]) < 2.4) for n, p, c in rings]
    props.append(towel_stack("Towels", [-9.8, 0, 1.2], 10, [PINK, MINT, LEMON, LILAC]))
    props.append(toy_crate("ToyCrate", [8.6, 0, 3.6], -15))
    props.append(bottles_table("BottleTable", [-10.4, 0, -3.4], [MINT, SKY_PALE, LEMON]))
    chair_names = [c[0] for c in chairs]
    first = [group(chair_names, [3, 6]), group(["UmbrellaW", "UmbrellaE", "UmbrellaN"], hide_or_show=True),
             group(["RingA", "RingB", "RingC", "RingD"], [1, 3])]
    second = [group(chair_names, [2, 4]), group(["UmbrellaW", "UmbrellaE", "UmbrellaN"], [1, 2]),
              group(["RingA", "RingB", "RingC", "RingD"], [2, 4]), group(["ToyCrate"], hide_or_show=True)]
    after = [group(chair_names, [1, 6]), group(["UmbrellaW", "UmbrellaE", "UmbrellaN"], [0, 3]),
             group(["RingA", "RingB", "RingC", "RingD"], [0, 4]), group(["Towels"], hide_or_show=True),
             group(["ToyCrate"], hide_or_show=True)]
    arena.append(obj("Props", components=props_manager(first, second, after), children=props))
    arena.append(obj("Scenery", children=[
        shape("Lawn", "cube", [0, -0.56, 0], [90, 1, 90], LAWN),
        pool_house("PoolHouse", [-5, 0, 16], 0, PEACH, SKY_PALE),
        palm("PalmNE", [8, 0, 15.5], 3.0), palm("PalmNW", [-15.5, 0, 10], 2.6, -6),
        palm("PalmE", [16, 0, 2], 2.8), palm("PalmW", [-16, 0, -5], 3.1, 4),
        palm("PalmSE", [15.5, 0, -13], 2.5, -5),
    ]))
    return {"root": obj("Arena", children=arena)}


def swimming_pool1():
    half = 12
    west = (-9.6, -3.6, -2.4, 2.4)
    east = (3.6, 9.6, -2.4, 2.4)
    arena = []
    arena += deck_floor(half, [west, east])
    arena += walls(half, 2, POOL_WALL)
    arena += tiled_deck(half, 1.2)
    arena.append(pool("PoolWest", *west, lanes=1))
    arena.append(pool("PoolEast", *east, lanes=1))
    arena.append(obj("Fixtures", children=[
        ladder("LadderW", [-5.2, 0, 2.4], 0),
        ladder("LadderE", [5.2, 0, -2.4], 180),
        diving_board("DivingBoard", [11.0, 0, 0.0], -90),
        lifeguard_chair("LifeguardChair", [-10.9, 0, 8.2], 90),
    ]))
    # Bean bags and a café corner instead of loungers.
    bags = [("BagA", [-9.5, -7.5], PINK), ("BagB", [-6.5, -9.8], LEMON), ("BagC", [9.5, -7.8], MINT),
            ("BagD", [6.6, -10.0], LILAC), ("BagE", [-10.4, 5.2], MINT), ("BagF", [10.4, 5.0], PINK)]
    props = []
    for n, (x, z), c in bags:
        props.append(obj(n, [x, 0, z], None, None,
                         [{"type": "BoxCollider", "size": [1.1, 0.8, 1.1], "center": [0, 0.4, 0],
                           "navigationStatic": True}],
                         [shape("Bag", "ball", [0, 0.32, 0], [1.2, 0.66, 1.15], c),
                          shape("Dent", "ball", [0, 0.6, 0.1], [0.7, 0.2, 0.6], WHITE)], layer="City"))
    rings = [("RingA", (-7.8, -1.0), LEMON), ("RingB", (-5.0, 1.1), MINT), ("RingC", (6.0, 1.0), PINK),
             ("RingD", (8.0, -1.2), LILAC), ("RingE", (2.0, -10.8), SKY_PALE)]
    props += [rubber_ring(n, [p[0], p[1]], c, on_water=abs(p[1]) < 2.4) for n, p, c in rings]
    props += [umbrella("UmbrellaCafe", [0, 0, 11.0], LEMON), umbrella("UmbrellaSW", [-10.6, 0, -10.6], MINT),
              umbrella("UmbrellaSE", [10.6, 0, -10.6], PINK)]
    props.append(towel_stack("Towels", [1.8, 0, -3.6], -20, [LEMON, SKY_PALE, PINK, MINT, LILAC]))
    props.append(toy_crate("ToyCrate", [-10.6, 0, 1.0], 80))
    props.append(bottles_table("BottleTable", [-2.0, 0, 10.6], [PINK, MINT, SKY_PALE]))
    props.append(bottles_table("BottleTable2", [2.0, 0, 10.6], [LEMON, LILAC, MINT]))
    bag_names = [b[0] for b in bags]
    ring_names = [r[0] for r in rings]
    umbrellas = ["UmbrellaCafe", "UmbrellaSW", "UmbrellaSE"]
    first = [group(bag_names, [2, 5]), group(ring_names, [2, 4]), group(umbrellas, hide_or_show=True)]
    second = [group(bag_names, [3, 6]), group(ring_names, [1, 3]), group(umbrellas, [1, 3]),
              group(["BottleTable2"], hide_or_show=True)]
    after = [group(bag_names, [0, 6]), group(ring_names, [0, 5]), group(umbrellas, [0, 3]),
             group(["Towels"], hide_or_show=True), group(["BottleTable2"], hide_or_show=True)]
    arena.append(obj("Props", components=props_manager(first, second, after), children=props))
    arena.append(obj("Scenery", children=[
        shape("Lawn", "cube", [0, -0.56, 0], [90, 1, 90], LAWN),
        pool_house("PoolHouse", [7, 0, 16], 0, SKY_PALE, PEACH),
        palm("PalmNW", [-8, 0, 15.5], 3.0), palm("PalmW", [-16, 0, 3], 2.7, -6),
        palm("PalmE", [16, 0, -3], 3.0, 5), palm("PalmSW", [-15.5, 0, -13], 2.5),
    ]))
    return {"root": obj("Arena", children=arena)}


# The ring is sized for the fight camera, which shows about 7.6 units across at the player
# and 13 at the far ropes: from the player's start, 2 units in front of the near ropes, the
# camera sees the near ropes below the player, the far ropes and both far corner posts
# above it, and the side ropes running up to them.
RING_HALF = 5.0      # inside the ropes: 10 x 10
RING_DROP = 1.4      # the canvas above the hall's floor
RING_PLAYER_Z = -3.0


def ring_corner(name, pos, pad_color, toward):
    """A corner post: a metal post, a tall padded turnbuckle cover on its inner side (facing
    the ring's centre, `toward` its direction in x and z) and a round cap."""
    tx, tz = toward
    return obj(name, pos, children=[
        shape("Post", "cylinder", [0, 0.88, 0], [0.26, 0.88, 0.26], METAL),
        shape("Pad", "roundedbox", [tx * 0.12, 0.92, tz * 0.12], [0.5, 1.36, 0.5], pad_color, rot=[0, 45, 0]),
        shape("Cap", "ball", [0, 1.8, 0], [0.34, 0.22, 0.34], pad_color)])


def ring_steps(name, pos, yaw):
    """Three steps from the hall's floor up to the apron, climbing along -z of the object."""
    kids = []
    for i in range(3):
        top = -0.35 * (i + 1)  # below the canvas
        kids.append(shape("Step%d" % i, "roundedbox", [0, (top - RING_DROP) / 2, 0.5 * i + 0.25],
                          [1.3, top + RING_DROP, 0.5], STEPS))
    return obj(name, pos, None, [0, yaw, 0], children=kids)


def ring_table(name, pos, yaw, cloth, bell=None):
    """A ringside table on the hall's floor (its cloth to the floor); with `bell`, the
    timekeeper's bell on it, a breakable part a stray pillow knocks off."""
    kids = [shape("Table", "roundedbox", [0, -RING_DROP + 0.4, 0], [1.8, 0.8, 0.7], cloth)]
    if bell:
        kids.append(part(bell, "ball", [0.4, -RING_DROP + 0.92, 0], [0.36, 0.26, 0.36], BELL, whole=False,
                         mass=0.3))
    return obj(name, pos, None, [0, yaw, 0], children=kids)


def ring_spot(name, pos):
    """A spot light on a short pole at the hall's floor, its lamp turned to the ring."""
    yaw = math.degrees(math.atan2(-pos[0], -pos[2]))
    return obj(name, pos, None, [0, round(yaw, 1), 0], children=[
        shape("Pole", "cylinder", [0, 1.5, 0], [0.16, 1.5, 0.16], METAL),
        shape("Lamp", "cylinder", [0, 3.1, 0.1], [0.7, 0.3, 0.7], LAMP, rot=[-55, 0, 0])])


def stand_tier(tier):
    """How far a tier of the stands lies from the ring's centre line and how high its seats
    stand above the hall's floor."""
    return RING_HALF + 0.7 + 2.4 + tier * 1.7, 0.6 * (tier + 1)


def ring():
    h, drop = RING_HALF, RING_DROP
    e = h + 0.12      # the rope line: posts and ropes
    edge = h + 0.7    # the canvas's edge, a ledge outside the ropes
    arena = [solid("Floor", [0, -drop / 2, 0], [2 * edge, drop, 2 * edge], CANVAS, mesh="cube")]
    # The ropes are the walls: invisible boxes along the edge, as high as the top rope.
    t = 0.5
    c = h + t / 2
    for n, p, s in [("RopeWallNorth", [0, 0.8, c], [2 * h + 2 * t, 1.6, t]),
                    ("RopeWallSouth", [0, 0.8, -c], [2 * h + 2 * t, 1.6, t]),
                    ("RopeWallEast", [c, 0.8, 0], [t, 1.6, 2 * h]),
                    ("RopeWallWest", [-c, 0.8, 0], [t, 1.6, 2 * h])]:
        arena.append(solid(n, p, s))
    # The platform: a deep skirt under a gold trim, the canvas with a white line inside the
    # ropes and a big star in the middle.
    look = [shape("Skirt", "cube", [0, -drop / 2 - 0.08, 0], [2 * edge + 0.1, drop - 0.16, 2 * edge + 0.1], SKIRT),
            shape("Trim", "cube", [0, -0.1, 0], [2 * edge + 0.16, 0.12, 2 * edge + 0.16], GOLD),
            shape("Line", "cube", [0, 0.003, 0], [2 * h - 0.3, 0.004, 2 * h - 0.3], WHITE),
            shape("Inner", "cube", [0, 0.005, 0], [2 * h - 0.8, 0.004, 2 * h - 0.8], CANVAS),
            shape("MarkRim", "disc", [0, 0.008, 0], [4.6, 1, 4.6], WHITE),
            shape("Mark", "disc", [0, 0.011, 0], [3.9, 1, 3.9], CANVAS_MARK),
            shape("Star0", "cube", [0, 0.014, 0], [2.1, 0.004, 2.1], GOLD),
            shape("Star1", "cube", [0, 0.016, 0], [2.1, 0.004, 2.1], GOLD, rot=[0, 45, 0])]
    ropes = []
    for i, (y, col) in enumerate(zip([0.5, 0.98, 1.46], [ROPE_LOW, ROPE_MID, ROPE_TOP])):
        ropes += [shape("North%d" % i, "cylinder", [0, y, e], [0.17, e, 0.17], col, rot=[0, 0, 90]),
                  shape("South%d" % i, "cylinder", [0, y, -e], [0.17, e, 0.17], col, rot=[0, 0, 90]),
                  shape("East%d" % i, "cylinder", [e, y, 0], [0.17, e, 0.17], col, rot=[90, 0, 0]),
                  shape("West%d" % i, "cylinder", [-e, y, 0], [0.17, e, 0.17], col, rot=[90, 0, 0])]
    # Two corner colours, each on a diagonal, so that every view shows both.
    corners = [ring_corner("Corner" + n, [sx * e, 0, sz * e], pad, (-sx, -sz))
               for n, (sx, sz), pad in [("NE", (1, 1), CORNER_A), ("NW", (-1, 1), CORNER_B),
                                        ("SE", (1, -1), CORNER_B), ("SW", (-1, -1), CORNER_A)]]
    arena.append(obj("Look", children=look))
    arena.append(obj("Ropes", children=ropes))
    arena.append(obj("Corners", children=corners))

    # The hall below: carpet, steps up to the apron on the near side of both starts, the
    # ringside tables, stands of three tiers on every side and spot lights at the corners.
    hall = [shape("Carpet", "cube", [0, -drop - 0.5, 0], [90, 1, 90], CARPET),
            ring_steps("StepsSouth", [-3.2, 0, -edge - 1.5], 0),
            ring_steps("StepsNorth", [3.2, 0, edge + 1.5], 180)]
    stands = []
    sides = {"North": (0, 1, 0), "South": (0, -1, 180), "East": (1, 0, 90), "West": (-1, 0, -90)}
    for side, (ax, az, yaw) in sides.items():
        for tier in range(2):
            dist, top = stand_tier(tier)
            length = 2 * edge + 2.0 + tier * 3.4
            # Each tier is a block from the hall's floor up to its seats, with a row of
            # seat backs along its back edge.
            stands.append(shape("%sTier%d" % (side, tier), "cube", [ax * dist, -drop + top / 2, az * dist],
                                [length, top, 1.7], STAND, rot=[0, yaw, 0]))
            back = dist + 0.62
            stands.append(shape("%sSeats%d" % (side, tier), "cube", [ax * back, -drop + top + 0.22, az * back],
                                [length - 0.3, 0.44, 0.36], SEAT_A if tier == 0 else SEAT_B, rot=[0, yaw, 0]))
    hall.append(obj("Stands", children=stands))
    spot = edge + 1.2
    hall.append(obj("SpotLights", children=[ring_spot("Spot" + n, [sx * spot, -drop, sz * spot])
                                            for n, (sx, sz) in [("NE", (1, 1)), ("NW", (-1, 1)),
                                                                 ("SE", (1, -1)), ("SW", (-1, -1))]]))
    arena.append(obj("Hall", children=hall))

    # Spectators: round figures on the stands; the props manager seats a different crowd
    # every visit.
    props = []
    spectators = []
    seats = {"North": [(0, -3.6), (0, 1.4), (1, -1.2), (1, 4.2), (1, 2.2)],
             "South": [(0, 3.6), (0, -1.4), (1, 1.2), (1, -4.2), (1, -2.2)],
             "East": [(0, 2.0), (1, -2.8), (1, 0.6)],
             "West": [(0, -2.0), (1, 2.8), (1, -0.6)]}
    for side, rows in seats.items():
        ax, az, yaw = sides[side]
        for tier, o in rows:
            dist, top = stand_tier(tier)
            dist += 0.05
            y = -drop + top
            pos = [ax * dist + (o if az else 0), y, az * dist + (o if ax else 0)]
            col = CROWD[len(spectators) % len(CROWD)]
            name = "Fan%d" % len(spectators)
            spectators.append(name)
            props.append(obj(name, pos, None, [0, yaw + 180, 0], children=[
                shape("Body", "stub", [0, 0.4, 0], [0.55, 0.3, 0.45], col),
                shape("Head", "ball", [0, 1.02, 0], [0.52, 0.5, 0.5], SKIN)]))
    # The seconds' stools in two corners (a stool with buckets and a sponge, two stools and
    # a bucket) are structures; the timekeeper's bell and the water bottles on the apron's
    # ledge break one by one.
    k = h - 0.55
    props.append(structure("StoolsNE", [k, 0, k], [
        part("Stool", "cylinder", [0, 0.3, 0], [0.6, 0.3, 0.6], WOOD, mass=0.8),
        part("BucketA", "cylinder", [0, 0.82, 0], [0.42, 0.22, 0.42], SKY_PALE, mass=0.3),
        part("BucketB", "cylinder", [0.0, 1.27, 0], [0.4, 0.22, 0.4], WHITE, mass=0.3),
        part("Sponge", "roundedbox", [0.02, 1.56, 0], [0.3, 0.14, 0.22], LEMON, mass=0.1)], 140, 3))
    props.append(structure("StoolsSW", [-k, 0, -k], [
        part("Stool", "cylinder", [0, 0.3, 0], [0.6, 0.3, 0.6], WOOD, mass=0.8),
        part("StoolB", "cylinder", [0, 0.9, 0], [0.6, 0.3, 0.6], WOOD, mass=0.8),
        part("BucketA", "cylinder", [0, 1.42, 0], [0.42, 0.22, 0.42], PINK, mass=0.3)], 140, 3))
    props.append(ring_table("BellTable", [1.7, 0, -edge - 0.95], 0, TABLE, bell="Bell"))
    props.append(ring_table("PressTable", [-1.7, 0, edge + 0.95], 180, TABLE))
    bottles = []
    ledge = h + 0.45
    for i, (x, z, col) in enumerate([(ledge, h - 0.7, SKY_PALE), (h - 0.7, ledge, MINT), (-ledge, -h + 0.7, SKY_PALE),
                                     (-h + 0.7, -ledge, LEMON)]):
        bottles.append("Bottle%d" % i)
        props.append(part("Bottle%d" % i, "stub", [x, 0.2, z], [0.16, 0.12, 0.16], col, whole=False, mass=0.2))
    fans = len(spectators)
    first = [group(spectators, [fans - 4, fans]), group(bottles, [2, 4]),
             group(["StoolsSW"], hide_or_show=True)]
    second = [group(spectators, [fans - 8, fans - 2]), group(bottles, [1, 4]),
              group(["StoolsNE"], hide_or_show=True), group(["PressTable"], hide_or_show=True)]
    after = [group(spectators, [6, fans]), group(bottles, [0, 4]),
             group(["StoolsNE"], hide_or_show=True), group(["StoolsSW"], hide_or_show=True),
             group(["PressTable"], hide_or_show=True)]
    arena.append(obj("Props", components=props_manager(first, second, after), children=props))
    return {"root": obj("Arena", children=arena)}


# ---------------------------------------------------------------------------------------
# Fight scenes: Parking's scene with the arena, the points and the triggers replaced.

def points(pts):
    return [obj("Point%d" % i, [x, y, z], None, [0, yaw, 0]) for i, (x, y, z, yaw) in enumerate(pts)]


def fight_scene(arena, normal, player_z, trigger_width, trigger_z=(0, 4.5), light=None):
    with open(os.path.join(ASSETS, "scenes", "Parking.json")) as f:
        scene = json.load(f)
    objects = scene["objects"]
    by_name = {o.get("name"): o for o in objects}
    by_name["Arena"]["prefab"] = "Arenas/" + arena
    by_name["SpawnPoints"]["children"] = points(normal)
    # The flipped points mirror the normal ones through the arena's centre, turned round.
    by_name["FlipSpawnPoints"]["children"] = points([(-x, y, -z, yaw - 180) for x, y, z, yaw in normal])
    by_name["FlipPlayerPos"]["position"] = [0, 0, -player_z]
    by_name["Player"]["position"] = [0, 0.05, player_z]
    for trig, z in zip(by_name["StartMove"]["children"], trigger_z):
        trig["position"] = [0, 1, z]
        trig["components"][0]["size"] = [trigger_width, 2, 3]
    if light:
        by_name["Light"].update(light)
    return scene


# The ring is smaller than the parking lot: its points keep Parking's pattern, drawn in.
RING_POINTS = [(0, 0, 2.8, 180), (-2.5, 0, 2.3, 150), (2.5, 0, 2.3, 210), (0, 0, 4.1, 180), (3.4, 0, 3.5, 220),
               (-3.4, 0, 3.5, 140)]
PARKING_POINTS = [(0, 0, 7, 180), (-6, 0, 6, 150), (6, 0, 6, 210), (0, 0, 10, 180), (8, 0, 9.5, 220),
                  (-8, 0, 9.5, 140)]


def write_json(path, data):
    text = json.dumps(data, indent=1)
    # Short lists of numbers on one line, as the hand-written assets have them.
    text = re.sub(r"\[\s+([-0-9.e,\s]+?)\s+\]", lambda m: "[" + re.sub(r"\s+", " ", m.group(1)) + "]", text)
    with open(path, "w") as f:
        f.write(text + "\n")


def main():
    res = os.path.join(ASSETS, "resources", "Arenas")
    scenes = os.path.join(ASSETS, "scenes")
    write_json(os.path.join(res, "SwimmingPool.json"), swimming_pool())
    write_json(os.path.join(res, "SwimmingPool1.json"), swimming_pool1())
    write_json(os.path.join(res, "Ring.json"), ring())
    write_json(os.path.join(scenes, "SwimmingPool.json"), fight_scene("SwimmingPool", PARKING_POINTS, -6, 24))
    write_json(os.path.join(scenes, "SwimmingPool1.json"), fight_scene("SwimmingPool1", PARKING_POINTS, -6, 24))
    write_json(os.path.join(scenes, "Ring.json"), fight_scene("Ring", RING_POINTS, RING_PLAYER_Z, 2 * RING_HALF, (0, 2.0)))


if __name__ == "__main__":
    main()
