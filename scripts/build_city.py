#!/usr/bin/env python3
"""Builds the city map: assets/scenes/City.json and the walker template
assets/resources/City/Walker.json (the player's figure from Player.json without its fight
parts, with the city walker).

A small toy town seen from behind the walker: a round plaza with a fountain in the middle,
a ring road and four streets, trees, lamps, benches and parked cars, and seven landmarks on
a circle around the plaza, each with its location portal in front (a fighter in the
location's enemy colours). Markers named like the nine city locations stand at the
portals (the last two share the portals of their first visit), and the start positions
put the walker on the plaza facing the target's portal.

Python 3 standard library only; the output is the same every time. Re-run it after a
change:  scripts/build_city.py
"""
import copy
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

# The nine city locations, and the portal that serves each one (the last two share the
# portal of their first visit).
LOCATIONS = ["Parking", "SwimmingPool", "Ring", "Stadium", "Kitchen", "Basketball", "Roof",
             "SwimmingPool2", "Basketball2"]
PORTAL_OF = [0, 1, 2, 3, 4, 5, 6, 1, 5]

# Per portal: enemy template (its 8-character name starts the portal's name), pose.
PORTALS = [
    ("Enemy_01", 1),  # Parking: waves
    ("Enemy_02", 3),  # SwimmingPool: pillow ready
    ("Enemy_04", 2),  # Ring: the brawler cheers
    ("Enemy_01", 3),  # Stadium
    ("Enemy_02", 1),  # Kitchen
    ("Enemy_03", 3),  # Basketball
    ("Enemy_03", 1),  # Roof
]
# Picture colours of the completion row, one per portal location.
THEME = [
    [0.55, 0.6, 0.75],   # parking: asphalt blue-grey
    [0.35, 0.75, 0.95],  # pool: water
    [0.95, 0.4, 0.4],    # ring: red corner
    [0.45, 0.8, 0.4],    # stadium: pitch
    [1.0, 0.7, 0.3],     # kitchen: burger
    [1.0, 0.55, 0.25],   # basketball: ball
    [0.7, 0.55, 0.9],    # roof: lilac tower
]

R_LANDMARK = 29.0   # centre of each landmark's lot
R_PORTAL = 19.5     # portal figures, on the outer edge of the ring road
R_START = 11.0      # start positions, on the plaza's rim, facing the portal
WALKWAY = 22.0      # side of the square the townsfolk walk on, round the plaza


def angle_of(i):
    """Degrees clockwise from +z of landmark i; Parking due south, then round the circle."""
    return 180.0 + i * 360.0 / 7.0


def polar(r, deg):
    a = math.radians(deg)
    return [round(r * math.sin(a), 3), 0.0, round(r * math.cos(a), 3)]


def col(c, a=1):
    return [c[0], c[1], c[2], a]


def mesh(name, shape, color, position, scale, rotation=None, children=None, layer=None):
    o = {"name": name, "position": position, "scale": scale,
         "components": [{"type": "MeshRenderer", "mesh": shape, "sharedMaterials": [{"color": col(color)}]}]}
    if rotation:
        o["rotation"] = rotation
    if children:
        o["children"] = children
    if layer:
        o["layer"] = layer
    return o


def solid(name, shape, color, position, scale, rotation=None, nav=False, children=None):
    """A mesh with a box collider of its own size, level geometry on the layer "City". Only
    what `nav` marks goes into the navigation mesh (the townsfolk walk the middle of the
    town only, and the bake's cost grows with the area it covers)."""
    o = mesh(name, shape, color, position, scale, rotation, children)
    size = [1, 2, 1] if shape == "cylinder" else [1, 1, 1]  # the cylinder is 2 tall
    o["components"].insert(0, {"type": "BoxCollider", "size": size, "navigationStatic": nav})
    o["layer"] = "City"
    return o


def group(name, position, children, rotation=None):
    o = {"name": name, "position": position, "children": children}
    if rotation is not None:
        o["rotation"] = rotation
    return o


WHITE = [0.98, 0.98, 1.0]
CREAM = [0.97, 0.93, 0.84]
ASPHALT = [0.62, 0.64, 0.72]
KERB = [0.9, 0.88, 0.84]
GRASS = [0.62, 0.84, 0.5]
GRASS2 = [0.56, 0.8, 0.46]
TRUNK = [0.72, 0.52, 0.38]
LEAF = [0.5, 0.8, 0.45]
LEAF2 = [0.58, 0.86, 0.5]
DARK = [0.35, 0.33, 0.4]
GLASS = [0.7, 0.88, 1.0]


# Props that the town places many times, and the landmarks, are templates of their own
# (resources/City/...): the scene names each once, and loading clones a template instead of
# reading every part from the scene file again.
TEMPLATES = {}


def instance(template, name, p, yaw=None, s=None, overrides=None):
    o = {"prefab": "City/" + template, "name": name, "position": p}
    if yaw is not None:
        o["rotation"] = [0, yaw, 0]
    if s is not None and s != 1.0:
        o["scale"] = [s, s, s]
    if overrides:
        o["overrides"] = overrides
    return o


def tree(name, p, s=1.0):
    TEMPLATES.setdefault("Tree", tree_parts("Tree"))
    return instance("Tree", name, p, s=s)


def tree_parts(name, p=(0, 0, 0), s=1.0):
    return group(name, list(p), [
        mesh("Trunk", "cylinder", TRUNK, [0, 0.8 * s, 0], [0.35 * s, 0.8 * s, 0.35 * s]),
        mesh("Crown", "ball", LEAF, [0, 2.3 * s, 0], [2.0 * s, 1.9 * s, 2.0 * s]),
        mesh("Top", "ball", LEAF2, [0.2 * s, 3.1 * s, -0.1 * s], [1.2 * s, 1.1 * s, 1.2 * s]),
    ])


def car(name, p, yaw, body):
    TEMPLATES.setdefault("Car", car_parts("Car", [0, 0, 0], 0, [0.6, 0.9, 0.82]))
    return instance("Car", name, p, yaw, overrides={
        "Body": {"components": {"MeshRenderer": {"sharedMaterials": [{"color": col(body)}]}}}})


