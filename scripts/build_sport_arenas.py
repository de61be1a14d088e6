#!/usr/bin/env python3
"""Builds the fight arenas Stadium, Basketball and Kitchen.

Writes, for each arena, its geometry template assets/resources/Arenas/<Scene>.json and its
fight scene assets/scenes/<Scene>.json. The scene is Parking's (assets/scenes/Parking.json)
with its arena template replaced, so the spawn points, start positions, start-move
triggers, shared screens, camera rig, pool and spawner stay exactly as Parking has them.
assets/scenes/README.md describes the places; assets/resources/STYLE.md the look.

    python3 scripts/build_sport_arenas.py
"""
import json
import os
import re

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

# ----------------------------------------------------------------------------------------
# Building blocks: objects, renderers, solids (layer "City", navigation-static), breakable
# parts and structures, prop groups.

def C(rgb):
    """A colour with its alpha (1 unless given)."""
    return [round(float(x), 3) for x in rgb] + ([1] if len(rgb) == 3 else [])

def rend(mesh, color):
    return {"type": "MeshRenderer", "mesh": mesh, "sharedMaterials": [{"color": C(color)}]}

def node(name, pos=None, rot=None, scale=None, comps=None, children=None, layer=None, tag=None, active=None):
    n = {"name": name}
    if active is not None: n["active"] = active
    if tag: n["tag"] = tag
    if layer: n["layer"] = layer
    if pos is not None: n["position"] = [round(v, 3) for v in pos]
    if rot is not None: n["rotation"] = [round(v, 3) for v in rot]
    if scale is not None: n["scale"] = [round(v, 3) for v in scale]
    if comps: n["components"] = comps
    if children: n["children"] = children
    return n

def shape(name, mesh, pos, scale, color, rot=None, children=None):
    return node(name, pos, rot, scale, [rend(mesh, color)], children)

def solid(name, mesh, pos, scale, color, rot=None, size=None, center=None):
    col = {"type": "BoxCollider", "size": size or [1, 1, 1], "navigationStatic": True}
    if center: col["center"] = center
    return node(name, pos, rot, scale, [col, rend(mesh, color)], layer="City")

def group(name, children, pos=None, rot=None, scale=None, comps=None, layer=None):
    return node(name, pos, rot, scale, comps, children, layer=layer)

def part(name, mesh, pos, scale, color, rot=None, mass=0.3, structure=False, change_layer=True, box=None, children=None):
    """A breakable part: a kinematic body without gravity, a trigger box that fits the shape
    (`box`, in the part's own units) and a renderer. It moves to "DestroyedItem" once broken."""
    comps = [
        {"type": "Rigidbody", "mass": mass, "isKinematic": True, "useGravity": False},
        {"type": "BoxCollider", "isTrigger": True, "size": box or [1, 1, 1]},
        rend(mesh, color),
        {"type": "BreakeItems", "destroyAllStructure": structure, "changeLayer": change_layer, "changeMaterial": False},
    ]
    return node(name, pos, rot, scale, comps, children)

def structure(name, parts, pos, force, radius, hide=True, rot=None):
    """Parts that break together, pushed away from the toucher (a part of mass m at distance d
    leaves at about force * (1 - d / radius) * 0.02 / m units a second)."""
    comps = [{"type": "BreakeStructure", "addForce": True, "hideAfterDestroy": hide, "force": force, "forceRadius": radius}]
    return node(name, pos, rot, None, comps, parts)

def dump(obj, path):
    s = json.dumps(obj, indent=1)
    # Number lists on one line, as the hand-written assets have them.
    s = re.sub(r'\[\s+([-0-9.,\s]+?)\s+\]', lambda m: '[' + ', '.join(x.strip() for x in m.group(1).split(',')) + ']', s)
    with open(path, 'w') as f:
        f.write(s + '\n')

def count(obj):
    """Mesh renderers and colliders under obj (what a fight frame pays for)."""
    r = c = 0
    def walk(n):
        nonlocal r, c
        for comp in n.get("components", []):
            if comp["type"] == "MeshRenderer": r += 1
            if comp["type"].endswith("Collider"): c += 1
        for ch in n.get("children", []): walk(ch)
    walk(obj)
    return r, c

def scene_from_parking(parking_path, arena):
    """Parking's fight scene with its arena template replaced."""
    with open(parking_path) as f:
        sc = json.load(f)
    for o in sc["objects"]:
        if o.get("prefab") == "Arenas/Parking":
            o["prefab"] = "Arenas/" + arena
    return sc

def items(objects, hideAll=False, hideOrShowAll=False, countRange=(0, 0)):
    return {"hideAll": hideAll, "hideOrShowAll": hideOrShowAll, "countRange": list(countRange), "objects": objects}

def manager(first, second, after):
    return {"type": "LevelIteamsManager", "useOnlyFirst": False, "firstLevel": first, "secondLevel": second,
            "afterAllLevels": after}

def paths(prefix, names):
    return [prefix + '/' + n for n in names]

def names_of(group_node):
    return [c["name"] for c in group_node["children"]]


