#!/usr/bin/env python3
"""Builds the look of the fighters in assets/resources/ from a few numbers per team.

Rewrites only the visual parts of each template: the figure under Body/Skin, the right
arm's sleeve and mitt under Body/ArmR, the meshes, turn and size of the pillow visuals and a
BlobShadow on the root. Fight components, colliders, tags, layers and every other value are
left as they are. Run it from anywhere after changing a team below; STYLE.md explains the
choices.

    python3 scripts/dress_fighters.py
"""
import json
import math
import re
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "resources")

SKIN = [1.0, 0.86, 0.74, 1]
EYE = [0.13, 0.11, 0.18, 1]
SHINE = [1, 1, 1, 1]
BLUSH = [1.0, 0.62, 0.62, 1]

# Team colours: body and cap, a darker shade for shoes, the pillow tint, and the extras
# that tell the bots apart by shape as well as by colour.
TEAMS = {
    "Player": {"body": [0.2, 0.5, 1.0, 1], "shoe": [0.1, 0.22, 0.55, 1], "pillow": [0.97, 0.97, 1.0, 1],
               "size": 1.0, "girth": 1.0, "extra": "tuft"},
    "Enemy_01": {"body": [0.95, 0.27, 0.27, 1], "shoe": [0.5, 0.12, 0.12, 1], "pillow": [1.0, 0.95, 0.93, 1],
                 "size": 1.0, "girth": 1.0, "extra": "ears"},
    "Enemy_02": {"body": [0.3, 0.8, 0.3, 1], "shoe": [0.12, 0.4, 0.15, 1], "pillow": [0.96, 1.0, 0.93, 1],
                 "size": 1.0, "girth": 1.18, "extra": "band"},
    "Enemy_03": {"body": [0.62, 0.36, 0.9, 1], "shoe": [0.3, 0.15, 0.45, 1], "pillow": [0.98, 0.95, 1.0, 1],
                 "size": 1.08, "girth": 0.95, "extra": "antenna"},
}

# Body/ArmR sits at (0.6, 1.3, 0) with its hand 0.45 below and 0.35 in front (fight values).
ARM_R = (0.6, 1.3, 0.0)
HAND_R = (0.0, -0.45, 0.35)


def part(name, mesh, color, position, scale, rotation=None, layer=None, children=None):
    o = {"name": name}
    if layer:
        o["layer"] = layer
    o["position"] = [round(v, 4) for v in position]
    if rotation:
        o["rotation"] = [round(v, 3) for v in rotation]
    o["scale"] = [round(v, 4) for v in scale]
    o["components"] = [{"type": "MeshRenderer", "mesh": mesh, "sharedMaterials": [{"color": color}]}]
    if children:
        o["children"] = children
    return o


def pivot(name, position, children, layer=None):
    o = {"name": name}
    if layer:
        o["layer"] = layer
    o["position"] = [round(v, 4) for v in position]
    o["children"] = children
    return o


def limb(name, mesh, color, a, b, thickness, layer):
    """A stub from point a to point b (its two cap centres 'thickness' apart less)."""
    d = [b[i] - a[i] for i in range(3)]
    length = math.sqrt(sum(v * v for v in d))
    mid = [(a[i] + b[i]) / 2 for i in range(3)]
    # Euler (x, y, 0) turns +y to (sin x sin y, cos x, sin x cos y).
    x = math.degrees(math.acos(max(-1.0, min(1.0, d[1] / length))))
    y = math.degrees(math.atan2(d[0], d[2])) if abs(d[0]) + abs(d[2]) > 1e-9 else 0.0
    # The stub is 2 tall: scaled to reach half a thickness past each end.
    sy = (length + thickness) / 2
    return part(name, mesh, color, mid, [thickness, sy, thickness], [x, y, 0], layer)


def on_head(head_c, head_r, x, y, inset):
    """The point of the head's front surface at (x, y) from its centre, pushed in by inset."""
    rx, ry, rz = head_r
    t = 1 - (x / rx) ** 2 - (y / ry) ** 2
    z = rz * math.sqrt(max(t, 0.0)) - inset
    return [head_c[0] + x, head_c[1] + y, head_c[2] + z]