def car_parts(name, p, yaw, body):
    wheels = []
    for i, (x, z) in enumerate([(-0.85, 1.1), (0.85, 1.1), (-0.85, -1.1), (0.85, -1.1)]):
        wheels.append(mesh("Wheel%d" % i, "cylinder", DARK, [x, 0.35, z], [0.7, 0.15, 0.7], [0, 0, 90]))
    o = group(name, p, [
        mesh("Body", "roundedbox", body, [0, 0.75, 0], [1.8, 0.8, 3.6]),
        mesh("Cabin", "roundedbox", [0.9, 0.95, 1.0], [0, 1.4, -0.2], [1.5, 0.7, 1.8]),
        mesh("LightL", "ball", [1.0, 0.96, 0.75], [-0.6, 0.8, 1.78], [0.3, 0.22, 0.1]),
        mesh("LightR", "ball", [1.0, 0.96, 0.75], [0.6, 0.8, 1.78], [0.3, 0.22, 0.1]),
    ] + wheels, [0, yaw, 0])
    o["components"] = [{"type": "BoxCollider", "size": [1.8, 1.8, 3.6], "center": [0, 0.9, 0]}]
    o["layer"] = "City"
    return o


def lamp(name, p):
    TEMPLATES.setdefault("Lamp", lamp_parts("Lamp", [0, 0, 0]))
    return instance("Lamp", name, p)


def lamp_parts(name, p):
    return group(name, p, [
        mesh("Pole", "cylinder", [0.85, 0.86, 0.92], [0, 1.6, 0], [0.18, 1.6, 0.18]),
        mesh("Bulb", "ball", [1.0, 0.96, 0.8], [0, 3.3, 0], [0.6, 0.6, 0.6]),
    ])


def bench(name, p, yaw):
    TEMPLATES.setdefault("Bench", bench_parts("Bench", [0, 0, 0], 0))
    return instance("Bench", name, p, yaw)


def bench_parts(name, p, yaw):
    return group(name, p, [
        mesh("Seat", "roundedbox", [0.85, 0.6, 0.45], [0, 0.5, 0], [1.8, 0.15, 0.6]),
        mesh("Back", "roundedbox", [0.85, 0.6, 0.45], [0, 0.85, 0.25], [1.8, 0.5, 0.12]),
        mesh("LegL", "roundedbox", DARK, [-0.7, 0.25, 0], [0.12, 0.5, 0.5]),
        mesh("LegR", "roundedbox", DARK, [0.7, 0.25, 0], [0.12, 0.5, 0.5]),
    ], [0, yaw, 0])


# ---------------------------------------------------------------------------- landmarks
# Each is built in its lot's own frame: x across, local -z towards the plaza, the lot
# about 14 wide and 13 deep (z from -6 to 7).

def parking_lot():
    lines = [mesh("Line%d" % i, "cube", WHITE, [-5.25 + 2.1 * i, 0.035, 1.5], [0.12, 0.02, 4.2]) for i in range(6)]
    cars = [car("CarA", [-3.15, 0.02, 1.6], 0, [0.6, 0.9, 0.82]),
            car("CarB", [3.15, 0.02, 1.7], 180, [0.78, 0.7, 0.95])]
    sign = group("Sign", [5.6, 0, -4.5], [
        mesh("Pole", "cylinder", [0.85, 0.86, 0.92], [0, 1.5, 0], [0.16, 1.5, 0.16]),
        mesh("Board", "roundedbox", [0.25, 0.5, 0.95], [0, 3.4, 0], [1.6, 1.6, 0.2]),
        mesh("PBar", "cube", WHITE, [-0.3, 3.4, -0.12], [0.22, 1.1, 0.05]),
        mesh("PTop", "cube", WHITE, [0.05, 3.85, -0.12], [0.7, 0.2, 0.05]),
        mesh("PMid", "cube", WHITE, [0.05, 3.35, -0.12], [0.7, 0.2, 0.05]),
        mesh("PSide", "cube", WHITE, [0.35, 3.6, -0.12], [0.2, 0.65, 0.05]),
    ])
    booth = solid("Booth", "roundedbox", [1.0, 0.85, 0.45], [-5.6, 1.2, -4.2], [1.6, 2.4, 1.6],
                  children=[mesh("Window", "cube", GLASS, [0, 0.15, -0.51], [0.7, 0.3, 0.02])])
    barrier = mesh("Barrier", "roundedbox", [1.0, 0.45, 0.4], [-3.2, 1.0, -4.6], [3.0, 0.15, 0.15])
    return [mesh("Asphalt", "cube", ASPHALT, [0, 0.02, 0.5], [13, 0.04, 11])] + lines + cars + [sign, booth, barrier]


def swimming_pool():
    water = [0.35, 0.75, 0.95]
    ladder = group("Ladder", [3.5, 0, -3.2], [
        mesh("RailL", "torus", [0.85, 0.86, 0.92], [-0.3, 0.9, 0], [0.5, 1.2, 0.5], [90, 0, 0]),
        mesh("RailR", "torus", [0.85, 0.86, 0.92], [0.3, 0.9, 0], [0.5, 1.2, 0.5], [90, 0, 0]),
    ])
    board = group("DivingBoard", [0, 0, 5.0], [
        mesh("Stand", "roundedbox", WHITE, [0, 0.6, 0.6], [0.9, 1.2, 0.9]),
        mesh("Board", "roundedbox", [0.35, 0.55, 0.95], [0, 1.25, -0.6], [0.8, 0.12, 3.0]),
    ])
    umbrella = group("Umbrella", [-5.6, 0, -4.2], [
        mesh("Pole", "cylinder", WHITE, [0, 1.3, 0], [0.1, 1.3, 0.1]),
        mesh("Top", "ball", [1.0, 0.5, 0.5], [0, 2.6, 0], [2.6, 0.6, 2.6]),
        mesh("Tip", "ball", WHITE, [0, 2.95, 0], [0.25, 0.25, 0.25]),
    ])
    chair = group("Lounger", [-5.6, 0, -1.5], [
        mesh("Bed", "roundedbox", [1.0, 0.9, 0.55], [0, 0.35, 0], [1.0, 0.15, 2.2]),
        mesh("Back", "roundedbox", [1.0, 0.9, 0.55], [0, 0.65, 1.0], [1.0, 0.15, 0.9], [-45, 0, 0]),
    ])
    ring = mesh("Float", "torus", [1.0, 0.55, 0.35], [1.5, 0.55, 1.0], [1.4, 1.6, 1.4])
    return [
        solid("Rim", "roundedbox", WHITE, [0, 0.25, 1.0], [11, 0.5, 8]),
        mesh("Water", "cube", water, [0, 0.51, 1.0], [10, 0.04, 7]),
        mesh("Lane", "cube", [0.95, 0.98, 1.0], [0, 0.54, 1.0], [0.12, 0.02, 6.6]),
        ring, ladder, board, umbrella, chair,
        mesh("Deck", "cube", [0.93, 0.9, 0.82], [0, 0.015, 0.5], [13, 0.03, 11.5]),
    ]