# ----------------------------------------------------------------------------------------
# Stadium
PITCH = [0.6, 0.84, 0.55]
PITCH2 = [0.67, 0.89, 0.6]
WHITE = [0.98, 0.98, 0.96]
# The nets are see-through, so a fighter in a goal stays in sight.
NET = [0.93, 0.95, 0.98, 0.45]
SEATS = [[1.0, 0.84, 0.84], [0.84, 0.91, 1.0], [1.0, 0.94, 0.72]]
CONE = [1.0, 0.7, 0.45]

def pitch_line(name, x, z, sx, sz, y=0.012):
    return shape(name, 'cube', [x, y, z], [sx, 0.01, sz], WHITE)

def goal(name, z):
    s = 1 if z > 0 else -1
    return group(name, [
        shape('PostL', 'cylinder', [-2.4, 1.0, 0], [0.16, 1.0, 0.16], WHITE),
        shape('PostR', 'cylinder', [2.4, 1.0, 0], [0.16, 1.0, 0.16], WHITE),
        shape('Bar', 'cylinder', [0, 2.0, 0], [0.16, 2.48, 0.16], WHITE, rot=[0, 0, 90]),
        shape('NetBack', 'roundedbox', [0, 1.0, 0.85 * s], [4.8, 2.0, 0.08], NET, rot=[-12 * s, 0, 0]),
        shape('NetTop', 'roundedbox', [0, 2.0, 0.42 * s], [4.8, 0.06, 0.86], NET),
    ], pos=[0, 0, z])

def stand(name, side, seats):
    # A sloped stand rising away from the pitch, with three rows of seats on it.
    yaw = {'N': 0, 'S': 180, 'E': 90, 'W': -90}[side]
    d = 15.4
    pos = {'N': [0, 1.3, d], 'S': [0, 1.3, -d], 'E': [d, 1.3, 0], 'W': [-d, 1.3, 0]}[side]
    rows = [shape('Slope', 'roundedbox', [0, 0, 0], [29, 0.5, 5.6], [0.9, 0.9, 0.95])]
    for i in range(3):
        rows.append(shape('Seats%d' % i, 'roundedbox', [0, 0.38, -1.7 + i * 1.7], [28, 0.36, 0.9], seats[i]))
    return group(name, rows, pos=pos, rot=[-24, yaw, 0])

def flag(name, x, z, colour):
    # A corner flag.
    h = 1.5
    return group(name, [
        shape('Pole', 'cylinder', [0, h / 2, 0], [0.08, h / 2, 0.08], WHITE),
        shape('Flag', 'roundedbox', [0.3, h - 0.2, 0], [0.55, 0.36, 0.04], colour),
    ], pos=[x, 0, z])

def disc_cone(name, x, z):
    return part(name, 'ball', [x, 0.11, z], [0.42, 0.16, 0.42], CONE, mass=0.2)

def hurdle(name, x, z, yaw=0):
    # A low training hurdle: a solid obstacle the bots walk round.
    return node(name, [x, 0, z], [0, yaw, 0], None,
                [{"type": "BoxCollider", "size": [2.0, 0.6, 0.3], "center": [0, 0.3, 0], "navigationStatic": True}],
                [shape('Bar', 'roundedbox', [0, 0.52, 0], [2.0, 0.14, 0.14], [1.0, 0.94, 0.72]),
                 shape('Feet', 'roundedbox', [0, 0.22, 0], [1.9, 0.44, 0.1], WHITE)], layer='City')

