#!/usr/bin/env python3
"""Builds the fight arenas Roof, Parking1 and LongRoad from a few tables of shapes, and
Parking's props.

Writes, for each of the three, its geometry template assets/resources/Arenas/<Scene>.json
(floor, walls, cover, scenery, props, breakables, its own kill volumes; root "Arena") and
its fight scene assets/scenes/<Scene>.json (light, the template, the fall-catching kill
volume, spawn points, flipped spawn points, FlipPlayerPos, start-move triggers, player,
camera, pool, spawner and the three shared screens, as Parking has them). Parking1 takes
its floor, walls and scenery from Arenas/Parking.json, so the two lots keep one look. Of
Parking itself only the template's props (and the shape of its parked cars) are written
here; its lot and its scene stay as they are. Edit the tables below and re-run it from
anywhere:

    python3 scripts/make_road_arenas.py

assets/scenes/README.md describes what stands where and why.
"""
import copy
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "assets")

# Palette (linear RGB, STYLE.md): pale pastels, no team colour in the scenery.
CREAM = [0.97, 0.93, 0.84]
SAND = [0.88, 0.8, 0.68]
WALL = [1.0, 0.78, 0.36]
LAWN = [0.68, 0.86, 0.6]
LEAF = [0.5, 0.8, 0.45]
LEAF_LIGHT = [0.58, 0.86, 0.5]
TRUNK = [0.72, 0.52, 0.38]
POLE = [0.85, 0.86, 0.92]
BULB = [1.0, 0.96, 0.8]
CONE = [1.0, 0.62, 0.4]
WHITE = [1.0, 1.0, 1.0]
PAINT = [0.99, 0.99, 0.97]
TYRE = [0.35, 0.33, 0.4]
GLASS = [0.9, 0.95, 1.0]
CAR_MINT = [0.6, 0.9, 0.82]
CAR_PEACH = [1.0, 0.8, 0.66]
CAR_LILAC = [0.82, 0.78, 0.98]
CAR_SKY = [0.72, 0.88, 1.0]
CAR_CREAM = [1.0, 0.93, 0.7]
CRATE = [0.9, 0.74, 0.52]
CRATE_DARK = [0.8, 0.62, 0.42]
POT = [0.94, 0.64, 0.5]
FLOWER = [1.0, 0.8, 0.9]
ROOF_FLOOR = [0.92, 0.91, 0.96]
ROOF_TILES = [0.83, 0.82, 0.91]
PARAPET = [0.98, 0.75, 0.63]
FACADE = [0.97, 0.88, 0.8]
WINDOW = [0.72, 0.85, 0.97]
CHIMNEY = [0.95, 0.7, 0.66]
CAP = [0.9, 0.9, 0.94]
METAL = [0.82, 0.85, 0.9]
TANK = [0.78, 0.9, 0.96]
ROAD = [0.8, 0.8, 0.87]
KERB = [0.93, 0.93, 0.95]
HEDGE = [0.6, 0.83, 0.55]
BARRIER = [1.0, 0.84, 0.6]
CONCRETE = [0.9, 0.89, 0.86]
HOUSE = [[1.0, 0.9, 0.78], [0.86, 0.92, 1.0], [0.9, 0.98, 0.86], [0.97, 0.87, 0.95], [1.0, 0.95, 0.8]]
HOUSE_ROOF = [[0.95, 0.7, 0.62], [0.72, 0.8, 0.95], [0.7, 0.86, 0.72], [0.86, 0.72, 0.92], [0.96, 0.78, 0.56]]


def r4(values):
    return [round(float(v), 4) for v in values]