def boxing_ring():
    posts = []
    ropes = []
    corners = [(-4, -4, [0.95, 0.3, 0.3]), (4, -4, [0.3, 0.45, 0.95]), (4, 4, [0.95, 0.3, 0.3]), (-4, 4, [0.3, 0.45, 0.95])]
    for i, (x, z, c) in enumerate(corners):
        posts.append(mesh("Post%d" % i, "cylinder", c, [x, 2.0, z + 1], [0.35, 1.0, 0.35]))
    for h, c in [(1.6, WHITE), (2.1, [0.95, 0.35, 0.4]), (2.6, WHITE)]:
        ropes.append(mesh("RopeN%.0f" % (h * 10), "cube", c, [0, h, 5], [8, 0.08, 0.08]))
        ropes.append(mesh("RopeS%.0f" % (h * 10), "cube", c, [0, h, -3], [8, 0.08, 0.08]))
        ropes.append(mesh("RopeE%.0f" % (h * 10), "cube", c, [4, h, 1], [0.08, 0.08, 8]))
        ropes.append(mesh("RopeW%.0f" % (h * 10), "cube", c, [-4, h, 1], [0.08, 0.08, 8]))
    stool = group("Stool", [5.4, 0, -3.6], [
        mesh("Seat", "cylinder", [0.95, 0.3, 0.3], [0, 0.6, 0], [0.7, 0.08, 0.7]),
        mesh("Leg", "cylinder", DARK, [0, 0.3, 0], [0.12, 0.3, 0.12]),
    ])
    glove = mesh("Glove", "ball", [0.95, 0.3, 0.3], [-5.2, 0.45, -3.8], [0.8, 0.7, 1.0])
    return [solid("Platform", "roundedbox", [0.3, 0.4, 0.75], [0, 0.5, 1], [9, 1.0, 9]),
            mesh("Mat", "cube", [0.96, 0.95, 0.9], [0, 1.01, 1], [8.4, 0.02, 8.4]),
            mesh("Logo", "disc", [0.95, 0.4, 0.4], [0, 1.03, 1], [3, 1, 3])] + posts + ropes + [stool, glove]


def stadium():
    stands = []
    tiers = [[0.95, 0.55, 0.5], [1.0, 0.78, 0.45], [0.6, 0.75, 0.95]]
    for t, c in enumerate(tiers):
        h = 0.6 + 0.7 * t
        stands.append(solid("StandN%d" % t, "roundedbox", c, [0, h / 2, 6.2 + 0.9 * t], [14 + 1.8 * t, h, 1.2]))
        stands.append(solid("StandW%d" % t, "roundedbox", c, [-7.2 - 0.9 * t, h / 2, 1.5], [1.2, h, 8.5 + 1.8 * t]))
        stands.append(solid("StandE%d" % t, "roundedbox", c, [7.2 + 0.9 * t, h / 2, 1.5], [1.2, h, 8.5 + 1.8 * t]))
    lights = []
    for i, (x, z) in enumerate([(-8.5, 8.0), (8.5, 8.0)]):
        lights.append(group("Floodlight%d" % i, [x, 0, z], [
            mesh("Mast", "cylinder", [0.85, 0.86, 0.92], [0, 3.5, 0], [0.3, 3.5, 0.3]),
            mesh("Lamps", "roundedbox", [1.0, 0.96, 0.75], [0, 7.3, 0], [2.0, 1.0, 0.4], [20, 0, 0]),
        ]))
    pitch = [mesh("Pitch", "cube", [0.45, 0.8, 0.4], [0, 0.02, 1.5], [12, 0.04, 9]),
             mesh("Stripes", "checker", [0.5, 0.86, 0.45], [0, 0.045, 1.5], [1.2, 1, 0.9]),
             mesh("Halfway", "cube", WHITE, [0, 0.05, 1.5], [0.12, 0.02, 8.6]),
             mesh("Circle", "torus", WHITE, [0, 0.05, 1.5], [3.0, 0.08, 3.0]),
             mesh("GoalW", "roundedbox", WHITE, [-5.8, 0.9, 1.5], [0.2, 1.8, 3.0]),
             mesh("GoalE", "roundedbox", WHITE, [5.8, 0.9, 1.5], [0.2, 1.8, 3.0])]
    ball = mesh("Ball", "ball", WHITE, [1.2, 0.3, 0.2], [0.55, 0.55, 0.55])
    flags = [mesh("Flag%d" % i, "roundedbox", c, [-6 + 4 * i, 3.6, 8.4], [1.2, 0.7, 0.08])
             for i, c in enumerate([[0.95, 0.35, 0.35], [0.3, 0.5, 1.0], [1.0, 0.85, 0.3], [0.45, 0.8, 0.45]])]
    return pitch + stands + lights + [ball] + flags