def stadium_arena():
    root = {"name": "Arena", "children": []}
    ch = root["children"]
    ch.append(node('Floor', [0, -0.5, 0], None, [24, 1, 24],
                   [{"type": "BoxCollider", "size": [1, 1, 1], "navigationStatic": True}, rend('cube', PITCH)], layer='City'))
    ch.append(shape('Mowing', 'checker', [0, 0.004, 0], [2.4, 1, 2.4], PITCH2))
    board_n = [0.9, 0.94, 1.0]
    board_e = [0.98, 0.9, 0.9]
    for name, pos, scale, col in [('WallNorth', [0, 0.55, 12.3], [25.2, 1.1, 0.6], board_n),
                                  ('WallSouth', [0, 0.55, -12.3], [25.2, 1.1, 0.6], board_n),
                                  ('WallEast', [12.3, 0.55, 0], [0.6, 1.1, 24], board_e),
                                  ('WallWest', [-12.3, 0.55, 0], [0.6, 1.1, 24], board_e)]:
        ch.append(solid(name, 'roundedbox', pos, scale, col))
    lines = [
        pitch_line('TouchE', 11.3, 0, 0.16, 22.76), pitch_line('TouchW', -11.3, 0, 0.16, 22.76),
        pitch_line('GoalLineN', 0, 11.3, 22.6, 0.16), pitch_line('GoalLineS', 0, -11.3, 22.6, 0.16),
        shape('CircleOuter', 'disc', [0, 0.010, 0], [6.4, 1, 6.4], WHITE),
        shape('CircleInner', 'disc', [0, 0.014, 0], [6.08, 1, 6.08], PITCH),
        pitch_line('Halfway', 0, 0, 22.6, 0.16, y=0.018),
        shape('Spot', 'disc', [0, 0.022, 0], [0.4, 1, 0.4], WHITE),
    ]
    for s, tag in [(1, 'N'), (-1, 'S')]:
        lines += [pitch_line('Box%sL' % tag, -4.6, s * 9.55, 0.16, 3.5), pitch_line('Box%sR' % tag, 4.6, s * 9.55, 0.16, 3.5),
                  pitch_line('Box%sFront' % tag, 0, s * 7.8, 9.36, 0.16)]
    ch.append(group('Markings', lines))
    ch.append(group('Goals', [goal('GoalNorth', 11.3), goal('GoalSouth', -11.3)]))
    scenery = [
        shape('Lawn', 'cube', [0, -0.56, 0], [90, 1, 90], [0.68, 0.86, 0.6]),
        stand('StandNorth', 'N', [SEATS[0], SEATS[1], SEATS[2]]), stand('StandSouth', 'S', [SEATS[1], SEATS[2], SEATS[0]]),
        stand('StandEast', 'E', [SEATS[2], SEATS[0], SEATS[1]]), stand('StandWest', 'W', [SEATS[0], SEATS[2], SEATS[1]]),
        flag('CornerNE', 11.3, 11.3, [1.0, 0.72, 0.6]), flag('CornerNW', -11.3, 11.3, [1.0, 0.72, 0.6]),
        flag('CornerSE', 11.3, -11.3, [1.0, 0.72, 0.6]), flag('CornerSW', -11.3, -11.3, [1.0, 0.72, 0.6]),
    ]
    ch.append(group('Scenery', scenery))
    # Team bench on the west touchline with the water bottles on it.
    bench = node('Bench', [-11.6, 0, -2], None, None,
                 [{"type": "BoxCollider", "size": [0.7, 0.5, 4.2], "center": [0, 0.25, 0], "navigationStatic": True}],
                 [shape('Seat', 'roundedbox', [0, 0.25, 0], [0.7, 0.5, 4.2], [0.84, 0.91, 1.0]),
                  shape('Back', 'roundedbox', [-0.3, 0.8, 0], [0.14, 0.7, 4.2], WHITE)], layer='City')
    ch.append(bench)
    # Structures: a pyramid of balls and a stack of marker cones.
    balls = []
    k = 0
    for row, n in enumerate([3, 2, 1]):
        for i in range(n):
            x = (i - (n - 1) / 2) * 0.5
            balls.append(part('Ball%d' % k, 'ball', [x, 0.28 + row * 0.46, 0], [0.5, 0.5, 0.5],
                              [0.98, 0.98, 0.98] if k % 2 == 0 else [0.9, 0.92, 0.97], mass=0.4, structure=True, box=[0.9, 0.9, 0.9]))
            k += 1
    ch.append(structure('BallStack', balls, [-7.5, 0, 3.0], force=90, radius=3))
    discs = [part('Disc%d' % i, 'ball', [0, 0.07 + i * 0.1, 0], [0.5, 0.16, 0.5], CONE if i % 2 == 0 else [1.0, 0.9, 0.6],
                  mass=0.1, structure=True, box=[1, 0.5, 1]) for i in range(6)]
    ch.append(structure('ConeStack', discs, [7.5, 0, -2.5], force=25, radius=3))
    # Props that change from visit to visit.
    drill = group('Markers', [disc_cone('Marker%d' % i, x, z) for i, (x, z) in
                              enumerate([(-3, -1.5), (-1, -0.5), (1, -1.5), (3, -0.5), (-5, 1.5), (5, 1.5)])])
    hurdles = group('Hurdles', [hurdle('Hurdle0', -4.5, -2.5), hurdle('Hurdle1', 4.5, 3.2), hurdle('Hurdle2', 0, 3.0)])
    bottles = group('Bottles', [part('Bottle%d' % i, 'stub', [-11.38, 0.74, -3.4 + i * 0.9], [0.18, 0.2, 0.18],
                                     [0.72, 0.9, 1.0] if i % 2 == 0 else [1.0, 0.9, 0.7], mass=0.15) for i in range(4)])
    cooler = node('Cooler', [-3.2, 0, -10.6], [0, 8, 0], None,
                  [{"type": "BoxCollider", "size": [1.2, 0.8, 0.8], "center": [0, 0.4, 0], "navigationStatic": True}],
                  [shape('Box', 'roundedbox', [0, 0.34, 0], [1.2, 0.68, 0.8], [0.72, 0.9, 1.0]),
                   shape('Lid', 'roundedbox', [0, 0.74, 0], [1.26, 0.14, 0.86], WHITE)], layer='City')
    kit = [drill, hurdles, bottles, cooler]
    P = 'Arena/Props/'
    mk, hu, bo = paths(P + 'Markers', names_of(drill)), paths(P + 'Hurdles', names_of(hurdles)), paths(P + 'Bottles', names_of(bottles))
    co = [P + 'Cooler']
    props = group('Props', kit, comps=[manager(
        [items(mk, countRange=(3, 6)), items(hu, hideAll=True), items(co, hideOrShowAll=True), items(bo, countRange=(2, 4))],
        [items(mk, hideAll=True), items(hu, countRange=(1, 3)), items(co, hideOrShowAll=True), items(bo, countRange=(2, 4))],
        [items(mk, countRange=(0, 6)), items(hu, countRange=(0, 2)), items(co, hideOrShowAll=True), items(bo, countRange=(1, 4))])])
    ch.append(props)
    return {"root": root}

