#!/usr/bin/env python3
"""Builds the look of the fighters in assets/resources/ from a few numbers per team.

Rewrites only the visual parts of each template: the figure under Body/Skin, the right
arm's sleeve and mitt under Body/ArmR, the meshes, turn and size of the pillow visuals and a
BlobShadow on the root. Fight components, colliders, tags, layers and every other value are
left as they are. Run it from anywhere after changing a team below; STYLE.md explains the
choices.

The enemies share their common part: `Enemies/Base/Enemy` (the fighting bot) and
`EnemiesVisual/Base/Enemy` (the figure) are dressed in the neutral BASE team, and every
`Enemies/Enemy_0N` and `EnemiesVisual/Enemy_0N` is an instance of its base whose overrides
hold what differs. For those the script dresses a copy of the base in the enemy's team and
writes the difference as overrides (changed values, and extra parts as children added under
Body/Skin), replacing the visual overrides it wrote before and keeping all others (the
enemy's fight values).

    python3 scripts/dress_fighters.py
"""
import copy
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
    # The brawler: stocky, with big red mitts and a matching headband.
    "Enemy_04": {"body": [0.0, 0.7, 0.68, 1], "shoe": [0.0, 0.3, 0.3, 1], "pillow": [0.93, 1.0, 0.99, 1],
                 "size": 1.06, "girth": 1.2, "extra": "gloves"},
}

# The enemies' shared base: a plain grey figure without an extra. Never fought or shown;
# every enemy overrides its colours.
BASE = {"body": [0.7, 0.7, 0.72, 1], "shoe": [0.36, 0.36, 0.4, 1], "pillow": [0.97, 0.97, 0.97, 1],
        "size": 1.0, "girth": 1.0, "extra": None}

# The brawler's mitts and headband.
GLOVE = [0.9, 0.16, 0.14, 1]
GLOVE_SIZE = 0.3