def diner():
    awning = [mesh("Stripe%d" % i, "roundedbox", [0.95, 0.35, 0.35] if i % 2 == 0 else WHITE,
                   [-4.5 + i, 3.1, -4.1], [1.0, 0.15, 1.4], [-20, 0, 0]) for i in range(10)]
    windows = [mesh("Window%d" % i, "roundedbox", GLASS, [x, 1.7, -3.55], [1.8, 1.3, 0.1]) for i, x in enumerate([-3.0, 3.0])]
    burger = group("Burger", [0, 4.6, 0], [
        mesh("BunLow", "ball", [0.95, 0.7, 0.4], [0, 0.0, 0], [3.0, 0.7, 3.0]),
        mesh("Patty", "ball", [0.55, 0.32, 0.22], [0, 0.45, 0], [3.1, 0.5, 3.1]),
        mesh("Cheese", "roundedbox", [1.0, 0.85, 0.3], [0, 0.7, 0], [2.7, 0.12, 2.7], [0, 45, 0]),
        mesh("Lettuce", "ball", [0.5, 0.85, 0.4], [0, 0.85, 0], [3.2, 0.25, 3.2]),
        mesh("BunTop", "ball", [0.97, 0.72, 0.42], [0, 1.35, 0], [3.0, 1.3, 3.0]),
        mesh("Seed1", "ball", [1.0, 0.97, 0.88], [0.5, 1.95, -0.6], [0.3, 0.15, 0.2]),
        mesh("Seed2", "ball", [1.0, 0.97, 0.88], [-0.6, 1.9, -0.4], [0.3, 0.15, 0.2]),
        mesh("Seed3", "ball", [1.0, 0.97, 0.88], [0.0, 2.0, 0.5], [0.3, 0.15, 0.2]),
    ])
    return [solid("Building", "roundedbox", [0.6, 0.88, 0.8], [0, 2.0, 0], [10, 4.0, 7]),
            mesh("Roof", "roundedbox", [0.95, 0.95, 0.9], [0, 4.1, 0], [10.4, 0.3, 7.4]),
            mesh("Door", "roundedbox", [0.95, 0.55, 0.45], [0, 1.1, -3.55], [1.5, 2.2, 0.12]),
            mesh("Cup", "cylinder", WHITE, [4.2, 4.7, 2.2], [0.8, 0.5, 0.8]),
            mesh("Coffee", "disc", [0.55, 0.35, 0.25], [4.2, 5.21, 2.2], [1.4, 1, 1.4]),
            mesh("Handle", "torus", WHITE, [5.05, 4.7, 2.2], [0.7, 0.7, 0.7], [90, 0, 0]),
            burger] + awning + windows


def basketball_court():
    orange = [1.0, 0.55, 0.25]
    hoops = []
    for i, z in enumerate([-4.2, 6.2]):
        face = 1 if i == 0 else -1
        hoops.append(group("Hoop%d" % i, [0, 0, z], [
            mesh("Pole", "cylinder", [0.85, 0.86, 0.92], [0, 1.6, -0.6 * face], [0.2, 1.6, 0.2]),
            mesh("Board", "roundedbox", WHITE, [0, 3.4, -0.4 * face], [2.0, 1.3, 0.12]),
            mesh("Square", "cube", orange, [0, 3.3, -0.33 * face], [0.7, 0.5, 0.02]),
            mesh("Rim", "torus", orange, [0, 2.9, 0.2 * face], [0.9, 0.5, 0.9]),
        ]))
    return [
        mesh("Court", "cube", [0.95, 0.72, 0.5], [0, 0.02, 1], [9, 0.04, 12.5]),
        mesh("Border", "cube", [0.4, 0.6, 0.9], [0, 0.015, 1], [10.5, 0.03, 14]),
        mesh("MidLine", "cube", WHITE, [0, 0.045, 1], [8.6, 0.02, 0.12]),
        mesh("MidCircle", "torus", WHITE, [0, 0.045, 1], [3.0, 0.08, 3.0]),
        mesh("KeyS", "cube", [0.95, 0.55, 0.4], [0, 0.043, -2.8], [3, 0.02, 3.5]),
        mesh("KeyN", "cube", [0.95, 0.55, 0.4], [0, 0.043, 4.8], [3, 0.02, 3.5]),
        mesh("Ball", "ball", orange, [-1.6, 0.35, 0.2], [0.65, 0.65, 0.65]),
        mesh("BallSeam", "torus", DARK, [-1.6, 0.35, 0.2], [0.68, 0.5, 0.68], [90, 0, 0]),
    ] + hoops


def tower():
    body = [0.72, 0.6, 0.92]
    windows = []
    for floor in range(5):
        y = 2.4 + floor * 2.2
        windows.append(mesh("WinS%d" % floor, "roundedbox", GLASS, [0, y, -2.55], [5.6, 1.1, 0.1]))
        windows.append(mesh("WinW%d" % floor, "roundedbox", GLASS, [-3.55, y, 1], [0.1, 1.1, 5.6]))
        windows.append(mesh("WinE%d" % floor, "roundedbox", GLASS, [3.55, y, 1], [0.1, 1.1, 5.6]))
    roof = [
        mesh("Parapet", "roundedbox", [0.95, 0.4, 0.45], [0, 13.3, 1], [7.6, 0.6, 7.6]),
        mesh("RoofTop", "cube", [0.9, 0.88, 0.86], [0, 13.35, 1], [6.8, 0.6, 6.8]),
        mesh("Helipad", "disc", [1.0, 0.85, 0.3], [0, 13.7, 1], [4.0, 1, 4.0]),
        mesh("HBarL", "cube", WHITE, [-0.5, 13.72, 1], [0.25, 0.02, 1.6]),
        mesh("HBarR", "cube", WHITE, [0.5, 13.72, 1], [0.25, 0.02, 1.6]),
        mesh("HBarMid", "cube", WHITE, [0, 13.72, 1], [1.0, 0.02, 0.25]),
        mesh("Tank", "cylinder", [0.75, 0.55, 0.45], [2.4, 15.0, 3.4], [1.4, 1.0, 1.4]),
        mesh("TankLid", "ball", [0.95, 0.4, 0.45], [2.4, 16.0, 3.4], [1.6, 0.6, 1.6]),
        mesh("Antenna", "cylinder", [0.85, 0.86, 0.92], [-2.5, 15.5, 3.5], [0.12, 2.0, 0.12]),
        mesh("AntennaTip", "ball", [1.0, 0.4, 0.4], [-2.5, 17.6, 3.5], [0.45, 0.45, 0.45]),
    ]
    return [solid("Tower", "roundedbox", body, [0, 6.5, 1], [7, 13, 7]),
            mesh("Entrance", "roundedbox", [0.95, 0.95, 0.9], [0, 1.3, -3.7], [3.0, 2.6, 0.5]),
            mesh("Canopy", "roundedbox", [0.95, 0.4, 0.45], [0, 2.8, -4.3], [3.6, 0.2, 1.4])] + windows + roof


LANDMARKS = [("ParkingLot", parking_lot), ("Pool", swimming_pool), ("BoxingRing", boxing_ring),
             ("Stadium", stadium), ("Diner", diner), ("Court", basketball_court), ("Tower", tower)]


# ------------------------------------------------------------------------------- people

def portal_location(i):
    """The portal's own location once its fight scene exists; Parking's until then."""
    return i if has_scene(LOCATIONS[i]) else 0