def figure(team, layer):
    k = team["size"]
    g = team["girth"]
    body, shoe = team["body"], team["shoe"]
    head_c = [0, 1.32 * k, 0.02]
    head_r = (0.44 * k, 0.4 * k, 0.41 * k)
    head_children = []
    parts = []
    # Torso: a small soft pill.
    parts.append(part("Torso", "stub", body, [0, 0.62 * k, 0], [0.62 * g, 0.27 * k, 0.52 * g], layer=layer))
    # Head: big, nearly as wide as the body is tall. The fight looks at its renderer.
    head = part("Head", "sphere", SKIN, head_c, [2 * r for r in head_r], layer=layer)
    parts.append(head)
    # The cap covers the top of the head in the team colour: from above it is the team.
    parts.append(part("Cap", "sphere", body, [0, head_c[1] + 0.15 * k, head_c[2] - 0.03 * k],
                      [0.92 * k, 0.66 * k, 0.88 * k], layer=layer))
    for side in (-1, 1):
        eye = on_head(head_c, head_r, side * 0.15 * k, -0.04 * k, 0.03 * k)
        parts.append(part("Eye" + ("L" if side < 0 else "R"), "ball", EYE, eye, [0.1 * k, 0.15 * k, 0.08 * k],
                          layer=layer))
        shine = [eye[0] + 0.02 * k, eye[1] + 0.035 * k, eye[2] + 0.035 * k]
        parts.append(part("Shine" + ("L" if side < 0 else "R"), "ball", SHINE, shine, [0.04 * k] * 3, layer=layer))
        cheek = on_head(head_c, head_r, side * 0.27 * k, -0.13 * k, 0.02 * k)
        parts.append(part("Cheek" + ("L" if side < 0 else "R"), "ball", BLUSH, cheek, [0.1 * k, 0.06 * k, 0.04 * k],
                          layer=layer))
    extra = team["extra"]
    top = head_c[1] + head_r[1]
    if extra == "tuft":
        parts.append(part("Tuft", "ball", body, [0.05 * k, top + 0.04 * k, -0.02], [0.22 * k, 0.16 * k, 0.22 * k],
                          rotation=[0, 0, -20], layer=layer))
    elif extra == "ears":
        for side in (-1, 1):
            parts.append(part("Ear" + ("L" if side < 0 else "R"), "ball", body,
                              [side * 0.3 * k, top - 0.06 * k, 0], [0.2 * k, 0.2 * k, 0.12 * k], layer=layer))
    elif extra == "band":
        parts.append(part("Band", "torus", [1, 1, 1, 1], [0, head_c[1] + 0.1 * k, head_c[2]],
                          [0.93 * k, 0.5 * k, 0.87 * k], rotation=[-6, 0, 0], layer=layer))
    elif extra == "antenna":
        parts.append(part("Antenna", "cylinder", shoe, [0, top + 0.1 * k, 0], [0.04, 0.1 * k, 0.04], layer=layer))
        parts.append(part("AntennaTip", "ball", [1.0, 0.85, 0.2, 1], [0, top + 0.22 * k, 0], [0.13 * k] * 3,
                          layer=layer))
    # Left arm: a pivot at the shoulder so that the clips can swing it.
    shoulder = [-0.3 * g, 0.84 * k, 0]
    hand = [-0.2 * g, -0.28 * k, 0.08]
    parts.append(pivot("ArmL", shoulder, [
        limb("Sleeve", "stub", body, [0, 0, 0], hand, 0.17 * k, layer),
        part("Mitt", "ball", SKIN, hand, [0.17 * k] * 3, layer=layer),
    ], layer))
    # Legs: pivots at the hips, stubby legs and round shoes.
    for side in (-1, 1):
        hip = [side * 0.15 * g, 0.38 * k, 0]
        parts.append(pivot("Leg" + ("L" if side < 0 else "R"), hip, [
            part("Leg", "stub", body, [0, -0.17 * k, 0], [0.2 * k, 0.12 * k, 0.2 * k], layer=layer),
            part("Shoe", "ball", shoe, [0, -0.3 * k, 0.05], [0.24 * k, 0.16 * k, 0.32 * k], layer=layer),
        ], layer))
    return parts


def arm_r(team, layer):
    """The right sleeve and mitt, children of Body/ArmR (which the fight places)."""
    k = team["size"]
    g = team["girth"]
    shoulder = [0.3 * g - ARM_R[0], 0.84 * k - ARM_R[1], 0]
    return [
        limb("Sleeve", "stub", team["body"], shoulder, list(HAND_R), 0.17 * k, layer),
        part("Mitt", "ball", SKIN, list(HAND_R), [0.17 * k] * 3, layer=layer),
    ]


def dress_pillow(o, tint):
    """Pillow visuals: the cushion lies flat in its mesh, so it is turned on its side. The
    fight's pillow box is 0.2 x 0.3 x 0.45; the visual is drawn a little fuller than that
    (a cushion's seam and corners are thinner than its box) so that it reads as a pillow
    from the fight camera."""
    for c in o.get("components", []):
        if c.get("type") == "MeshRenderer" and c.get("mesh") in ("cube", "pillow"):
            c["mesh"] = "pillow"
            c["sharedMaterials"] = [{"color": tint}]
            o["rotation"] = [0, 0, 90]
            o["scale"] = [0.42, 0.24, 0.56]
    for ch in o.get("children", []):
        dress_pillow(ch, tint)


def find(o, name):
    for c in o.get("children", []):
        if c["name"] == name:
            return c
    raise KeyError(name)


def set_shadow(root, radius):
    comps = root.setdefault("components", [])
    comps[:] = [c for c in comps if c.get("type") != "BlobShadow"]
    comps.append({"type": "BlobShadow", "radius": radius, "opacity": 0.4})


def dress(path, key, fighting):
    full = os.path.join(ROOT, path)
    with open(full) as f:
        doc = json.load(f)
    team = TEAMS[key]
    root = doc["root"]
    layer = "Player" if key == "Player" else None
    body = find(root, "Body")
    skin = find(body, "Skin")
    skin["children"] = figure(team, layer)
    arm = find(body, "ArmR")
    arm["children"] = [c for c in arm["children"] if c["name"] not in ("Sleeve", "Mitt")] + arm_r(team, layer)
    dress_pillow(find(arm, "Hand"), team["pillow"])
    set_shadow(root, 0.55 * team["girth"] * team["size"])
    with open(full, "w") as f:
        f.write(to_text(doc) + "\n")


def to_text(doc):
    """JSON in the templates' layout: two-space indents, lists of numbers on one line."""
    text = json.dumps(doc, indent=2)
    return re.sub(r"\[\s*([-0-9.e,\s]+?)\s*\]", lambda m: "[" + ", ".join(v.strip() for v in m.group(1).split(",")) + "]", text)


def main():
    dress("Player.json", "Player", True)
    for n in ("Enemy_01", "Enemy_02", "Enemy_03"):
        dress("Enemies/%s.json" % n, n, True)
        dress("EnemiesVisual/%s.json" % n, n, False)


if __name__ == "__main__":
    main()