def node(name, position=None, rotation=None, scale=None, components=None, children=None, layer=None, tag=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if position is not None:
        o["position"] = r4(position)
    if rotation is not None:
        o["rotation"] = r4(rotation)
    if scale is not None:
        o["scale"] = r4(scale)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def renderer(mesh, color):
    return {"type": "MeshRenderer", "mesh": mesh, "sharedMaterials": [{"color": list(color) + [1]}]}


def box_collider(size=(1, 1, 1), center=None, trigger=False, nav=False):
    c = {"type": "BoxCollider"}
    if trigger:
        c["isTrigger"] = True
    if center is not None:
        c["center"] = r4(center)
    c["size"] = r4(size)
    if nav:
        c["navigationStatic"] = True
    return c


def shape(name, mesh, color, position, scale, rotation=None, children=None):
    """A drawn shape without a collider."""
    return node(name, position, rotation, scale, [renderer(mesh, color)], children)


def solid(name, mesh, color, position, scale, rotation=None, children=None):
    """A drawn obstacle on layer City whose own box is a navigation-static collider."""
    return node(name, position, rotation, scale, [box_collider(nav=True), renderer(mesh, color)], children,
                layer="City")


def obstacle(name, position, size, center, children, rotation=None):
    """An obstacle made of several shapes: one navigation-static box on its root (layer City)."""
    return node(name, position, rotation, None, [box_collider(size, center, nav=True)], children, layer="City")


def breakable(name, mesh, color, position, scale, rotation=None, whole_structure=False, children=None):
    """A breakable part: kinematic body without gravity, a trigger box, a renderer."""
    return node(name, position, rotation, scale, [
        {"type": "Rigidbody", "mass": 1, "isKinematic": True, "useGravity": False},
        box_collider(trigger=True),
        renderer(mesh, color),
        {"type": "BreakeItems", "destroyAllStructure": whole_structure, "changeLayer": True,
         "changeMaterial": False},
    ], children)


def structure(name, position, parts, force, radius, rotation=None, hide=True):
    return node(name, position, rotation, None, [
        {"type": "BreakeStructure", "addForce": True, "hideAfterDestroy": hide, "force": force,
         "forceRadius": radius},
    ], parts)


def group(objects, hide_all=False, hide_or_show_all=False, count_range=(0, 0)):
    return {"hideAll": hide_all, "hideOrShowAll": hide_or_show_all, "countRange": list(count_range),
            "objects": objects}


def props_manager(first, second, after):
    return node("Props", components=[{
        "type": "LevelIteamsManager", "useOnlyFirst": False,
        "firstLevel": first, "secondLevel": second, "afterAllLevels": after}])


def kill_volume(name, position, size):
    return node(name, position, components=[box_collider(size, trigger=True), {"type": "ObjectDestroyer"}])


# ---------------------------------------------------------------------------------------
# Reusable pieces


def tree(name, position, size=1.0, top=True):
    parts = [
        shape("Trunk", "cylinder", TRUNK, [0, 0.8, 0], [0.35, 0.8, 0.35]),
        shape("Crown", "ball", LEAF, [0, 2.3, 0], [2.0, 1.9, 2.0]),
    ]
    if top:
        parts.append(shape("Top", "ball", LEAF_LIGHT, [0.2, 3.1, -0.1], [1.2, 1.1, 1.2]))
    return node(name, position, scale=[size, size, size], children=parts)


def lamp(name, position, collider=False):
    parts = [
        shape("Pole", "cylinder", POLE, [0, 1.6, 0], [0.18, 1.6, 0.18]),
        shape("Bulb", "ball", BULB, [0, 3.3, 0], [0.6, 0.6, 0.6]),
    ]
    if collider:
        return obstacle(name, position, [0.4, 3.2, 0.4], [0, 1.6, 0], parts)
    return node(name, position, children=parts)


def car(name, position, color, yaw=0, collider=True):
    """A car 1.8 wide and 3.6 long along its own z; the axles are one cylinder each."""
    parts = [
        shape("Body", "roundedbox", color, [0, 0.75, 0], [1.8, 0.8, 3.6]),
        shape("Cabin", "roundedbox", GLASS, [0, 1.4, -0.2], [1.5, 0.7, 1.8]),
        shape("AxleFront", "cylinder", TYRE, [0, 0.35, 1.1], [0.7, 0.93, 0.7], [0, 0, 90]),
        shape("AxleBack", "cylinder", TYRE, [0, 0.35, -1.1], [0.7, 0.93, 0.7], [0, 0, 90]),
    ]
    if collider:
        return obstacle(name, position, [1.9, 1.8, 3.7], [0, 0.9, 0], parts, [0, yaw, 0])
    return node(name, position, [0, yaw, 0], children=parts)


def cone(name, position):
    """A breakable traffic cone: the cone is the part; its stripe rides on it."""
    part = breakable(name, "stub", CONE, [position[0], 0.3 + position[1], position[2]], [0.36, 0.3, 0.36],
                     children=[shape("Stripe", "torus", WHITE, [0, 0.1, 0], [1.05, 1.0, 1.05])])
    part["components"][1] = box_collider([1.4, 2.0, 1.4], trigger=True)
    return part


def stack(name, position, mesh, colours, size, layers, yaw=0, force=250, radius=4):
    """A pyramid of breakable parts (layers: parts per row, bottom first) that one touch
    breaks and blows apart."""
    sx, sy, sz = size
    parts = []
    for row, count in enumerate(layers):
        for i in range(count):
            x = (i - (count - 1) / 2) * sx * 1.02
            colour = colours[(row + i) % len(colours)]
            parts.append(breakable("Part%d_%d" % (row, i), mesh, colour, [x, sy * (row + 0.5) * 1.01, 0],
                                   [sx, sy, sz], whole_structure=True))
    return structure(name, position, parts, force, radius, rotation=[0, yaw, 0])


def pot(name, position, colour=FLOWER):
    """A breakable flower pot with its plant."""
    return breakable(name, "cylinder", POT, [position[0], 0.25, position[2]], [0.5, 0.25, 0.5], children=[
        shape("Plant", "ball", LEAF, [0, 1.6, 0], [1.2, 1.6, 1.2]),
        shape("Bloom", "ball", colour, [0.15, 2.6, 0.1], [0.7, 0.9, 0.7]),
    ])


def lounger(name, position, colour, yaw=0):
    return obstacle(name, position, [0.8, 0.7, 1.9], [0, 0.35, 0], [
        shape("Seat", "roundedbox", colour, [0, 0.35, 0.2], [0.8, 0.2, 1.5]),
        shape("Back", "roundedbox", colour, [0, 0.6, -0.65], [0.8, 0.2, 0.7], [-40, 0, 0]),
    ], [0, yaw, 0])


# ---------------------------------------------------------------------------------------
# Scene: what every fight scene holds beside its arena template


def fight_scene(arena, kill_y, normal_points, player_start, flip_pos, triggers):
    """normal_points: six (x, z, yaw); the flipped ones are the same turned by 180 degrees."""
    def points(name, pts):
        return node(name, children=[node("Point%d" % i, [x, 0, z], [0, yaw, 0]) for i, (x, z, yaw) in enumerate(pts)])

    flipped = [(-x, -z, (yaw + 180) % 360) for x, z, yaw in normal_points]
    flipped = [(x, z, yaw - 360 if yaw > 180 else yaw) for x, z, yaw in flipped]
    objects = [
        node("Light", [0, 8, -4], [50, 30, 0], components=[
            {"type": "Light", "lightType": "Directional", "intensity": 0.8, "color": [1.0, 0.94, 0.82, 1]}]),
        {"prefab": "Arenas/" + arena, "name": "Arena"},
        kill_volume("KillVolume", [0, kill_y, 0], [80, 2, 80]),
        points("SpawnPoints", normal_points),
        points("FlipSpawnPoints", flipped),
        node("FlipPlayerPos", [flip_pos[0], 0, flip_pos[1]], [0, 180, 0]),
        node("StartMove", children=[
            node("Trigger%d" % i, [x, 1, z], layer="StartMove",
                 components=[box_collider([w, 2, d], trigger=True), {"type": "StartMoveTrigger"}])
            for i, (x, z, w, d) in enumerate(triggers)]),
        {"prefab": "Player", "name": "Player", "position": r4([player_start[0], 0.05, player_start[1]]),
         "overrides": {"": {"components": {"PlayerController": {"joystick": "JoystickCanvas/Stick"}}}}},
        {"prefab": "Camera/FightCameraRig", "name": "FightCamera",
         "overrides": {"": {"components": {"CameraController": {"target": "Player"}}}}},
        node("Pool", components=[{"type": "PoolManager", "coinsEffectPrefab": "Effects/CoinsBurst"}]),
        node("Spawner", components=[{
            "type": "EnemiesSpawner",
            "levelsSettings": "levels/LevelsSettings",
            "moveTutorial": "FightCanvas/HUD/MoveTutorial",
            "player": "Player",
            "playerAttack": "Player/Attack",
            "light": "Light",
            "flipPlayerPos": "FlipPlayerPos",
            "spawnPoints": ["SpawnPoints/Point%d" % i for i in range(6)],
            "flipSpawnPoints": ["FlipSpawnPoints/Point%d" % i for i in range(6)],
            "startMoveTriggers": ["StartMove/Trigger0", "StartMove/Trigger1"],
        }]),
        {"prefab": "Fight/JoystickCanvas", "name": "JoystickCanvas"},
        {"prefab": "Fight/Intro", "name": "Intro",
         "overrides": {"": {"components": {"StartCanvas": {"canvas": "FightCanvas"}}}}},
        {"prefab": "Fight/FightCanvas", "name": "FightCanvas",
         "overrides": {"": {"components": {"SceneController": {"hideObjects": ["JoystickCanvas"]}}}}},
    ]
    return {"objects": objects}


# ---------------------------------------------------------------------------------------
# Roof: a flat roof 16 x 30 high over the city, parapets along the long sides, both ends
# open edges over the street.

ROOF_W, ROOF_L = 16.0, 30.0


def roof_city():
    """The city far below: ground, two streets and a ring of lower rooftops."""
    parts = [
        shape("Ground", "cube", LAWN, [0, -30.5, 0], [240, 1, 240]),
        shape("StreetX", "cube", ROAD, [0, -29.97, -1], [240, 0.1, 9]),
        shape("StreetZ", "cube", ROAD, [-1, -29.96, 0], [9, 0.1, 240]),
        # The building under the roof and its windows (one checker per face).
        shape("Building", "cube", FACADE, [0, -15.1, 0], [ROOF_W, 30, ROOF_L]),
        shape("WindowsEast", "checker", WINDOW, [ROOF_W / 2 + 0.02, -15, 0], [2.8, 1, ROOF_L / 10], [0, 0, -90]),
        shape("WindowsWest", "checker", WINDOW, [-ROOF_W / 2 - 0.02, -15, 0], [2.8, 1, ROOF_L / 10], [0, 0, 90]),
        shape("WindowsNorth", "checker", WINDOW, [0, -15, ROOF_L / 2 + 0.02], [ROOF_W / 10, 1, 2.8], [90, 0, 0]),
        shape("WindowsSouth", "checker", WINDOW, [0, -15, -ROOF_L / 2 - 0.02], [ROOF_W / 10, 1, 2.8], [-90, 0, 0]),
    ]
    # Lower buildings around: (x, z, width, depth, top, colour index).
    blocks = [
        (-19, 2, 14, 26, -7, 0), (19, -3, 14, 24, -9, 1), (-2, 30, 22, 16, -11, 2),
        (18, 28, 12, 14, -6, 3), (-19, 27, 14, 14, -13, 4), (2, -31, 24, 14, -12, 3),
        (-19, -26, 14, 16, -6, 2), (19, -27, 14, 14, -14, 0),
    ]
    for i, (x, z, w, d, top, c) in enumerate(blocks):
        height = 30 + top
        parts.append(shape("Block%d" % i, "cube", HOUSE[c], [x, -30 + height / 2, z], [w, height, d], children=[
            # a roof slab a shade darker, a little inset
            shape("Top", "cube", HOUSE_ROOF[c], [0, 0.5 + 0.15 / height, 0], [0.88, 0.3 / height, 0.9]),
        ]))
    # A few details on the nearest rooftops, so they read as roofs from above.
    parts += [
        shape("BlockTankW", "cylinder", TANK, [-17, -5.8, 8], [2.2, 1.2, 2.2]),
        shape("BlockTankE", "cylinder", TANK, [17, -7.9, -8], [2.0, 1.0, 2.0]),
        tree("BlockGardenN", [-4, -11, 27], 1.4),
        tree("BlockGardenS", [6, -12, -29], 1.3),
    ]
    return node("City", children=parts)


def roof_template():
    hw, hl = ROOF_W / 2, ROOF_L / 2
    # A parapet with the pipe that runs along its foot (its box covers both).
    def parapet(name, side):
        return obstacle(name, [side * (hw + 0.3), 0, 0], [1.6, 1.0, ROOF_L], [-side * 0.5, 0.5, 0], [
            shape("Wall", "roundedbox", PARAPET, [0, 0.5, 0], [0.6, 1.0, ROOF_L]),
            shape("Pipe", "cylinder", METAL, [-side * 0.75, 0.25, 0], [0.3, ROOF_L / 2 - 1, 0.3], [90, 0, 0]),
        ])
    children = [
        solid("Floor", "cube", ROOF_FLOOR, [0, -0.5, 0], [ROOF_W, 1, ROOF_L]),
        shape("FloorTiles", "checker", ROOF_TILES, [0, 0.004, 0], [ROOF_W / 10, 1, ROOF_L / 10]),
        parapet("ParapetEast", 1),
        parapet("ParapetWest", -1),
        # The open ends: a low coping stone (drawn only: a fighter walks over it and falls)
        # and a painted warning line a step before it.
        shape("EdgeNorth", "roundedbox", CAP, [0, 0.04, hl - 0.15], [ROOF_W, 0.12, 0.3]),
        shape("EdgeSouth", "roundedbox", CAP, [0, 0.04, -hl + 0.15], [ROOF_W, 0.12, 0.3]),
        shape("WarnNorth", "cube", BARRIER, [0, 0.006, hl - 0.8], [ROOF_W - 1, 0.01, 0.3]),
        shape("WarnSouth", "cube", BARRIER, [0, 0.006, -hl + 0.8], [ROOF_W - 1, 0.01, 0.3]),
        # A helipad painted in the middle: flat, walked over.
        node("Helipad", [0, 0, 0.5], children=[
            shape("Ring", "disc", BARRIER, [0, 0.006, 0], [5.6, 1, 5.6]),
            shape("Pad", "disc", CAP, [0, 0.008, 0], [4.8, 1, 4.8]),
            shape("BarL", "cube", WHITE, [-0.8, 0.01, 0], [0.4, 0.01, 2.4]),
            shape("BarR", "cube", WHITE, [0.8, 0.01, 0], [0.4, 0.01, 2.4]),
            shape("BarH", "cube", WHITE, [0, 0.01, 0], [1.2, 0.01, 0.4]),
        ]),
        node("Cover", children=[
            obstacle("Skylight", [5.0, 0, 3.2], [1.9, 0.7, 2.7], [0, 0.35, 0], [
                shape("Frame", "roundedbox", CAP, [0, 0.3, 0], [1.8, 0.6, 2.6]),
                shape("Glass", "cube", WINDOW, [0, 0.62, 0], [1.5, 0.06, 2.3]),
            ]),
            obstacle("ChimneyWest", [-4.4, 0, 2.0], [1.3, 2.6, 1.3], [0, 1.3, 0], [
                shape("Stack", "roundedbox", CHIMNEY, [0, 1.2, 0], [1.2, 2.4, 1.2]),
                shape("Cap", "roundedbox", CAP, [0, 2.45, 0], [1.5, 0.3, 1.5]),
            ]),
            obstacle("ChimneyEast", [4.6, 0, -2.4], [2.1, 2.2, 1.1], [0, 1.1, 0], [
                shape("Stack", "roundedbox", CHIMNEY, [0, 1.0, 0], [2.0, 2.0, 1.0]),
                shape("Cap", "roundedbox", CAP, [0, 2.05, 0], [2.3, 0.3, 1.3]),
            ]),
            obstacle("AirUnit", [-5.0, 0, -3.4], [1.5, 1.3, 2.3], [0, 0.65, 0], [
                shape("Case", "roundedbox", TANK, [0, 0.6, 0], [1.4, 1.2, 2.2]),
                shape("Fan", "disc", METAL, [0, 1.21, 0], [1.0, 1, 1.0]),
            ]),
            obstacle("VentNorth", [-1.6, 0, 12.2], [0.9, 1.2, 0.9], [0, 0.6, 0], [
                shape("Pipe", "cylinder", METAL, [0, 0.45, 0], [0.6, 0.45, 0.6]),
                shape("Hood", "ball", CAP, [0, 1.0, 0], [1.0, 0.5, 1.0]),
            ]),
            obstacle("VentSouth", [1.8, 0, -12.0], [0.9, 1.2, 0.9], [0, 0.6, 0], [
                shape("Pipe", "cylinder", METAL, [0, 0.45, 0], [0.6, 0.45, 0.6]),
                shape("Hood", "ball", CAP, [0, 1.0, 0], [1.0, 0.5, 1.0]),
            ]),
            obstacle("WaterTank", [-5.8, 0, 12.6], [2.4, 4.2, 2.4], [0, 2.1, 0], [
                shape("Legs", "roundedbox", METAL, [0, 0.6, 0], [1.8, 1.2, 1.8]),
                shape("Drum", "cylinder", TANK, [0, 2.3, 0], [2.3, 1.1, 2.3]),
                shape("Lid", "ball", CAP, [0, 3.4, 0], [2.3, 0.8, 2.3]),
            ]),
            obstacle("Antenna", [6.4, 0, 13.0], [1.0, 0.5, 1.0], [0, 0.25, 0], [
                shape("Foot", "roundedbox", CAP, [0, 0.2, 0], [1.0, 0.4, 1.0]),
                shape("Mast", "cylinder", METAL, [0, 3.2, 0], [0.12, 3.0, 0.12]),
                shape("Bar", "roundedbox", METAL, [0, 5.0, 0], [1.6, 0.1, 0.1]),
                shape("Tip", "ball", BULB, [0, 6.3, 0], [0.3, 0.3, 0.3]),
            ]),
            obstacle("StairHut", [5.6, 0, -12.4], [2.4, 2.6, 2.2], [0, 1.3, 0], [
                shape("Walls", "roundedbox", CAR_LILAC, [0, 1.25, 0], [2.4, 2.5, 2.2]),
                shape("Door", "roundedbox", GLASS, [-1.2, 1.0, 0], [0.1, 1.9, 1.0]),
                shape("Slab", "roundedbox", CAP, [0, 2.6, 0], [2.7, 0.25, 2.5]),
            ]),
        ]),
        roof_props(),
        roof_city(),
        # Anything that leaves the roof over an edge falls into this, a little below it.
        kill_volume("EdgeKillVolume", [0, -3, 0], [80, 2, 80]),
    ]
    return {"root": node("Arena", children=children)}


def roof_props():
    """What changes from visit to visit: deck chairs by the west parapet, flower pots by the
    east one, a parasol; and the crate stack that always stands by the east chimney."""
    loungers = [lounger("Lounger%d" % i, [-6.3, 0, z], c) for i, (z, c) in
                enumerate(((-0.4, CAR_SKY), (1.6, CAR_MINT), (4.8, CAR_PEACH)))]
    pots = [pot("Pot%d" % i, [6.4, 0, z], c) for i, (z, c) in
            enumerate(((-8.0, FLOWER), (-6.6, BULB), (3.6, FLOWER), (5.0, CAR_LILAC)))]
    parasol = obstacle("Parasol", [-5.8, 0, -11.8], [0.5, 2.4, 0.5], [0, 1.2, 0], [
        shape("Stand", "cylinder", POLE, [0, 1.1, 0], [0.1, 1.1, 0.1]),
        shape("Shade", "ball", CAR_PEACH, [0, 2.3, 0], [2.6, 0.5, 2.6]),
        shape("Table", "cylinder", WHITE, [0, 0.7, 0], [1.0, 0.05, 1.0]),
    ])
    base = "Arena/Props/"
    names = {
        "loungers": [base + "Loungers/" + o["name"] for o in loungers],
        "pots": [base + "Pots/" + o["name"] for o in pots],
        "parasol": [base + "Parasol"],
    }
    manager = props_manager(
        [group(names["loungers"], count_range=(1, 3)), group(names["pots"], count_range=(2, 4)),
         group(names["parasol"], hide_or_show_all=True)],
        [group(names["loungers"], count_range=(0, 1)), group(names["pots"], count_range=(3, 4)),
         group(names["parasol"], hide_all=True)],
        [group(names["loungers"], hide_or_show_all=True), group(names["pots"], count_range=(1, 4)),
         group(names["parasol"], hide_or_show_all=True)])
    manager["children"] = [
        node("Loungers", children=loungers),
        node("Pots", children=pots),
        parasol,
        stack("Crates", [6.3, 0, -0.6], "roundedbox", [CRATE, CRATE_DARK], [0.75, 0.75, 0.75], [3, 2, 1], yaw=90),
    ]
    return manager


ROOF_POINTS = [(0, 7, 180), (-4, 6, 150), (4, 6, 210), (0, 10, 180), (4.8, 9, 220), (-4.8, 9, 140)]


# ---------------------------------------------------------------------------------------
# Parking: the first lot, 24 x 24 with low walls and two rows of bays painted at each end
# (lines at x -8, -4, 4, 8). Its floor, walls, markings, lawn, trees and lamps stand in
# Arenas/Parking.json as they are; this writes the parked cars beyond the walls in the
# cars' own shape and the props inside the lot.

PARKING_PATH = os.path.join("resources", "Arenas", "Parking.json")


def parking_template():
    with open(os.path.join(ASSETS, PARKING_PATH)) as f:
        data = json.load(f)
    root = data["root"]
    children = [c for c in root["children"] if c["name"] != "Props"]
    for c in children:
        if c["name"] != "Scenery":
            continue
        scenery = []
        for s in c["children"]:
            if s["name"].startswith("Cone"):
                continue  # the cones stand inside the lot now, as props
            if s["name"].startswith("Car"):
                body = next(p for p in s["children"] if p["name"] == "Body")
                colour = body["components"][0]["sharedMaterials"][0]["color"][:3]
                yaw = s.get("rotation", [0, 0, 0])[1]
                s = car(s["name"], s["position"], colour, yaw, collider=False)
            scenery.append(s)
        c["children"] = scenery
    children.append(parking_props())
    root["children"] = children
    return data


def parking_props():
    """What changes from visit to visit: cars in the four outer bays by the side walls,
    road barriers beside the middle, cones at both ends and in the middle, wheelie bins
    by the side walls; and the stack of crates that always stands by the west wall.

    The fights run down the middle, from each player start to its spawn points: everything
    here keeps off the straight lines between them (|x| < 0.52 * (6 + |z|) on the starts'
    sides), and the obstacles keep more than an agent's reach from every spawn point, so
    the points stay on the mesh whatever a visit shows. The strip at z 0 along the east
    wall stays open too."""
    cars = [car(name, [x, 0, z], colour, yaw) for name, x, z, colour, yaw in (
        ("CarNW", -10, 8, CAR_SKY, 0), ("CarNE", 10, 8, CAR_CREAM, 0),
        ("CarSW", -10, -8, CAR_LILAC, 180), ("CarSE", 10, -8, CAR_PEACH, 180))]
    barriers = [obstacle(name, [x, 0, z], [0.6, 0.8, 2.4], [0, 0.4, 0], [
        shape("Block", "roundedbox", BARRIER, [0, 0.4, 0], [0.5, 0.8, 2.4]),
        shape("Stripe", "cube", WHITE, [0, 0.8, 0], [0.24, 0.02, 2.2]),
    ]) for name, x, z in (("BarrierNW", -7.6, 2.6), ("BarrierNE", 7.6, 2.6),
                          ("BarrierSW", -7.6, -2.6), ("BarrierSE", 7.6, -2.6))]
    cones = [cone("Cone%d" % i, [x, 0, z]) for i, (x, z) in
             enumerate(((-2.4, 11.2), (2.4, 11.2), (-2.4, -11.2), (2.4, -11.2), (-5.8, 0), (5.8, 0)))]
    bins = [breakable("Bin%d" % i, "roundedbox", c, [x, 0.45, z], [0.6, 0.9, 0.6])
            for i, (x, z, c) in enumerate(((11.3, -4.8, CAR_MINT), (11.3, -4.0, CAR_SKY),
                                          (-11.3, 4.2, CAR_MINT), (-11.3, 5.0, CAR_SKY)))]
    base = "Arena/Props/"
    paths = {
        "cars": [base + "Cars/" + o["name"] for o in cars],
        "barriers": [base + "Barriers/" + o["name"] for o in barriers],
        "cones": [base + "Cones/" + o["name"] for o in cones],
        "bins": [base + "Bins/" + o["name"] for o in bins],
    }
    manager = props_manager(
        [group(paths["cars"], count_range=(2, 4)), group(paths["barriers"], count_range=(2, 4)),
         group(paths["cones"], count_range=(3, 6)), group(paths["bins"], hide_or_show_all=True)],
        [group(paths["cars"], count_range=(1, 3)), group(paths["barriers"], hide_or_show_all=True),
         group(paths["cones"], count_range=(2, 4)), group(paths["bins"], count_range=(1, 4))],
        [group(paths["cars"], count_range=(0, 4)), group(paths["barriers"], count_range=(0, 4)),
         group(paths["cones"], count_range=(1, 6)), group(paths["bins"], hide_or_show_all=True)])
    manager["children"] = [
        node("Cars", children=cars),
        node("Barriers", children=barriers),
        node("Cones", children=cones),
        node("Bins", children=bins),
        # Delivery crates against the west wall, in the gap between its two barriers.
        stack("Crates", [-10.8, 0, 0], "roundedbox", [CRATE, CRATE_DARK], [0.75, 0.75, 0.75], [3, 2, 1], yaw=90),
    ]
    return manager


# ---------------------------------------------------------------------------------------
# Parking1: Parking's lot and scenery with two rows of angled bays down the lot.

BAY_YAW = 30  # the cars' turn in the angled bays


def parking1_template():
    with open(os.path.join(ASSETS, "resources", "Arenas", "Parking.json")) as f:
        parking = json.load(f)["root"]
    keep = {c["name"]: c for c in parking["children"]}
    children = [copy.deepcopy(keep[n]) for n in ("Floor", "FloorTiles", "WallNorth", "WallSouth", "WallEast", "WallWest")]
    # Painted: the angled bay lines of both rows and an arrow down the middle lane.
    paint = []
    for side, x in (("W", -5.4), ("E", 5.4)):
        yaw = -BAY_YAW if x < 0 else BAY_YAW
        for i, z in enumerate(BAY_LINES):
            paint.append(shape("Bay%s%d" % (side, i), "cube", PAINT, [x, 0.005, z], [0.18, 0.01, 4.2], [0, yaw, 0]))
    paint += [
        shape("ArrowShaft", "cube", PAINT, [0, 0.005, -1.5], [0.5, 0.01, 3.0]),
        shape("ArrowHeadL", "cube", PAINT, [-0.45, 0.005, 0.35], [0.45, 0.01, 1.6], [0, 40, 0]),
        shape("ArrowHeadR", "cube", PAINT, [0.45, 0.005, 0.35], [0.45, 0.01, 1.6], [0, -40, 0]),
    ]
    children.append(node("Markings", children=paint))
    scenery = [copy.deepcopy(c) for c in keep["Scenery"]["children"]
               if c["name"] == "Lawn" or c["name"].startswith("Tree") or c["name"].startswith("Lamp")]
    children.append(node("Scenery", children=scenery))
    # Cars in the bays, between the lines, noses towards the middle lane.
    cars = []
    for side, x, names in (("W", -5.4, PARKED_WEST), ("E", 5.4, PARKED_EAST)):
        yaw = (180 - BAY_YAW) if x < 0 else (180 + BAY_YAW)
        for bay, colour in names:
            z = (BAY_LINES[bay] + BAY_LINES[bay + 1]) / 2
            cars.append(car("Car%s%d" % (side, bay), [x, 0, z], colour, yaw))
    cones = [cone("Cone%d" % i, [x, 0, z]) for i, (x, z) in
             enumerate(((-1.2, -9.2), (1.2, -9.2), (-5.0, -1.6), (5.0, 1.6), (-2.2, 11.3), (2.2, 11.3)))]
    base = "Arena/Props/"
    car_paths = [base + "Cars/" + c["name"] for c in cars]
    cone_paths = [base + "Cones/" + c["name"] for c in cones]
    manager = props_manager(
        [group(car_paths, count_range=(6, 8)), group(cone_paths, count_range=(3, 6))],
        [group(car_paths, count_range=(4, 6)), group(cone_paths, hide_or_show_all=True)],
        [group(car_paths, count_range=(3, 8)), group(cone_paths, count_range=(2, 6))])
    manager["children"] = [
        node("Cars", children=cars),
        node("Cones", children=cones),
        # A stack of old tyres in the empty west bay.
        stack("Tyres", [-5.6, 0, 4.8], "cylinder", [TYRE, [0.45, 0.43, 0.5]], [0.8, 0.16, 0.8], [2, 2, 1],
              yaw=-BAY_YAW),
    ]
    children.append(manager)
    return {"root": node("Arena", children=children)}


BAY_LINES = [-9.6, -6.4, -3.2, 0.0, 3.2, 6.4, 9.6]
PARKED_WEST = [(0, CAR_SKY), (1, CAR_CREAM), (3, CAR_MINT), (5, CAR_LILAC)]
PARKED_EAST = [(0, CAR_PEACH), (2, CAR_LILAC), (4, CAR_SKY), (5, CAR_CREAM)]

PARKING1_POINTS = [(0, 7.6, 180), (-2.6, 5.6, 160), (2.6, 5.6, 200), (0, 10.8, 180), (2.7, 8.6, 200), (-2.7, 8.6, 160)]


# ---------------------------------------------------------------------------------------
# LongRoad: a street 12.6 wide and 48 long along z, pavements, hedges, houses.

ROAD_HALF = 3.2       # asphalt from -3.2 to 3.2
WALK_OUT = 5.4        # pavements from 3.2 to 5.4
ROAD_HALF_L = 24.0


def house(name, x, z, c, yaw):
    return node(name, [x, 0, z], [0, yaw, 0], children=[
        shape("Walls", "roundedbox", HOUSE[c], [0, 2.0, 0], [6, 4, 5]),
        shape("Roof", "roundedbox", HOUSE_ROOF[c], [0, 4.4, 0], [6.6, 0.9, 5.6]),
    ])


def road_template():
    hl = ROAD_HALF_L
    children = [
        solid("Road", "cube", ROAD, [0, -0.5, 0], [2 * ROAD_HALF, 1, 2 * hl]),
        solid("PavementEast", "cube", CREAM, [(ROAD_HALF + WALK_OUT) / 2, -0.4, 0], [WALK_OUT - ROAD_HALF, 1, 2 * hl]),
        solid("PavementWest", "cube", CREAM, [-(ROAD_HALF + WALK_OUT) / 2, -0.4, 0], [WALK_OUT - ROAD_HALF, 1, 2 * hl]),
        shape("KerbEast", "roundedbox", KERB, [ROAD_HALF + 0.12, 0.03, 0], [0.3, 0.16, 2 * hl]),
        shape("KerbWest", "roundedbox", KERB, [-ROAD_HALF - 0.12, 0.03, 0], [0.3, 0.16, 2 * hl]),
        solid("HedgeEast", "roundedbox", HEDGE, [WALK_OUT + 0.45, 0.6, 0], [0.9, 1.2, 2 * hl + 0.9]),
        solid("HedgeWest", "roundedbox", HEDGE, [-WALK_OUT - 0.45, 0.6, 0], [0.9, 1.2, 2 * hl + 0.9]),
        # Closed at both ends by striped barrier boards.
        obstacle("EndNorth", [0, 0, hl + 0.35], [2 * WALK_OUT, 1.4, 0.7], [0, 0.7, 0], [
            shape("Board", "roundedbox", WHITE, [0, 0.9, 0], [2 * WALK_OUT, 0.6, 0.4]),
            shape("Band", "roundedbox", BARRIER, [0, 0.9, 0], [2 * WALK_OUT - 1, 0.3, 0.44]),
        ]),
        obstacle("EndSouth", [0, 0, -hl - 0.35], [2 * WALK_OUT, 1.4, 0.7], [0, 0.7, 0], [
            shape("Board", "roundedbox", WHITE, [0, 0.9, 0], [2 * WALK_OUT, 0.6, 0.4]),
            shape("Band", "roundedbox", BARRIER, [0, 0.9, 0], [2 * WALK_OUT - 1, 0.3, 0.44]),
        ]),
    ]
    # Centre line: dashes 2.4 long every 6, broken by a zebra crossing in the middle.
    children.append(node("Markings", children=[
        shape("Dash%d" % i, "cube", PAINT, [0, 0.005, z], [0.2, 0.01, 2.4])
        for i, z in enumerate((-21, -15, -9, -4, 4, 9, 15, 21))] + [
        shape("Zebra%d" % i, "cube", PAINT, [x, 0.005, 0], [0.55, 0.01, 2.2])
        for i, x in enumerate((-2.4, -1.2, 0, 1.2, 2.4))]))
    children.append(node("Obstacles", children=[
        car("CarSouth", [2.3, 0, -11.6], CAR_PEACH, 0),
        car("CarNorth", [-2.3, 0, 11.6], CAR_MINT, 180),
        obstacle("WorksSouth", [-2.1, 0, -15.6], [2.3, 1.1, 3.0], [0, 0.55, 0], [
            shape("Pit", "cube", SAND, [0, 0.01, 0], [2.0, 0.02, 2.6]),
            shape("Heap", "ball", SAND, [-0.2, 0.2, 0.2], [1.3, 0.8, 1.4]),
            shape("RailN", "roundedbox", BARRIER, [0, 0.8, 1.45], [2.3, 0.16, 0.1]),
            shape("RailS", "roundedbox", BARRIER, [0, 0.8, -1.45], [2.3, 0.16, 0.1]),
        ]),
        obstacle("WorksNorth", [2.1, 0, 15.6], [2.3, 1.1, 3.0], [0, 0.55, 0], [
            shape("Pit", "cube", SAND, [0, 0.01, 0], [2.0, 0.02, 2.6]),
            shape("Heap", "ball", SAND, [0.2, 0.2, -0.2], [1.3, 0.8, 1.4]),
            shape("RailN", "roundedbox", BARRIER, [0, 0.8, 1.45], [2.3, 0.16, 0.1]),
            shape("RailS", "roundedbox", BARRIER, [0, 0.8, -1.45], [2.3, 0.16, 0.1]),
        ]),
        # Railings along the west kerb on both sides of the crossing.
        solid("RailingSouth", "roundedbox", POLE, [-3.4, 0.55, -3.0], [0.2, 0.9, 3.2]),
        solid("RailingNorth", "roundedbox", POLE, [-3.4, 0.55, 3.0], [0.2, 0.9, 3.2]),
        obstacle("BusStop", [4.6, 0.1, 2.0], [1.2, 2.4, 3.0], [0, 1.2, 0], [
            shape("Roof", "roundedbox", CAR_SKY, [0, 2.3, 0], [1.4, 0.15, 3.2]),
            shape("Back", "roundedbox", GLASS, [0.5, 1.2, 0], [0.1, 2.0, 3.0]),
            shape("Bench", "roundedbox", CRATE, [0.1, 0.45, 0], [0.6, 0.15, 2.4]),
        ]),
    ] + [lamp("Lamp%d" % i, [x, 0.1, z], collider=True)
         for i, (x, z) in enumerate(((-4.8, -19), (4.8, -7), (-4.8, 6), (4.8, 19)))]))
    children.append(road_props())
    scenery = [
        shape("Lawn", "cube", LAWN, [0, -0.56, 0], [90, 1, 90]),
    ]
    for i, (x, z, c) in enumerate(((-13, -16, 0), (-13, -2, 1), (-13, 13, 2),
                                    (13, -19, 4), (13, -6, 3), (13, 9, 0))):
        scenery.append(house("House%d" % i, x, z, c, 90 if x < 0 else -90))
    for i, (x, z, s) in enumerate(((-7.4, -12, 0.9), (-7.5, 1, 1.0), (-7.4, 13, 0.9), (7.5, -15, 1.0),
                                    (7.4, -2, 0.9), (7.5, 11, 1.0))):
        scenery.append(tree("Tree%d" % i, [x, 0, z], s, top=False))
    children.append(node("Scenery", children=scenery))
    return {"root": node("Arena", children=children)}


def road_props():
    """What changes from visit to visit: cones round the road works and along the middle,
    bins and flower tubs on the pavements; and the stack of spare barriers by the south works."""
    cones = [cone("Cone%d" % i, [x, 0, z]) for i, (x, z) in
             enumerate(((0.6, -17.2), (0.6, -14.0), (-0.6, 14.0), (-0.6, 17.2), (0, -3.4), (0, 3.4)))]
    bins = [breakable("Bin%d" % i, "roundedbox", c, [x, 0.55, z], [0.6, 0.9, 0.6])
        for i, (x, z, c) in enumerate(((4.6, -15.5, CAR_MINT), (-4.6, -9.0, CAR_SKY), (4.6, 9.5, CAR_MINT),
                                      (-4.6, 16.0, CAR_SKY)))]
    tubs = [obstacle("Tub%d" % i, [x, 0.1, z], [1.0, 0.9, 1.0], [0, 0.45, 0], [
        shape("Tub", "roundedbox", CONCRETE, [0, 0.3, 0], [1.0, 0.6, 1.0]),
        shape("Flowers", "ball", c, [0, 0.75, 0], [0.9, 0.6, 0.9]),
    ]) for i, (x, z, c) in enumerate(((-4.5, -1.0, FLOWER), (4.5, -3.5, BULB), (-4.5, 10.8, CAR_LILAC),
                                      (4.5, -11.0, FLOWER)))]
    base = "Arena/Props/"
    paths = {
        "cones": [base + "Cones/" + o["name"] for o in cones],
        "bins": [base + "Bins/" + o["name"] for o in bins],
        "tubs": [base + "Tubs/" + o["name"] for o in tubs],
    }
    manager = props_manager(
        [group(paths["cones"], count_range=(3, 6)), group(paths["bins"], hide_or_show_all=True),
         group(paths["tubs"], count_range=(2, 4))],
        [group(paths["cones"], count_range=(2, 4)), group(paths["bins"], count_range=(1, 2)),
         group(paths["tubs"], hide_or_show_all=True)],
        [group(paths["cones"], count_range=(1, 6)), group(paths["bins"], hide_or_show_all=True),
         group(paths["tubs"], count_range=(0, 4))])
    manager["children"] = [
        node("Cones", children=cones),
        node("Bins", children=bins),
        node("Tubs", children=tubs),
        stack("SpareBarriers", [-2.0, 0, -18.6], "roundedbox", [WHITE, BARRIER], [1.3, 0.3, 0.4], [2, 2, 1]),
    ]
    return manager


ROAD_POINTS = [(0, 6.8, 180), (-2.2, 4.6, 160), (2.2, 4.6, 200), (0, 9.6, 180), (2.3, 7.1, 200), (-2.3, 7.1, 160)]


# ---------------------------------------------------------------------------------------


def write(path, data, inline_numbers=False):
    """inline_numbers: lists of plain values on one line each (Parking's own layout)."""
    full = os.path.join(ASSETS, path)
    with open(full, "w") as f:
        f.write(compact(data) if inline_numbers else json.dumps(data, indent=1))
        f.write("\n")


def compact(value, depth=0):
    pad = " " * (depth + 1)
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = ["%s%s: %s" % (pad, json.dumps(k), compact(v, depth + 1)) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * depth + "}"
    if isinstance(value, list):
        if all(not isinstance(v, (dict, list)) for v in value):
            return "[" + ", ".join(json.dumps(v) for v in value) + "]"
        items = [pad + compact(v, depth + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * depth + "]"
    return json.dumps(value)


def main():
    # Parking first: Parking1 copies its lot.
    write(PARKING_PATH, parking_template(), inline_numbers=True)
    write("resources/Arenas/Roof.json", roof_template())
    write("scenes/Roof.json", fight_scene("Roof", -8, ROOF_POINTS, (0, -6), (0, 6),
                                          [(0, 0, ROOF_W, 3), (0, 4.5, ROOF_W, 3)]))
    write("resources/Arenas/Parking1.json", parking1_template())
    write("scenes/Parking1.json", fight_scene("Parking1", -8, PARKING1_POINTS, (0, -6), (0, 6),
                                              [(0, 0, 24, 3), (0, 4.5, 24, 3)]))
    write("resources/Arenas/LongRoad.json", road_template())
    write("scenes/LongRoad.json", fight_scene("LongRoad", -8, ROAD_POINTS, (0, -18), (0, 18),
                                              [(0, 0, 2 * WALK_OUT, 3), (0, 3.5, 2 * WALK_OUT, 3)]))


if __name__ == "__main__":
    main()