def portal(i):
    enemy, pose = PORTALS[i]
    name = enemy + LOCATIONS[i]
    deg = angle_of(i)
    smile = group("Smile", [0, 2.35, 0], [
        mesh("Face", "ball", [1.0, 0.85, 0.3], [0, 0, 0], [0.62, 0.62, 0.3]),
        mesh("EyeL", "ball", [0.13, 0.11, 0.18], [-0.12, 0.08, 0.14], [0.09, 0.12, 0.05]),
        mesh("EyeR", "ball", [0.13, 0.11, 0.18], [0.12, 0.08, 0.14], [0.09, 0.12, 0.05]),
        # The smile: five dots on an upward curve.
        *[mesh("Mouth%d" % k, "ball", [0.13, 0.11, 0.18],
               [round(0.16 * math.sin(math.radians(a)), 3), round(-0.04 - 0.1 * math.cos(math.radians(a)), 3), 0.15],
               [0.06, 0.06, 0.04]) for k, a in enumerate((-60, -30, 0, 30, 60))],
        mesh("CheekL", "ball", [1.0, 0.62, 0.62], [-0.2, -0.04, 0.12], [0.1, 0.07, 0.04]),
        mesh("CheekR", "ball", [1.0, 0.62, 0.62], [0.2, -0.04, 0.12], [0.1, 0.07, 0.04]),
    ])
    smile["active"] = False
    return {
        "prefab": "EnemiesVisual/" + enemy,
        "name": name,
        "position": polar(R_PORTAL, deg),
        "rotation": [0, deg + 180, 0],
        "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [2.2, 2.4, 2.2], "center": [0, 1.2, 0]},
            {"type": "Teleport", "pillow": "Portals/%s/Body/ArmR/Hand/IdlePillow" % name,
             "smile": "Portals/%s/Smile" % name, "zoom": "Player/CityCamera", "state": pose,
             "location": portal_location(i), "isQuest": True},
        ],
        "children": [smile, mesh("Mat", "disc", THEME[i], [0, 0.03, 0], [2.6, 1, 2.6])],
        "overrides": {
            "": {"components": {"Animator": {"controller": "PortalFigure"}}},
            "Body/ArmR/Hand/IdlePillow": {"active": False},
        },
    }


TOWNSFOLK = [
    # template, start, colours (cap/torso, legs), scale
    # (they wander 10 round their start: near the middle, their walks stay on the walkway)
    ("Enemy_01", [3.5, 0, 3.0], [1.0, 0.8, 0.55], [0.55, 0.5, 0.7], 0.8),
    ("Enemy_02", [-3.5, 0, -2.0], [0.7, 0.9, 0.95], [0.5, 0.55, 0.7], 0.75),
    ("Enemy_03", [1.0, 0, -4.0], [1.0, 0.75, 0.85], [0.45, 0.45, 0.6], 0.85),
]


def coloured_parts(enemy):
    """(path, rgb) of every mesh of an enemy's figure template, with the template's base and
    its overrides resolved."""
    def load(resource):
        with open(os.path.join(ROOT, "resources", resource + ".json")) as f:
            return json.load(f)["root"]

    def walk(o, path, out):
        for c in o.get("components", []):
            if c["type"] == "MeshRenderer" and "sharedMaterials" in c:
                out[path] = c["sharedMaterials"][0]["color"][:3]
        for ch in o.get("children", []):
            walk(ch, ch["name"] if not path else path + "/" + ch["name"], out)

    def resolve(o):
        out = {}
        if "prefab" in o:
            out.update(resolve(load(o["prefab"])))
        walk(o, "", out)
        for target, changes in o.get("overrides", {}).items():
            mr = changes.get("components", {}).get("MeshRenderer", {})
            if "sharedMaterials" in mr:
                out[target] = mr["sharedMaterials"][0]["color"][:3]
            for ch in changes.get("children", []):
                walk(ch, (target + "/" if target else "") + ch["name"], out)
        return out

    return sorted(resolve(load("EnemiesVisual/" + enemy)).items())


def team_colours(enemy):
    """The team colour (the cap's) and the shoe colour of an enemy's figure."""
    parts = dict(coloured_parts(enemy))
    return parts["Body/Skin/Cap"], parts["Body/Skin/LegL/Shoe"]


def townsperson(i, look):
    enemy, p, top, legs, s = look
    over = {"": {"scale": [s, s, s], "components": {"Animator": {"controller": "Townsfolk"}}},
            "Body/ArmR/Hand/IdlePillow": {"active": False}}
    # Every part in the enemy's team colour takes the townsperson's colours instead (the
    # legs their own), and the shoes a plain brown: nobody in the street wears a team's kit.
    team, shoe = team_colours(enemy)
    for part, c in coloured_parts(enemy):
        if c == team:
            over[part] = {"components": {"MeshRenderer": {"sharedMaterials": [{"color": col(legs if "/Leg" in part else top)}]}}}
        elif c == shoe:
            over[part] = {"components": {"MeshRenderer": {"sharedMaterials": [{"color": col([0.55, 0.4, 0.3])}]}}}
    return {
        "prefab": "EnemiesVisual/" + enemy,
        "name": "Townsperson%d" % i,
        "position": p,
        "components": [
            {"type": "NavMeshAgent", "speed": 1.6, "angularSpeed": 240, "acceleration": 6, "radius": 0.4},
            {"type": "CityMovement"},
        ],
        "overrides": over,
    }


# ------------------------------------------------------------------------------- ground