# Enemies by template name, and the resource paths of their bases.
ENEMIES = ("Enemy_01", "Enemy_02", "Enemy_03", "Enemy_04")
BASES = {"Enemies": "Enemies/Base/Enemy", "EnemiesVisual": "EnemiesVisual/Base/Enemy"}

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
    elif extra == "gloves":
        parts.append(part("Headband", "torus", GLOVE, [0, head_c[1] + 0.06 * k, head_c[2]],
                          [0.95 * k, 0.36 * k, 0.89 * k], rotation=[-8, 0, 0], layer=layer))
    elif extra == "antenna":
        parts.append(part("Antenna", "cylinder", shoe, [0, top + 0.1 * k, 0], [0.04, 0.1 * k, 0.04], layer=layer))
        parts.append(part("AntennaTip", "ball", [1.0, 0.85, 0.2, 1], [0, top + 0.22 * k, 0], [0.13 * k] * 3,
                          layer=layer))
    # Left arm: a pivot at the shoulder so that the clips can swing it.
    shoulder = [-0.3 * g, 0.84 * k, 0]
    hand = [-0.2 * g, -0.28 * k, 0.08]
    parts.append(pivot("ArmL", shoulder, [
        limb("Sleeve", "stub", body, [0, 0, 0], hand, 0.17 * k, layer),
        mitt(team, hand, layer),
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
        mitt(team, list(HAND_R), layer),
    ]


def mitt(team, at, layer):
    """A hand: a skin-coloured ball, or a big glove for a team that wears them."""
    k = team["size"]
    if team["extra"] == "gloves":
        return part("Mitt", "ball", GLOVE, at, [GLOVE_SIZE * k, GLOVE_SIZE * k, GLOVE_SIZE * 1.1 * k], layer=layer)
    return part("Mitt", "ball", SKIN, at, [0.17 * k] * 3, layer=layer)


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


def load(path):
    with open(os.path.join(ROOT, path + ".json")) as f:
        return json.load(f)


def save(path, doc):
    with open(os.path.join(ROOT, path + ".json"), "w") as f:
        f.write(to_text(doc) + "\n")


def dress_root(root, team, layer):
    body = find(root, "Body")
    skin = find(body, "Skin")
    skin["children"] = figure(team, layer)
    arm = find(body, "ArmR")
    arm["children"] = [c for c in arm["children"] if c["name"] not in ("Sleeve", "Mitt")] + arm_r(team, layer)
    dress_pillow(find(arm, "Hand"), team["pillow"])
    set_shadow(root, 0.55 * team["girth"] * team["size"])


def dress(path, key):
    """A template that holds its whole figure (the player, the enemies' bases)."""
    doc = load(path)
    team = BASE if key is None else TEAMS[key]
    dress_root(doc["root"], team, "Player" if key == "Player" else None)
    save(path, doc)


# ---- enemies: the difference from their base as overrides -------------------------------

# Object values that the dress writes, with what an object without them has.
DEFAULTS = {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1], "layer": "Default"}


def diff(base, dressed, path, out):
    """Overrides (path: changes) that turn the object `base` into `dressed`."""
    changes = {}
    for key in DEFAULTS:
        if base.get(key) != dressed.get(key):
            changes[key] = dressed.get(key, DEFAULTS[key])
    seen = {}
    bases = {}
    for c in base.get("components", []):
        i = seen.get(c["type"], 0)
        seen[c["type"]] = i + 1
        bases[(c["type"], i)] = c
    seen = {}
    for c in dressed.get("components", []):
        i = seen.get(c["type"], 0)
        seen[c["type"]] = i + 1
        b = bases.get((c["type"], i))
        if b is None:
            raise SystemExit("%s: the base has no %s to dress" % (path or "root", c["type"]))
        fields = {k: v for k, v in c.items() if k != "type" and b.get(k) != v}
        if fields:
            changes.setdefault("components", {})[c["type"] if i == 0 else "%s#%d" % (c["type"], i)] = fields
    base_children = {c["name"]: c for c in base.get("children", [])}
    added = []
    for c in dressed.get("children", []):
        b = base_children.pop(c["name"], None)
        if b is None:
            added.append(c)
        else:
            diff(b, c, c["name"] if not path else path + "/" + c["name"], out)
    if base_children:
        raise SystemExit("%s: the base has %s, which an override cannot take away" % (path or "root", ", ".join(base_children)))
    if added:
        changes["children"] = added
    if changes:
        out[path] = changes


def is_visual(path, base_root):
    """Whether the dress writes the object at `path` (below the root)."""
    if path == "Body/Skin" or path.startswith("Body/Skin/") or path in ("Body/ArmR/Sleeve", "Body/ArmR/Mitt"):
        return True
    o = base_root
    for name in path.split("/"):
        o = next((c for c in o.get("children", []) if c["name"] == name), None)
        if o is None:
            return False
    return any(c.get("type") == "MeshRenderer" and c.get("mesh") == "pillow" for c in o.get("components", []))


def drop_visual(overrides, base_root):
    """The overrides without what an earlier run of the dress wrote."""
    kept = {}
    for path, changes in overrides.items():
        changes = dict(changes)
        if path == "":
            comps = {k: v for k, v in changes.get("components", {}).items() if k.split("#")[0] != "BlobShadow"}
            changes.pop("components", None)
            if comps:
                changes["components"] = comps
        elif is_visual(path, base_root):
            for key in list(DEFAULTS) + ["children"]:
                changes.pop(key, None)
            comps = {k: v for k, v in changes.get("components", {}).items() if k.split("#")[0] != "MeshRenderer"}
            changes.pop("components", None)
            if comps:
                changes["components"] = comps
        if changes:
            kept[path] = changes
    return kept


def merge(a, b):
    """Overrides a, then b on top (b's values win)."""
    out = copy.deepcopy(a)
    for path, changes in b.items():
        into = out.setdefault(path, {})
        for key, value in changes.items():
            if key == "components":
                comps = into.setdefault("components", {})
                for t, fields in value.items():
                    comps.setdefault(t, {}).update(fields)
            else:
                into[key] = value
    return dict(sorted(out.items()))


def dress_enemy(folder, key):
    path = "%s/%s" % (folder, key)
    doc = load(path)
    root = doc["root"]
    if root.get("prefab") != BASES[folder]:
        raise SystemExit("%s is not an instance of %s" % (path, BASES[folder]))
    base = load(BASES[folder])["root"]
    dressed = copy.deepcopy(base)
    dress_root(dressed, TEAMS[key], None)
    visual = {}
    diff(base, dressed, "", visual)
    root["overrides"] = merge(drop_visual(root.get("overrides", {}), base), visual)
    save(path, doc)


def to_text(doc):
    """JSON in the templates' layout: two-space indents, lists of numbers on one line."""
    text = json.dumps(doc, indent=2)
    return re.sub(r"\[\s*([-0-9.e,\s]+?)\s*\]", lambda m: "[" + ", ".join(v.strip() for v in m.group(1).split(",")) + "]", text)


def main():
    dress("Player", "Player")
    for folder, base in BASES.items():
        dress(base, None)
        for n in ENEMIES:
            dress_enemy(folder, n)


if __name__ == "__main__":
    main()