def build_stadium(out):
    arena = stadium_arena()
    dump(arena, out + '/resources/Arenas/Stadium.json')
    print('Stadium: %d renderers, %d colliders' % count(arena['root']))
    sc = scene_from_parking(out + '/scenes/Parking.json', 'Stadium')
    dump(sc, out + '/scenes/Stadium.json')


# ----------------------------------------------------------------------------------------
# Basketball
WOOD = [0.95, 0.82, 0.62]
WOOD2 = [0.91, 0.76, 0.56]
PAINT = [0.98, 0.97, 0.94]
KEY = [1.0, 0.76, 0.62]
CIRCLE = [1.0, 0.76, 0.62]
RIM = [1.0, 0.6, 0.4]
BALL = [1.0, 0.66, 0.42]
PAD = [0.8, 0.88, 0.98]
# The backboards and nets are see-through, so a fighter under a hoop stays in sight.
GLASS = [0.9, 0.96, 1.0, 0.35]

def court_line(name, x, z, sx, sz, y=0.012):
    return shape(name, 'cube', [x, y, z], [sx, 0.01, sz], PAINT)

def key(name, s):
    # The painted key under each hoop with its free-throw circle.
    zc = s * (11.4 - 2.9)
    return group(name, [
        shape('Border', 'cube', [0, 0.010, zc], [5.0, 0.01, 5.8], PAINT),
        shape('Paint', 'cube', [0, 0.014, zc + s * 0.04], [4.7, 0.01, 5.68], KEY),
        shape('Circle', 'disc', [0, 0.012, s * 5.6], [3.6, 1, 3.6], PAINT),
        shape('CircleIn', 'disc', [0, 0.016, s * 5.6], [3.3, 1, 3.3], WOOD),
    ])

def hoop(name, z):
    s = 1 if z > 0 else -1
    yaw = 0 if s > 0 else 180
    return group(name, [
        # Two posts behind the wall hold the board at its sides, so nothing solid stands
        # between the camera and a fighter under the hoop.
        shape('PostL', 'cylinder', [-0.95, 1.75, 2.0], [0.2, 1.75, 0.2], [0.86, 0.87, 0.93]),
        shape('PostR', 'cylinder', [0.95, 1.75, 2.0], [0.2, 1.75, 0.2], [0.86, 0.87, 0.93]),
        shape('ArmL', 'roundedbox', [-0.95, 3.3, 1.05], [0.16, 0.16, 1.9], [0.86, 0.87, 0.93]),
        shape('ArmR', 'roundedbox', [0.95, 3.3, 1.05], [0.16, 0.16, 1.9], [0.86, 0.87, 0.93]),
        shape('Board', 'roundedbox', [0, 3.5, 0], [2.2, 1.35, 0.1], GLASS),
        shape('Square', 'cube', [0, 3.35, -0.06], [0.75, 0.55, 0.02], [1.0, 0.6, 0.4, 0.6]),
        shape('Rim', 'torus', [0, 3.05, -0.45], [0.75, 0.6, 0.75], RIM),
        shape('Net', 'stub', [0, 2.78, -0.45], [0.6, 0.2, 0.6], [0.96, 0.96, 1.0, 0.55]),
    ], pos=[0, 0, z], rot=[0, yaw, 0])

def bench(name, x):
    s = 1 if x > 0 else -1
    return node(name, [x, 0, 0], None, None,
                [{"type": "BoxCollider", "size": [0.7, 0.5, 5.0], "center": [0, 0.25, 0], "navigationStatic": True}],
                [shape('Seat', 'roundedbox', [0, 0.25, 0], [0.7, 0.5, 5.0], [1.0, 0.93, 0.7]),
                 shape('Back', 'roundedbox', [0.3 * s, 0.8, 0], [0.14, 0.7, 5.0], [1.0, 0.93, 0.7])], layer='City')

def bleacher(name, side):
    tiers = []
    cols = [[0.98, 0.86, 0.86], [0.98, 0.95, 0.8], [0.86, 0.93, 0.98]]
    for i in range(3):
        h = 0.6 + i * 0.6
        d = 14.0 + i * 1.1
        tiers.append(shape('Step%d' % i, 'roundedbox', [0, h / 2, d], [20, h, 1.15], cols[i]))
    return group(name, tiers, rot=[0, 90 if side == 'E' else -90, 0])