def ground():
    objs = [
        solid("Ground", "cube", GRASS, [0, -0.5, 0], [84, 1, 84]),
        # The townsfolk's navigation floor: the plaza and the lawn round it, at height 0.
        {"name": "Walkway", "position": [0, -0.5, 0], "layer": "City", "components": [
            {"type": "BoxCollider", "size": [WALKWAY, 1, WALKWAY], "navigationStatic": True}]},
        mesh("RingRoad", "disc", ASPHALT, [0, 0.01, 0], [38, 1, 38]),
        mesh("RingKerb", "disc", KERB, [0, 0.015, 0], [27, 1, 27]),
        mesh("Lawn", "disc", GRASS2, [0, 0.02, 0], [26, 1, 26]),
        mesh("PlazaKerb", "disc", KERB, [0, 0.025, 0], [17.4, 1, 17.4]),
        mesh("Plaza", "disc", CREAM, [0, 0.03, 0], [17, 1, 17]),
        mesh("PlazaTiles", "checker", [0.88, 0.8, 0.68], [0, 0.034, 0], [1.7, 1, 1.7]),
    ]
    # Dashed centre line of the ring road.
    for k in range(10):
        a = k * 360.0 / 10
        p = polar(16.25, a)
        p[1] = 0.014
        objs.append(mesh("Dash%d" % k, "cube", WHITE, p, [0.18, 0.02, 2.4], [0, a + 90, 0]))
    # Paths from the plaza to each landmark across the lawn.
    for i in range(7):
        a = angle_of(i)
        p = polar(11.2, a)
        p[1] = 0.024
        objs.append(mesh("Path%d" % i, "cube", CREAM, p, [3.2, 0.02, 5.2], [0, a, 0]))
    # Fountain in the middle of the plaza.
    objs.append(group("Fountain", [0, 0, 0], [
        solid("Basin", "cylinder", [0.85, 0.88, 0.95], [0, 0.35, 0], [5.0, 0.35, 5.0], nav=True),
        mesh("Water", "disc", [0.45, 0.8, 0.98], [0, 0.72, 0], [4.4, 1, 4.4]),
        mesh("Column", "cylinder", [0.9, 0.92, 0.98], [0, 1.3, 0], [0.6, 0.9, 0.6]),
        mesh("Bowl", "ball", [0.85, 0.88, 0.95], [0, 2.2, 0], [2.0, 0.5, 2.0]),
        mesh("Spout", "ball", [0.55, 0.85, 1.0], [0, 2.7, 0], [0.7, 1.0, 0.7]),
    ]))
    # Hedges round the edge of the town.
    hedge = [0.45, 0.72, 0.42]
    objs += [solid("HedgeN", "roundedbox", hedge, [0, 0.8, 41.5], [84, 1.6, 1.4]),
             solid("HedgeS", "roundedbox", hedge, [0, 0.8, -41.5], [84, 1.6, 1.4]),
             solid("HedgeE", "roundedbox", hedge, [41.5, 0.8, 0], [1.4, 1.6, 84]),
             solid("HedgeW", "roundedbox", hedge, [-41.5, 0.8, 0], [1.4, 1.6, 84])]
    return objs


def scenery():
    objs = []
    # Trees between the lots, on a circle outside the ring road, and a few inside it.
    k = 0
    for i in range(7):
        a = angle_of(i) + 180.0 / 7
        p = polar(24.0 if i % 2 == 0 else 35.0, a)
        objs.append(tree("Tree%d" % k, p, 1.0 if i % 2 == 0 else 1.25))
        k += 1
    for i in (0, 2, 4, 5):
        objs.append(tree("Tree%d" % k, polar(11.8, angle_of(i) + 180.0 / 7), 0.8))
        k += 1
    for c in [(-36, -36), (36, -36), (-36, 36), (36, 36)]:
        objs.append(tree("Tree%d" % k, [c[0], 0, c[1]], 1.3))
        k += 1
    # Lamps round the plaza, benches facing the fountain.
    for i in (1, 3, 6):
        objs.append(lamp("Lamp%d" % i, polar(12.2, angle_of(i) + 180.0 / 7)))
    for j, i in enumerate((1, 3, 5)):
        a = angle_of(i) + 180.0 / 7
        objs.append(bench("Bench%d" % j, polar(6.0, a), a))
    # Cars parked by the ring road, between the lots.
    colours = [[0.6, 0.9, 0.82], [1.0, 0.78, 0.62], [0.78, 0.7, 0.95], [0.62, 0.82, 1.0], [1.0, 0.93, 0.6]]
    for j in range(3):
        a = angle_of(2 * j + 1) + 180.0 / 7 + 8
        p = polar(21.3, a)
        objs.append(car("Parked%d" % j, p, a + 90, colours[j]))
    return objs


# ------------------------------------------------------------------------------- screen

def rect(amin, amax, extra=None):
    r = {"type": "RectTransform", "anchorMin": amin, "anchorMax": amax, "sizeDelta": [0, 0]}
    if extra:
        r.update(extra)
    return r


def image(color, sprite=None, touches=False, enabled=True):
    i = {"type": "Image", "color": col(color) if len(color) == 3 else color, "raycastTarget": touches}
    if sprite:
        i["sprite"] = sprite
        i["preserveAspect"] = True
    if not enabled:
        i["enabled"] = False
    return i


def text(t, size, color=WHITE):
    return {"type": "Text", "text": t, "fontSize": size, "color": col(color), "alignment": "MiddleCenter",
            "raycastTarget": False}


def screen():
    slots = []
    n = 7
    for i in range(n):
        x0 = 0.035 + i * 0.137
        slots.append({"name": "Slot%d" % i, "components": [
            rect([x0, 0.08], [x0 + 0.11, 0.92]),
            image([1, 1, 1, 0.45], "button_round"),
            {"type": "Animation", "clip": "city/SlotPulse", "playAutomatically": False},
        ], "children": [
            {"name": "Picture", "components": [
                rect([0.08, 0.08], [0.92, 0.92]),
                image(THEME[i], "button_round", enabled=False),
                {"type": "Animation", "clip": "city/Completed", "playAutomatically": False},
            ], "children": [
                {"name": "Tick", "components": [rect([0.15, 0.15], [0.85, 0.85]), image(WHITE, "ui/Sparkle", enabled=False)]},
            ]},
        ]})
    top = {"name": "TopBar", "components": [rect([0, 0.925], [1, 0.995])], "children": [
        {"name": "CoinPill", "components": [rect([0.6, 0.1], [0.97, 0.9]), image([0.22, 0.16, 0.3, 0.55])]},
        {"name": "CoinIcon", "components": [rect([0.61, 0.12], [0.7, 0.88]), image(WHITE, "coin")]},
        {"name": "Coins", "components": [rect([0.7, 0], [0.95, 1]), text("0", 60, [1, 0.88, 0.4])]},
        {"name": "MenuButton", "components": [
            rect([0.03, 0.08], [0.27, 0.92]), image([1.0, 0.6, 0.25], touches=True),
            {"type": "Button", "onClick": [{"target": "CityCanvas", "component": "CityScreen", "method": "Menu_Click"}]},
        ], "children": [{"name": "Label", "components": [rect([0, 0], [1, 1]), text("MENU", 52)]}]},
    ]}
    level = {"name": "LevelRibbon", "components": [rect([0.2, 0.855], [0.8, 0.92]), image([1.0, 0.6, 0.25], "ui/Banner")],
             "children": [{"name": "Level", "components": [rect([0, 0], [1, 1]), text("Level 1", 64)]}]}
    row = {"name": "Completion", "components": [rect([0.03, 0.015], [0.97, 0.085]), image([0.22, 0.16, 0.3, 0.35])],
           "children": slots}
    return {"name": "CityCanvas", "components": [
        {"type": "Canvas", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
         "matchWidthOrHeight": 0.5, "sortingOrder": 1},
        {"type": "RectTransform"},
        {"type": "CityScreen", "coinsText": "CityCanvas/TopBar/Coins", "levelText": "CityCanvas/LevelRibbon/Level"},
    ], "children": [top, level, row]}


# ------------------------------------------------------------------------------- walker

def strip_layers(o):
    o.pop("layer", None)
    for c in o.get("children", []):
        strip_layers(c)


def walker_template():
    with open(os.path.join(ROOT, "resources", "Player.json")) as f:
        player = json.load(f)["root"]
    body = copy.deepcopy(next(c for c in player["children"] if c["name"] == "Body"))
    # The pillow hand stays, with its idle pillow only (the fight's hit volumes go).
    hand = None
    for c in body["children"]:
        if c["name"] == "ArmR":
            for h in c["children"]:
                if h["name"] == "Hand":
                    hand = h
    if hand:
        hand["children"] = [p for p in hand.get("children", []) if p["name"] == "IdlePillow"]
        for p in hand["children"]:
            p["components"] = [x for x in p.get("components", []) if x["type"] == "MeshRenderer"]
            p.pop("tag", None)
            p["children"] = [q for q in p.get("children", []) if any(x["type"] == "MeshRenderer" for x in q.get("components", []))]
    mover = next(c for c in player["components"] if c["type"] == "CharacterController")
    root = {
        "name": "Player", "tag": "Player", "layer": "PlayerCollider",
        "components": [
            mover,
            {"type": "CapsuleCollider", "isTrigger": True, "radius": 0.5, "height": 1.9, "center": [0, 0.95, 0]},
            {"type": "Animator", "controller": "Player"},
            {"type": "PlayerMovement", "speedMove": 6.5},
            {"type": "BlobShadow", "radius": 0.55, "opacity": 0.4},
        ],
        "children": [
            body,
            {"name": "CityCamera", "tag": "MainCamera", "position": [1.8, 6.4, -8.2], "rotation": [23, -7, 0],
             "components": [
                 {"type": "Camera", "fieldOfView": 52, "nearClipPlane": 0.3, "farClipPlane": 200,
                  "backgroundColor": [0.56, 0.8, 0.98, 1]},
                 {"type": "AudioListener"},
                 {"type": "CameraZoom"},
             ]},
        ],
    }
    return {"root": root}


# -------------------------------------------------------------------------------- scene

def city():
    objs = [{"name": "Light", "position": [0, 20, -10], "rotation": [50, 30, 0],
             "components": [{"type": "Light", "lightType": "Directional", "intensity": 0.85,
                             "color": [1.0, 0.94, 0.82, 1]}]}]
    objs.append({"name": "Town", "children": ground() + scenery()})
    lots = []
    for i, (name, build) in enumerate(LANDMARKS):
        deg = angle_of(i)
        TEMPLATES[name] = group(name, [0, 0, 0], build())
        lots.append(instance(name, name, polar(R_LANDMARK, deg), deg))
    objs.append({"name": "Landmarks", "children": lots})
    objs.append({"name": "Portals", "children": [portal(i) for i in range(7)]})

    markers = []
    for j, loc in enumerate(LOCATIONS):
        i = PORTAL_OF[j]
        deg = angle_of(i)
        markers.append(group(loc, polar(R_PORTAL, deg), [
            mesh("Beacon", "torus", [1.0, 0.85, 0.3], [0, 0.06, 0], [3.4, 0.4, 3.4]),
            {"name": "Star", "position": [0, 4.2, 0], "components": [
                {"type": "MeshRenderer", "mesh": "roundedbox", "sharedMaterials": [{"color": col([1.0, 0.85, 0.3])}]},
                {"type": "Animation", "clip": "city/Bob"}], "scale": [0.55, 0.55, 0.55]},
        ]))
    objs.append({"name": "Markers", "children": markers})

    positions, angles = [], []
    for j in range(len(LOCATIONS)):
        deg = angle_of(PORTAL_OF[j])
        p = polar(R_START, deg)
        p[1] = 0.05
        positions.append(p)
        angles.append([0, round(deg % 360.0, 3), 0])

    zones = ["Markers/" + loc for loc in LOCATIONS]
    smiles = ["CityCanvas/Completion/Slot%d/Picture" % PORTAL_OF[j] for j in range(len(LOCATIONS))]
    objs.append({
        "prefab": "City/Walker", "name": "Player", "position": positions[0], "rotation": angles[0],
        "components": [{"type": "CityStartPos", "positions": positions, "angles": angles}],
        "children": [{"name": "Arrow", "position": [0, 0.08, 0], "components": [
            {"type": "Hint", "zones": zones, "smiles": smiles, "renderer": "Player/Arrow/Pointer", "border": 5.0}],
            "children": [mesh("Pointer", "CityArrow", [1.0, 0.6, 0.2], [0, 0.02, 3.3], [1, 1, 1])]}],
        "overrides": {"": {"components": {"PlayerMovement": {"joystick": "JoystickCanvas/Stick"}}}},
    })
    objs.append({"name": "Townsfolk", "children": [townsperson(i, s) for i, s in enumerate(TOWNSFOLK)]})
    objs.append({"prefab": "Fight/JoystickCanvas", "name": "JoystickCanvas"})
    objs.append(screen())
    return {"objects": objs}


# ------------------------------------------------------------------------------- intros

# The caption of each location's intro.
TITLES = ["PARKING LOT", "SWIMMING POOL", "BOXING RING", "STADIUM", "DINER", "BASKETBALL COURT", "ROOFTOP"]


def has_scene(name):
    return os.path.exists(os.path.join(ROOT, "scenes", name + ".json"))


def arena_of(i):
    """The arena template of location i; Parking's while the location has none yet."""
    own = "Arenas/" + LOCATIONS[i]
    return own if os.path.exists(os.path.join(ROOT, "resources", own + ".json")) else "Arenas/Parking"