def build_basketball(out):
    root = {"name": "Arena", "children": []}
    ch = root["children"]
    ch.append(node('Floor', [0, -0.5, 0], None, [24, 1, 24],
                   [{"type": "BoxCollider", "size": [1, 1, 1], "navigationStatic": True}, rend('cube', WOOD)], layer='City'))
    # Parquet: four checkers of long planks side by side.
    ch.append(group('Planks', [shape('Planks%d' % i, 'checker', [-9 + 6 * i, 0.004, 0], [0.6, 1, 2.4], WOOD2) for i in range(4)]))
    for name, pos, scale in [('WallNorth', [0, 0.8, 12.4], [25.6, 1.6, 0.8]), ('WallSouth', [0, 0.8, -12.4], [25.6, 1.6, 0.8]),
                             ('WallEast', [12.4, 0.8, 0], [0.8, 1.6, 24]), ('WallWest', [-12.4, 0.8, 0], [0.8, 1.6, 24])]:
        ch.append(solid(name, 'roundedbox', pos, scale, PAD))
    ch.append(group('Markings', [
        court_line('SideE', 11.3, 0, 0.16, 22.76), court_line('SideW', -11.3, 0, 0.16, 22.76),
        court_line('BaseN', 0, 11.3, 22.6, 0.16), court_line('BaseS', 0, -11.3, 22.6, 0.16),
        shape('CentreOuter', 'disc', [0, 0.010, 0], [4.0, 1, 4.0], PAINT),
        shape('CentreInner', 'disc', [0, 0.014, 0], [3.7, 1, 3.7], CIRCLE),
        court_line('Halfway', 0, 0, 22.6, 0.16, y=0.018),
        key('KeyNorth', 1), key('KeySouth', -1),
    ]))
    ch.append(group('Hoops', [hoop('HoopNorth', 11.2), hoop('HoopSouth', -11.2)]))
    hall = [0.95, 0.9, 0.98]
    board = group('Scoreboard', [
        shape('Panel', 'roundedbox', [0, 5.0, 0], [5.2, 2.2, 0.4], [0.42, 0.4, 0.52]),
        shape('Home', 'roundedbox', [-1.3, 5.0, -0.22], [1.6, 1.1, 0.08], [1.0, 0.88, 0.5]),
        shape('Away', 'roundedbox', [1.3, 5.0, -0.22], [1.6, 1.1, 0.08], [0.72, 0.95, 0.85]),
        shape('Clock', 'roundedbox', [0, 5.85, -0.22], [1.4, 0.35, 0.08], [1.0, 0.8, 0.76]),
    ], pos=[0, 0, 16.6])
    ch.append(group('Scenery', [
        shape('HallFloor', 'cube', [0, -0.52, 0], [44, 1, 44], [0.88, 0.86, 0.92]),
        shape('HallNorth', 'roundedbox', [0, 2.5, 17.4], [40, 5, 1], hall),
        shape('HallSouth', 'roundedbox', [0, 1.5, -17.4], [40, 3, 1], hall),
        bleacher('BleacherEast', 'E'), bleacher('BleacherWest', 'W'),
        board,
            ]))
    ch.append(bench('BenchEast', 11.6))
    ch.append(bench('BenchWest', -11.6))
    # The ball rack: a frame with two rows of balls that all spill out at one touch.
    rack_balls = []
    for row in range(2):
        for i in range(4):
            rack_balls.append(part('Ball%d' % (row * 4 + i), 'ball', [(i - 1.5) * 0.5, 0.62 + row * 0.5, 0], [0.46, 0.46, 0.46],
                                   BALL, mass=0.5, structure=True))
    rack = node('BallRack', [8.5, 0, -8.5], [0, 90, 0], None,
                [{"type": "BreakeStructure", "addForce": True, "hideAfterDestroy": True, "force": 110, "forceRadius": 3}],
                [shape('Frame', 'roundedbox', [0, 0.62, 0], [2.3, 0.08, 0.5], [0.86, 0.87, 0.93]),
                 shape('Frame2', 'roundedbox', [0, 1.12, 0], [2.3, 0.08, 0.5], [0.86, 0.87, 0.93]),
                 shape('LegL', 'roundedbox', [-1.15, 0.7, 0], [0.1, 1.4, 0.5], [0.86, 0.87, 0.93]),
                 shape('LegR', 'roundedbox', [1.15, 0.7, 0], [0.1, 1.4, 0.5], [0.86, 0.87, 0.93])] + rack_balls)
    ch.append(rack)
    loose = [part('Loose%d' % i, 'ball', [x, 0.26, z], [0.46, 0.46, 0.46], BALL, mass=0.5)
             for i, (x, z) in enumerate([(-4, -1), (3.5, 1.5), (-2, 3.5), (5.5, -3)])]
    cones = [part('Cone%d' % i, 'stub', [x, 0.33, z], [0.4, 0.3, 0.4], [1.0, 0.72, 0.5], mass=0.2)
             for i, (x, z) in enumerate([(-6, 2.5), (-3, 0), (3, 0), (6, 2.5)])]
    cart = node('BallCart', [-8.0, 0, -8.5], None, None,
                [{"type": "BoxCollider", "size": [1.6, 0.9, 1.0], "center": [0, 0.45, 0], "navigationStatic": True}],
                [shape('Basket', 'roundedbox', [0, 0.6, 0], [1.6, 0.6, 1.0], [0.86, 0.87, 0.93]),
                 shape('Balls', 'roundedbox', [0, 0.92, 0], [1.4, 0.2, 0.8], BALL)], layer='City')
    bottles = group('Bottles', [part('Bottle%s%d' % (side, i), 'stub', [x, 0.74, -1.6 + i * 1.6], [0.18, 0.2, 0.18],
                                     [0.72, 0.9, 1.0] if i != 1 else [1.0, 0.9, 0.7], mass=0.15)
                                for side, x in [('E', 11.38), ('W', -11.38)] for i in range(3)])
    loose = group('LooseBalls', loose)
    cones = group('Cones', cones)
    P = 'Arena/Props/'
    lb, cn, bo = paths(P + 'LooseBalls', names_of(loose)), paths(P + 'Cones', names_of(cones)), paths(P + 'Bottles', names_of(bottles))
    ca = [P + 'BallCart']
    ch.append(group('Props', [loose, cones, cart, bottles], comps=[manager(
        [items(lb, countRange=(1, 3)), items(cn, hideAll=True), items(ca, hideOrShowAll=True), items(bo, countRange=(3, 6))],
        [items(lb, hideAll=True), items(cn, countRange=(2, 4)), items(ca, hideOrShowAll=True), items(bo, countRange=(3, 6))],
        [items(lb, countRange=(0, 4)), items(cn, countRange=(0, 4)), items(ca, hideOrShowAll=True), items(bo, countRange=(2, 6))])]))
    arena = {"root": root}
    dump(arena, out + '/resources/Arenas/Basketball.json')
    print('Basketball: %d renderers, %d colliders' % count(arena['root']))
    dump(scene_from_parking(out + '/scenes/Parking.json', 'Basketball'), out + '/scenes/Basketball.json')