def intro(i):
    """"<Location>Visual": the location's arena seen by a camera that hangs on a pivot and
    swings round it (from yaw 240 down to the fight camera's view along +z), while the fight
    loads behind it."""
    camera = {"name": "IntroCamera", "tag": "MainCamera", "components": [
        {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 200,
         "backgroundColor": [0.56, 0.8, 0.98, 1]},
        {"type": "AudioListener"},
        {"type": "CameraController", "isManualUpdate": True, "target": "Pivot", "rotateType": "ToPlusZ",
         "startOffset": [0, 15, -19], "startRotate": [36, 0, 0]},
    ]}
    caption = {"name": "IntroCanvas", "components": [
        {"type": "Canvas", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
         "matchWidthOrHeight": 0.5, "sortingOrder": 1},
        {"type": "RectTransform"},
    ], "children": [
        {"name": "Ribbon", "components": [rect([0.06, 0.8], [0.94, 0.9]), image(THEME[i], "ui/Banner"),
                                          {"type": "Animation", "clip": "ui/CaptionScale", "playAutomatically": True}],
         "children": [{"name": "Title", "components": [rect([0, 0], [1, 1]), text(TITLES[i], 76)]}]},
        {"name": "ReadyPill", "components": [rect([0.16, 0.11], [0.84, 0.19]), image([0.22, 0.16, 0.3, 0.55])],
         "children": [{"name": "Ready", "components": [rect([0, 0], [1, 1]), text("GET READY!", 84, [1.0, 0.88, 0.4]),
                                                       {"type": "Animation", "clip": "ui/LabelPulse",
                                                        "playAutomatically": True}]}]},
    ]}
    return {"objects": [
        {"name": "Light", "position": [0, 8, -4], "rotation": [50, 30, 0],
         "components": [{"type": "Light", "lightType": "Directional", "intensity": 0.8, "color": [1.0, 0.94, 0.82, 1]}]},
        {"prefab": arena_of(i), "name": "Arena"},
        # The location's enemy (the one its portal names) waits where the fight's first bot
        # stands, facing the player's start.
        {"prefab": "EnemiesVisual/" + PORTALS[i][0], "name": "Enemy", "position": [0, 0, 7], "rotation": [0, 180, 0],
         "overrides": {"": {"components": {"Animator": {"controller": "PortalFigure"}}}}},
        {"name": "Pivot", "rotation": [0, 240, 0], "children": [camera]},
        {"name": "Director", "components": [
            {"type": "VisualCameraRotation", "player": "Pivot", "minLocalY": 0, "maxLocalY": 250}]},
        caption,
    ]}


# ------------------------------------------------------------------------------- arrow

def arrow_mesh():
    """The hint's arrow at the walker's feet: a flat arrow 0.12 thick pointing along +z (a
    shaft and a wide head), top and sides with their own normals, wound clockwise seen from
    outside as the renderer culls."""
    h = 0.12
    outline = [(-0.28, -0.7), (-0.28, 0.15), (-0.75, 0.15), (0.0, 1.15), (0.75, 0.15), (0.28, 0.15), (0.28, -0.7)]
    verts, normals, tris = [], [], []

    def sub(a, b):
        return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]

    def cross(a, b):
        return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]

    def tri(a, b, c, n):
        if sum(x * y for x, y in zip(cross(sub(b, a), sub(c, a)), n)) < 0:
            b, c = c, b
        k = len(verts)
        verts.extend([a, b, c])
        normals.extend([n, n, n])
        tris.extend([k, k + 1, k + 2])

    top = [[x, h, z] for x, z in outline]
    up = [0, 1, 0]
    tri(top[0], top[1], top[5], up)   # the shaft
    tri(top[0], top[5], top[6], up)
    tri(top[2], top[3], top[4], up)   # the head
    for i in range(len(outline)):
        (x0, z0), (x1, z1) = outline[i], outline[(i + 1) % len(outline)]
        length = math.hypot(x1 - x0, z1 - z0)
        n = [round((z1 - z0) / length, 4), 0, round(-(x1 - x0) / length, 4)]
        mid = [(x0 + x1) / 2, (z0 + z1) / 2]
        if n[0] * mid[0] + n[2] * (mid[1] - 0.2) < 0:  # outward, away from the arrow's middle
            n = [-n[0], 0, -n[2]]
        a, b, c, d = [x0, 0, z0], [x1, 0, z1], [x1, h, z1], [x0, h, z0]
        tri(a, b, c, n)
        tri(a, c, d, n)
    return {"vertices": [[round(v, 4) for v in p] for p in verts], "normals": normals, "triangles": tris}


def write(path, doc, compact=False):
    with open(path, "w") as f:
        if compact:
            # One object a line: readable in a diff, and a quarter of the indented size to parse.
            f.write(to_lines(doc))
        else:
            json.dump(doc, f, indent=1)
        f.write("\n")


def to_lines(doc):
    """A scene as {"objects": [ ... ]} with each top-level object's children one a line."""
    out = ['{"objects": [']
    objs = doc["objects"]
    for k, o in enumerate(objs):
        sep = "," if k + 1 < len(objs) else ""
        kids = o.get("children")
        if kids and "prefab" not in o:
            head = {key: v for key, v in o.items() if key != "children"}
            text = json.dumps(head, separators=(",", ":"))[:-1] + ',"children":[\n'
            text += ",\n".join(" " + json.dumps(c, separators=(",", ":")) for c in kids)
            out.append(text + "\n]}" + sep)
        else:
            out.append(json.dumps(o, separators=(",", ":")) + sep)
    out.append("]}")
    return "\n".join(out)


def main():
    os.makedirs(os.path.join(ROOT, "resources", "City"), exist_ok=True)
    os.makedirs(os.path.join(ROOT, "meshes"), exist_ok=True)
    write(os.path.join(ROOT, "meshes", "CityArrow.json"), arrow_mesh(), compact=False)
    write(os.path.join(ROOT, "resources", "City", "Walker.json"), walker_template())
    scene = city()
    for name, root in TEMPLATES.items():
        write(os.path.join(ROOT, "resources", "City", name + ".json"), {"root": root})
    write(os.path.join(ROOT, "scenes", "City.json"), scene, compact=True)
    for i in range(7):
        write(os.path.join(ROOT, "scenes", LOCATIONS[i] + "Visual.json"), intro(i))


if __name__ == "__main__":
    main()