# ----------------------------------------------------------------------------------------
# Kitchen
TILE = [0.98, 0.96, 0.91]
TILE2 = [0.8, 0.9, 0.88]
WALL = [1.0, 0.9, 0.78]
CAB = [1.0, 0.92, 0.72]
CAB2 = [0.8, 0.91, 0.88]
TOP = [0.94, 0.94, 0.97]
WOODT = [0.95, 0.84, 0.68]
POT = [[1.0, 0.72, 0.62], [0.72, 0.86, 0.96], [1.0, 0.9, 0.62]]
PLATE = [0.98, 0.98, 1.0]
BOTTLE = [0.74, 0.9, 0.82]

def counter(name, x0, x1, z, face, cab=CAB):
    # A run of cupboards with a worktop, against a wall; face: +1 its front looks along +z.
    cx, length = (x0 + x1) / 2, x1 - x0
    return node(name, [cx, 0, z], None, None,
                [{"type": "BoxCollider", "size": [length, 0.95, 1.0], "center": [0, 0.475, 0], "navigationStatic": True}],
                [shape('Cupboards', 'roundedbox', [0, 0.44, 0], [length, 0.88, 0.92], cab),
                 shape('Worktop', 'roundedbox', [0, 0.92, face * 0.04], [length + 0.04, 0.1, 1.02], TOP)], layer='City')

def pot(name, pos, colour, size=0.5, structure=False):
    return part(name, 'cylinder', pos, [size, size * 0.3, size], colour, mass=0.4, structure=structure)

def plate(name, pos, rot=None, structure=False):
    return part(name, 'cylinder', pos, [0.5, 0.025, 0.5], PLATE, rot=rot, mass=0.15, structure=structure)

def bottle(name, pos, colour=BOTTLE):
    return part(name, 'stub', pos, [0.18, 0.2, 0.18], colour, mass=0.15)

def chair(name, x, z, yaw):
    return node(name, [x, 0, z], [0, yaw, 0], None,
                [{"type": "BoxCollider", "size": [0.6, 0.5, 0.6], "center": [0, 0.25, 0], "navigationStatic": True}],
                [shape('Seat', 'roundedbox', [0, 0.3, 0], [0.6, 0.6, 0.6], [0.98, 0.86, 0.84]),
                 shape('Back', 'roundedbox', [0, 0.8, -0.26], [0.6, 0.6, 0.1], [0.98, 0.86, 0.84])], layer='City')

def build_kitchen(out):
    root = {"name": "Arena", "children": []}
    ch = root["children"]
    ch.append(node('Floor', [0, -0.5, 0], None, [24, 1, 24],
                   [{"type": "BoxCollider", "size": [1, 1, 1], "navigationStatic": True}, rend('cube', TILE)], layer='City'))
    ch.append(group('Tiles', [shape('Tiles%d' % i, 'checker', [sx * 6, 0.004, sz * 6], [1.2, 1, 1.2], TILE2)
                              for i, (sx, sz) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)])]))
    # Low walls: a wall stands between the camera and a fighter next to it whenever the view
    # looks towards it, and the faces of the south and west ones lie in the sun's shade.
    for name, pos, scale in [('WallNorth', [0, 0.8, 12.5], [26, 1.6, 1]), ('WallSouth', [0, 0.6, -12.5], [26, 1.2, 1]),
                             ('WallEast', [12.5, 0.8, 0], [1, 1.6, 24]), ('WallWest', [-12.5, 0.6, 0], [1, 1.2, 24])]:
        ch.append(solid(name, 'roundedbox', pos, scale, WALL))
    # North: counters with the stove and the sink, the fridge in the corner, a shelf above.
    north = [
        counter('CounterNorth', -12, 9.4, 11.5, -1),
        group('Stove', [
            shape('Oven', 'roundedbox', [0, 0.46, -0.49], [1.5, 0.8, 0.06], [0.88, 0.88, 0.94]),
            shape('Window', 'roundedbox', [0, 0.5, -0.53], [1.0, 0.4, 0.03], [0.62, 0.62, 0.72]),
            shape('Hob', 'roundedbox', [0, 0.985, 0], [1.5, 0.04, 0.9], [0.98, 0.98, 1.0]),
            shape('BurnerL', 'disc', [-0.35, 1.01, 0], [0.42, 1, 0.42], [0.55, 0.52, 0.6]),
            shape('BurnerR', 'disc', [0.35, 1.01, 0], [0.42, 1, 0.42], [0.55, 0.52, 0.6]),
            shape('Hood', 'roundedbox', [0, 1.75, 0.2], [1.7, 0.4, 0.7], CAB2),
        ], pos=[-2.5, 0, 11.5]),
        group('Sink', [
            shape('Basin', 'roundedbox', [0, 0.975, 0], [1.3, 0.04, 0.7], [0.78, 0.84, 0.9]),
            shape('Tap', 'stub', [0, 1.2, 0.35], [0.1, 0.18, 0.1], [0.86, 0.87, 0.93]),
        ], pos=[4.0, 0, 11.5]),
        node('Fridge', [10.7, 0, 11.35], None, None,
             [{"type": "BoxCollider", "size": [2.0, 2.0, 1.3], "center": [0, 1.0, 0], "navigationStatic": True}],
             [shape('Body', 'roundedbox', [0, 1.0, 0], [2.0, 2.0, 1.3], [0.82, 0.93, 0.98]),
              shape('Handle', 'roundedbox', [-0.7, 1.05, -0.68], [0.1, 0.8, 0.08], [0.98, 0.98, 1.0]),
              shape('Split', 'cube', [0, 1.45, -0.655], [1.9, 0.04, 0.02], [0.7, 0.82, 0.9])], layer='City'),
        shape('Shelf', 'roundedbox', [-7.5, 1.45, 11.8], [4.0, 0.1, 0.45], WOODT),
        shape('JarA', 'stub', [-8.8, 1.71, 11.8], [0.3, 0.2, 0.3], [1.0, 0.82, 0.76]),
        shape('JarB', 'stub', [-7.6, 1.71, 11.8], [0.3, 0.2, 0.3], [0.98, 0.94, 0.74]),
        shape('JarC', 'stub', [-6.4, 1.71, 11.8], [0.3, 0.2, 0.3], [0.8, 0.9, 0.98]),
    ]
    ch.append(group('North', north))
    # South: another counter with a kettle and a toaster.
    south = [
        counter('CounterSouth', -12, 12, -11.5, 1, cab=CAB2),
        shape('Kettle', 'ball', [-3, 1.2, -11.5], [0.5, 0.45, 0.5], [1.0, 0.8, 0.74]),
        shape('Toaster', 'roundedbox', [3, 1.15, -11.5], [0.7, 0.4, 0.4], [0.86, 0.87, 0.93]),
    ]
    ch.append(group('South', south))
    # West: a dresser; east: a window and a plant.
    ch.append(group('West', [
        node('Dresser', [-11.5, 0, -1], None, None,
             [{"type": "BoxCollider", "size": [1.0, 0.95, 4.4], "center": [0, 0.475, 0], "navigationStatic": True}],
             [shape('Base', 'roundedbox', [0, 0.47, 0], [1.0, 0.94, 4.4], [0.86, 0.92, 1.0]),
              shape('Rack', 'roundedbox', [-0.3, 1.5, 0], [0.3, 1.1, 4.4], [0.86, 0.92, 1.0])], layer='City'),
    ]))
    ch.append(group('East', [
        shape('WindowFrame', 'roundedbox', [11.95, 1.1, 3], [0.12, 0.9, 3.2], [0.99, 0.99, 1.0]),
        shape('WindowGlass', 'cube', [11.88, 1.1, 3], [0.04, 0.7, 2.9], [0.7, 0.88, 1.0]),
        shape('Plant', 'ball', [11.4, 1.05, 8], [0.9, 0.8, 0.9], [0.62, 0.86, 0.62]),
        shape('PlantPot', 'cylinder', [11.4, 0.35, 8], [0.6, 0.35, 0.6], [1.0, 0.8, 0.7]),
    ]))
    # Island and table in the room: obstacles that the bots walk round.
    ch.append(node('Island', [-5.5, 0, 0], None, None,
                   [{"type": "BoxCollider", "size": [1.6, 0.95, 4.0], "center": [0, 0.475, 0], "navigationStatic": True}],
                   [shape('Cupboards', 'roundedbox', [0, 0.44, 0], [1.5, 0.88, 3.9], CAB2),
                    shape('Worktop', 'roundedbox', [0, 0.92, 0], [1.7, 0.1, 4.1], TOP)], layer='City'))
    ch.append(shape('Rug', 'roundedbox', [5.5, 0.012, 0.5], [4.6, 0.01, 4.4], [1.0, 0.84, 0.8]))
    ch.append(node('Table', [5.5, 0, 0.5], None, None,
                   [{"type": "BoxCollider", "size": [2.6, 0.8, 1.8], "center": [0, 0.4, 0], "navigationStatic": True}],
                   [shape('Top', 'roundedbox', [0, 0.75, 0], [2.6, 0.1, 1.8], WOODT),
                    shape('Legs', 'roundedbox', [0, 0.35, 0], [2.2, 0.7, 1.4], [0.9, 0.78, 0.62])], layer='City'))
    ch.append(group('Breakables', [
        pot('PotIsland', [-4.98, 1.13, -1.0], POT[0]), pot('PotIsland2', [-4.98, 1.11, 0.6], POT[1], size=0.42),
        plate('PlateIsland', [-6.02, 1.01, 0.0]),
        pot('PotCounter', [-0.4, 1.13, 11.25], POT[2]),
        plate('PlateCounter', [6.5, 1.01, 11.25]),
        plate('PlateTable0', [4.9, 0.84, -0.15]), plate('PlateTable1', [6.1, 0.84, 1.15]),
        bottle('BottleTable', [5.5, 1.03, 0.8]),
    ]))
    # Structures: the dresser's plates and a stack of pots by the east wall.
    plates = [plate('Plate%d' % i, [0.38, 1.23, -1.6 + i * 0.8], rot=[0, 0, 80], structure=True) for i in range(5)]
    ch.append(structure('PlateShelf', plates, [-11.5, 0, -1], force=40, radius=3))
    pots, y = [], 0.02
    for i in range(4):
        size = 0.62 - i * 0.08
        pots.append(pot('Pot%d' % i, [0, y + size * 0.3, 0], POT[i % 3], size=size, structure=True))
        y += size * 0.6 + 0.02
    ch.append(structure('PotStack', pots, [10.6, 0, -4], force=90, radius=3))
    # Props that change from visit to visit: the chairs round the table, boxes, bottles on the floor.
    chairs = group('Chairs', [chair('Chair0', 4.8, -1.0, 0), chair('Chair1', 6.2, -1.0, 0),
                              chair('Chair2', 4.8, 2.0, 180), chair('Chair3', 6.2, 2.0, 180)])
    boxes = group('Boxes', [node('Box%d' % i, [x, 0, z], [0, yaw, 0], None,
                                 [{"type": "BoxCollider", "size": [0.9, 0.7, 0.9], "center": [0, 0.35, 0], "navigationStatic": True}],
                                 [shape('Box', 'roundedbox', [0, 0.35, 0], [0.9, 0.7, 0.9], [0.96, 0.86, 0.7])], layer='City')
                            for i, (x, z, yaw) in enumerate([(2.5, -9.5, 10), (-9.5, 8.0, -15), (9.5, 4.5, 20)])])
    floor_bottles = group('FloorBottles', [bottle('FloorBottle%d' % i, [x, 0.23, z], [0.74, 0.9, 0.82] if i % 2 else [1.0, 0.86, 0.7])
                                           for i, (x, z) in enumerate([(-2.5, -2.0), (2.0, 2.5), (-1.0, 4.0), (1.5, -3.0)])])
    P = 'Arena/Props/'
    chs, bxs, fbs = paths(P + 'Chairs', names_of(chairs)), paths(P + 'Boxes', names_of(boxes)), paths(P + 'FloorBottles', names_of(floor_bottles))
    ch.append(group('Props', [chairs, boxes, floor_bottles], comps=[manager(
        [items(chs, countRange=(2, 4)), items(bxs, hideAll=True), items(fbs, hideOrShowAll=True)],
        [items(chs, countRange=(1, 3)), items(bxs, countRange=(1, 3)), items(fbs, hideAll=True)],
        [items(chs, countRange=(0, 4)), items(bxs, countRange=(0, 3)), items(fbs, countRange=(0, 4))])]))
    ch.append(shape('Garden', 'cube', [0, -0.56, 0], [90, 1, 90], [0.68, 0.86, 0.6]))
    arena = {"root": root}
    dump(arena, out + '/resources/Arenas/Kitchen.json')
    print('Kitchen: %d renderers, %d colliders' % count(arena['root']))
    dump(scene_from_parking(out + '/scenes/Parking.json', 'Kitchen'), out + '/scenes/Kitchen.json')


def main():
    for build in (build_stadium, build_basketball, build_kitchen):
        build(ASSETS)


if __name__ == "__main__":
    main()
