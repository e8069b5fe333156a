#!/usr/bin/env python3
"""Writes assets/scenes/parts/doors.json: every door, drawer, cupboard and lid of the house with
its behaviour and sounds, the furniture that holds them, the other targets of the open-door ray,
the prison trap, the sliding and iron doors, and the wiring of the open-door ray itself.

Positions are room-local (a room's origin is its min corner on the floor); the doors in the
plan's openings are made by the floor plan and only get their behaviours here.
Run from the repository root: python3 tools/content/house_doors.py
"""
import json
import math

objects = []


# ---------------------------------------------------------------- building blocks

def obj(name, pos=None, rot=None, scale=None, tag=None, comps=None, children=None, active=True, layer=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if not active:
        o["active"] = False
    if pos is not None:
        o["position"] = [round(v, 4) for v in pos]
    if rot is not None:
        o["rotation"] = rot
    if scale is not None:
        o["scale"] = scale
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def look(color, texture=None, tiling=None):
    d = {"type": "MeshRenderer", "mesh": "box", "color": color}
    if texture:
        d["texture"] = texture
    if tiling:
        d["tiling"] = tiling
    return d


WOOD = ("#8a6a4a", "DarkWood", 1.5)
PAINT = ("#d8d0c0", "PaintedBoards", 2.0)
GLASS = ("#a8c0c880", None, None)
METAL = ("#6a6a66", "Concrete", 1.0)
RUST = ("#7a4a30", "Brick", 3.0)


def box(name, center, size, surface=WOOD, collider=True, tag=None, static=True, extra=None, trigger=False, active=True):
    comps = []
    if collider:
        c = {"type": "BoxCollider"}
        if trigger:
            c["isTrigger"] = True
        comps.append(c)
    if surface:
        r = look(*surface)
        if surface is GLASS:
            r["shader"] = "transparent"
        if static:
            r["static"] = True
        comps.append(r)
    comps += extra or []
    return obj(name, center, scale=[round(v, 4) for v in size], tag=tag, comps=comps, active=active)


def clips(names, default=None, auto=False, aliases=None):
    c = {"type": "ClipPlayer", "clips": names, "playAutomatically": auto}
    if default:
        c["defaultClip"] = default
    if aliases:
        c["aliases"] = aliases
    return c


def source(clip=None, loop=False):
    s = {"type": "AudioSource", "playOnActivation": False, "spatial": True, "minDistance": 2.0, "maxDistance": 40.0}
    if clip:
        s["clip"] = clip
    if loop:
        s["loop"] = True
    return s


def extend(path, children=None, comps=None):
    e = {"extend": path}
    if comps:
        e["components"] = comps
    if children:
        e["children"] = children
    objects.append(e)
    return e


# ---------------------------------------------------------------- the plan's doors

# Sounds by kind (names the sound engineer gives recordings to).
INNER = {"doorOpen": "doorWoodOpen", "doorClose": "doorWoodClose", "doorLockedLjud": "doorLocked",
         "doorUnLockedLjud": "doorUnlock"}
SMALL = {"doorOpen": "gateOpen", "doorClose": "gateClose", "doorLockedLjud": "doorLocked"}

PLAN_DOORS = [
    # (level, name, behaviour, open at start)
    ("F2", "door1", "OpenCloseDoors", False), ("F2", "door2", "OpenCloseDoors", False),
    ("F2", "door3", "OpenCloseDoors", False), ("F2", "door4", "OpenCloseDoors", False),
    ("F2", "atticDoor", "OpenCloseDoorVind", False),
    ("F1", "doorVR", "OpenCloseDoors", True), ("F1", "doorRumBV", "OpenCloseDoors", False),
    ("F1", "doorKitchen", "OpenCloseDoors", True), ("F1", "doorPantry", "OpenCloseDoors", True),
    ("F1", "door5", "OpenCloseSmallDoors", False), ("F1", "door10", "OpenCloseSmallDoors", False),
    ("F1", "BackDoor", "OpenCloseBackdoor", False), ("F1", "doorCrowRoom", "OpenCloseDoors", False),
    ("F1", "bastuDoor", "OpenCloseDoors", False), ("F1", "doorMomPlace", "OpenCloseDoors", False),
    ("F1", "doorSideHall", "OpenCloseDoors", False), ("F1", "playhouseDoor", "OpenCloseDoors", False),
    ("Cellar", "door6", "OpenCloseSmallDoors", False), ("Cellar", "steelDoor", "OpenCloseDoors", False),
    ("Cellar", "remoteDoor", "OpenCloseSmallDoors", False),
]
CARVING = {"OpenCloseDoorVind", "OpenCloseBackdoor", "OpenCloseSmallDoors"}
DOOR_PATH = {}

for level, name, kind, is_open in PLAN_DOORS:
    holder = f"House/{level}/Doors/{name}"
    leaf = f"{holder}/Hinge/{name}Leaf"
    DOOR_PATH[name] = holder
    b = {"type": kind, "leaf": leaf, "DoorOpen": is_open, "obs": leaf}
    b.update(SMALL if kind == "OpenCloseSmallDoors" else INNER)
    if kind in CARVING:
        b["Innerdoor"] = leaf
    extend(holder, comps=[source(), b])
    extend(f"{holder}/Hinge/{name}Contact", comps=[{"type": "doorContactTrigger", "door": holder}])


# ---------------------------------------------------------------- furniture with doors and drawers

def furniture(room, name, pos, yaw, parts):
    """A piece of furniture whose front faces its local +z."""
    extend(room, children=[obj(name, pos, rot=[0, yaw, 0], children=parts)])
    return f"{room}/{name}"


def carcass(w, h, d, surface=WOOD, y0=0.0, shelves=(), back=True, top=True):
    """The hollow body of a cupboard: sides, back, top, bottom and shelves; its front is open."""
    t = 0.1
    parts = [box("Side", (-w / 2 + t / 2, y0 + h / 2, 0), (t, h, d), surface),
             box("Side", (w / 2 - t / 2, y0 + h / 2, 0), (t, h, d), surface),
             box("Bottom", (0, y0 + t / 2, 0), (w, t, d), surface)]
    if back:
        parts.append(box("Back", (0, y0 + h / 2, -d / 2 + t / 2), (w, h, t), surface))
    if top:
        parts.append(box("Top", (0, y0 + h - t / 2, 0), (w, t, d), surface))
    for y in shelves:
        parts.append(box("Shelf", (0, y0 + y, 0), (w - 2 * t, 0.06, d - t), surface))
    return parts


def leaf_door(name, behaviour, tag, hinge, width, height, surface, sounds, carving=True, right=False, y0=0.0,
              top_hinge=False, thickness=0.08):
    """A hinged front on a cupboard: the family object (clip player, behaviour, sound) with its
    pivot on the front's edge and the leaf beside it. The leaf is named after the door."""
    hx, hy, hz = hinge
    if top_hinge:
        leaf = box(f"{name}Leaf", (0, -height / 2, thickness / 2), (width, height, thickness), surface, tag=tag,
                   static=False, extra=[{"type": "NavObstacle"}] if carving else [])
    else:
        sx = -1 if right else 1
        leaf = box(f"{name}Leaf", (sx * width / 2, height / 2, thickness / 2), (width, height, thickness), surface,
                   tag=tag, static=False, extra=[{"type": "NavObstacle"}] if carving else [])
    knob = box("Knob", ((-0.85 if right else 0.85) * width if not top_hinge else 0,
                        -height + 0.25 if top_hinge else height / 2, thickness + 0.05), (0.08, 0.08, 0.1),
               METAL, collider=False, static=False)
    pivot = obj("Hinge", (0, 0, 0), children=[leaf, knob])
    return {"name": name, "position": [hx, y0 + hy, hz], "pivot": pivot, "behaviour": behaviour, "sounds": sounds,
            "carving": carving}


def place_leaf_door(fpath, d, clip_names, fields_extra=None):
    path = f"{fpath}/{d['name']}"
    leaf = f"{path}/Hinge/{d['name']}Leaf"
    b = {"type": d["behaviour"], "leaf": leaf}
    b.update(d["sounds"])
    if d["carving"]:
        b["Innerdoor"] = leaf
    if fields_extra:
        b.update(fields_extra)
    return obj(d["name"], d["position"], comps=[clips(clip_names), source(), b], children=[d["pivot"]])


def drawer(name, behaviour, tag, front, size, clip_names, surface=WOOD, inside_name=None, fpath=None):
    """A drawer is its own sliding front: the front carries the collider the rays hit, the
    clip player and the behaviour; the tray behind it rides along (and what lies in it)."""
    w, h, d = size
    fx, fy, fz = front
    tray = [box("Tray", (0, -h / 2 + 0.04, -d / 2), (w - 0.1, 0.05, d - 0.1), surface, collider=False, static=False),
            box("TraySide", (-w / 2 + 0.08, -h / 4, -d / 2), (0.04, h / 2, d - 0.1), surface, collider=False, static=False),
            box("TraySide", (w / 2 - 0.08, -h / 4, -d / 2), (0.04, h / 2, d - 0.1), surface, collider=False, static=False),
            box("Panel", (0, 0, 0.03), (w, h, 0.08), surface, collider=False, static=False),
            box("Knob", (0, 0, 0.1), (0.16, 0.07, 0.06), METAL, collider=False, static=False)]
    REST[name] = (f"{fpath}/{name}", [0, round(-h / 2 + 0.1, 3), round(-d * 0.35, 3)])
    b = {"type": behaviour, "leaf": f"{fpath}/{name}", "LodaUt": "drawerOpen", "LodaIn": "drawerClose"}
    comps = [{"type": "BoxCollider", "size": [w, h, 0.12], "center": [0, 0, 0.04]}, clips(clip_names), source(), b]
    children = tray
    if behaviour == "OpenCloseLoda2":
        # Passing the drawer while it slides: the contact trigger around its front.
        children.append(obj(f"{name}Contact", (0, 0, 0.3), scale=[w + 0.4, h + 0.4, 0.9], layer="Ignore Raycast",
                            comps=[{"type": "BoxCollider", "isTrigger": True},
                                   {"type": "doorContactTrigger", "door": f"{fpath}/{name}"}]))
    return obj(name, (fx, fy, fz), tag=tag, comps=comps, children=children)


# Where an item rests in each container: (parent path, position in its coordinates).
REST = {}

LODA1 = ["Loda1Open", "Loda1Close"]
LODA2 = ["Loda2Open", "Loda2Close"]
GARDE = ["Garde1Open", "Garde1Close"]
WARDROBE_SOUNDS = {"doorLjud": "cupboardOpen", "doorLjud2": "cupboardClose"}


def nightstand(room, name, pos, yaw, drawer_name, behaviour, tag, clip_names):
    """A bedside table with one drawer under its top."""
    w, h, d = 1.6, 1.8, 1.6
    fpath = f"{room}/{name}"
    parts = carcass(w, h, d, shelves=(0.8,))
    parts.append(box("Front", (0, 0.5, d / 2 - 0.05), (w, 1.0, 0.1), WOOD))  # the closed lower part
    parts.append(drawer(drawer_name, behaviour, tag, (0, 1.45, d / 2 - 0.12), (1.36, 0.5, 1.3), clip_names,
                        inside_name=f"{drawer_name}Inside", fpath=fpath))
    furniture(room, name, pos, yaw, parts)


def dresser(room, name, pos, yaw, drawers):
    """A chest of drawers: (name, behaviour, tag, clips) from the top down."""
    w, h, d = 2.4, 2.8, 1.6
    fpath = f"{room}/{name}"
    parts = carcass(w, h, d)
    for i, (dn, beh, tag, cl) in enumerate(drawers):
        y = h - 0.55 - i * 0.75
        parts.append(drawer(dn, beh, tag, (0, y, d / 2 - 0.12), (2.16, 0.62, 1.3), cl, inside_name=f"{dn}Inside",
                            fpath=fpath))
    for i in range(len(drawers), 3):
        parts.append(box("Front", (0, h - 0.55 - i * 0.75, d / 2 - 0.05), (w, 0.7, 0.1), WOOD))
    furniture(room, name, pos, yaw, parts)


def wardrobe(room, name, pos, yaw, door_name):
    """A wardrobe a standing player fits into with its door shut (2.2 wide, 2.1 deep, 4.8 high inside)."""
    w, h, d = 2.6, 5.2, 2.4
    fpath = f"{room}/{name}"
    parts = carcass(w, h, d, shelves=(4.5,))
    dd = leaf_door(door_name, "OpenCloseGarde1", "garde1Closed", (-w / 2, 0.05, d / 2), w, h - 0.1, WOOD,
                   WARDROBE_SOUNDS)
    parts.append(place_leaf_door(fpath, dd, GARDE))
    REST[door_name] = (fpath, [0, 0.1, -0.3])  # on its floor
    furniture(room, name, pos, yaw, parts)


def glass_cabinet(room, name, pos, yaw, left, right):
    """A glass cabinet with two doors: (name, behaviour, tag, clips) for the left and right leaf."""
    w, h, d = 3.0, 5.0, 1.0
    fpath = f"{room}/{name}"
    parts = carcass(w, h, d, shelves=(1.6, 3.2))
    for side, leafDoor in (("L", left), ("R", right)):
        dn, beh, tag, cl = leafDoor
        right_side = side == "R"
        hinge = (w / 2 if right_side else -w / 2, 0.05, d / 2)
        dd = leaf_door(dn, beh, tag, hinge, w / 2 - 0.02, h - 0.1, GLASS, {"doorLjud": "glassDoorOpen"},
                       right=right_side)
        parts.append(place_leaf_door(fpath, dd, cl))
        REST[dn] = (fpath, [(0.75 if right_side else -0.75), 1.63, -0.1])  # on the lower shelf
    furniture(room, name, pos, yaw, parts)


# --- floor 2: the bedrooms (the wardrobes and the SR3 dresser take the places of the models
# that stood there)

nightstand("House/F2/SR2", "NattduksbordSR2", (5.6, 0, 4.6), 90, "loda2", "OpenCloseLoda1", "loda1Closed", LODA1)
wardrobe("House/F2/SR1", "GarderobSR1", (12.65, 0, 11.3), -90, "door8")
wardrobe("House/F2/SR2", "GarderobSR2", (12.65, 0, 4.0), -90, "door7")
wardrobe("House/F2/SR3", "GarderobSR3", (1.35, 0, 11.5), 90, "door9")
dresser("House/F2/SR3", "ByraSR3", (7.0, 0, 0.95), 0,
        [("loda11", "OpenCloseLoda1", "loda1Closed", LODA1), ("loda12", "OpenCloseLoda1", "loda1Closed", LODA1)])
# SR1's bedside table stands beside the bed; its drawer slides out of its front. The drawer's
# front stands just proud of the table's body (which ends at z 0.5495) and low on it, so a player
# standing at the table and looking at the drawer meets its front, not the table top above; it is
# deep enough to close over the hammer, and tall enough that opening it pushes him back rather
# than lifting him onto its edge.
extend("House/F2/SR1", children=[obj("Nattduksbord1Front", (5.3, 0, 1.0), children=[
    drawer("loda1", "OpenCloseLoda1", "loda1Closed", (0, 0.55, 0.57), (0.9, 0.7, 0.9), LODA1,
           fpath="House/F2/SR1/Nattduksbord1Front")])])

# --- floor 1: the hall and living-room cabinets, the sideboard, the kitchen

VITRIN = {
    "L": ["VitrindoorHallLOpen", "VitrindoorHallLClose"], "R": ["VitrindoorHallOpen", "VitrindoorHallClose"],
    "VRL": ["VitrindoorVRLOpen", "VitrindoorVRLClose"], "VRR": ["VitrindoorVRROpen", "VitrindoorVRRClose"]}
glass_cabinet("House/F1/Hall", "HallVitrin", (2.6, 0, 0.65), 0,
              ("vitrinDoor3", "openCloseVitrindoorL", "vitrindoorLclosed", VITRIN["L"]),
              ("vitrinDoor4", "openCloseVitrindoorR", "vitrindoorRclosed", VITRIN["R"]))
glass_cabinet("House/F1/VR", "VRVitrin", (10.3, 0, 0.65), 0,
              ("vitrinDoor1", "openCloseVitrindoorVRL", "vitrindoorVRLclosed", VITRIN["VRL"]),
              ("vitrinDoor2", "openCloseVitrindoorVRR", "vitrindoorVRRclosed", VITRIN["VRR"]))


def sideboard(room, name, pos, yaw, drawers, width=3.0):
    w, h, d = width, 2.4, 1.5
    fpath = f"{room}/{name}"
    parts = carcass(w, h, d)
    parts.append(box("Front", (0, 0.75, d / 2 - 0.05), (w, 1.4, 0.1), WOOD))
    n = len(drawers)
    for i, (dn, beh, tag, cl) in enumerate(drawers):
        x = -w / 2 + w / n * (i + 0.5)
        parts.append(drawer(dn, beh, tag, (x, 1.85, d / 2 - 0.12), (w / n - 0.12, 0.6, 1.2), cl,
                            inside_name=f"{dn}Inside", fpath=fpath))
    furniture(room, name, pos, yaw, parts)


sideboard("House/F1/VR", "Skank", (11.0, 0, 15.1), 180,
          [("loda7", "OpenCloseLoda2", "loda2Closed", LODA2), ("loda8", "OpenCloseLoda2", "loda2Closed", LODA2)])


def kitchen():
    """The counter along the kitchen's far wall (room x = 14), its front facing into the room:
    four units of a drawer over a cupboard beside the stove, the fridge in the corner, two wall
    cupboards and the microwave. Furniture x runs along the room's z: room z = 9 + local x."""
    room = "House/F1/Kitchen"
    fpath = f"{room}/Kok"
    parts = []
    depth, h = 1.5, 2.8
    fw = 1.7
    parts.append(box("KylBody", (4.0, 2.5, depth / 2), (fw, 5.0, depth), ("#e8e4dc", "PaintedBoards", 2.0)))
    kyl = leaf_door("kylDoor", "OpenCloseKyl", "kylClosed", (4.0 - fw / 2, 0.05, depth + 0.02), fw, 4.9,
                    ("#f0ece4", "PaintedBoards", 2.0), {"doorLjud": "fridgeDoor"})
    parts.append(place_leaf_door(fpath, kyl, ["KylOpen", "KylClose"]))
    REST["kylDoor"] = (fpath, [4.0, 1.6, depth / 2])
    parts.append(box("KylShelf", (4.0, 1.55, depth / 2), (fw - 0.2, 0.06, depth - 0.2), ("#f0f0f0", None, None)))
    for i in range(4):
        cx = -3.55 + 1.9 * i
        parts += [box("Plinth", (cx, 0.1, depth / 2), (1.9, 0.2, depth - 0.1), WOOD),
                  box("Divider", (cx - 0.92, h / 2, depth / 2), (0.06, h, depth), WOOD),
                  box("Back", (cx, h / 2, 0.05), (1.9, h, 0.1), WOOD),
                  box("Shelf", (cx, 1.1, depth / 2), (1.8, 0.06, depth - 0.1), WOOD)]
        kd = leaf_door(f"kitchenDoor{i + 1}", "OpenCloseKitchenDoor1", "kitchenDoor1Closed", (cx - 0.9, 0.25, depth),
                       1.8, 1.7, PAINT, {"doorLjud": "cupboardOpen"})
        parts.append(place_leaf_door(fpath, kd, ["KitchenDoor1Open", "KitchenDoor1Close"]))
        REST[f"kitchenDoor{i + 1}"] = (fpath, [cx, 1.13, depth / 2])
        parts.append(drawer(f"loda{i + 3}", "OpenCloseLoda2", "loda2Closed", (cx, 2.35, depth - 0.1), (1.76, 0.6, 1.2),
                            LODA2, fpath=fpath))
    parts.append(box("Divider", (2.13, h / 2, depth / 2), (0.06, h, depth), WOOD))
    parts.append(box("Worktop", (-0.7, h + 0.05, depth / 2 + 0.05), (7.7, 0.1, depth + 0.1), ("#c8c0b0", "Concrete", 2.0)))
    for i in range(2):
        cx = -1.65 + 2.2 * i
        parts += carcass_at(f"WallCupboard{i + 1}", (cx, 4.2, 0.55), 2.1, 1.6, 1.1)
        kd = leaf_door(f"kitchenDoor{i + 5}", "OpenCloseKitchenDoor2", "kitchenDoor2Closed", (cx, 5.8, 1.12), 2.0, 1.55,
                       PAINT, {"doorLjud": "cupboardOpen"}, carving=False, top_hinge=True)
        parts.append(place_leaf_door(fpath, kd, ["KitchenDoor2Open", "KitchenDoor2Close"]))
        REST[f"kitchenDoor{i + 5}"] = (fpath, [cx, 4.35, 0.55])
    parts.append(obj("Microwave", (-3.9, h + 0.1, 0.7), comps=[clips(["MicroDoorOpen"])], children=[
        box("MicroBody", (0, 0.45, 0), (1.4, 0.9, 1.0), ("#d0ccc4", "PaintedBoards", 1.0)),
        obj("MicroDoorHinge", (-0.7, 0.45, 0.52), children=[
            box("microdoor", (0.55, 0, 0.03), (1.1, 0.8, 0.06), ("#303030", None, None), tag="microdoor",
                static=False)]),
        obj("microSparks", (0, 0.5, 0.3), active=False, comps=[
            {"type": "ParticleSystem", "rate": 40, "lifetime": 0.5, "speed": 2.5, "size": 0.08, "color": "#ffe080",
             "endColor": "#ff602000", "gravity": 4}, dict(source("microwaveSparks", loop=True), playOnActivation=True)])]))
    furniture(room, "Kok", (13.85, 0, 9.0), -90, parts)


def carcass_at(name, center, w, h, d):
    cx, cy, cz = center
    t = 0.08
    return [box(f"{name}Side", (cx - w / 2 + t / 2, cy + h / 2, cz), (t, h, d), PAINT),
            box(f"{name}Side", (cx + w / 2 - t / 2, cy + h / 2, cz), (t, h, d), PAINT),
            box(f"{name}Bottom", (cx, cy + t / 2, cz), (w, t, d), PAINT),
            box(f"{name}Top", (cx, cy + h - t / 2, cz), (w, t, d), PAINT),
            box(f"{name}Back", (cx, cy + h / 2, cz - d / 2 + t / 2), (w, h, t), PAINT)]


kitchen()


def write():
    with open("assets/scenes/parts/doors.json", "w") as f:
        json.dump({"objects": objects}, f, indent=1)
        f.write("\n")


# --- the cellar workbench with its two drawers (the weapons issue adds its trigger and table parts)

def workbench():
    room, name = "House/Cellar/CellarRoom", "Arbetsbank"
    fpath = f"{room}/{name}"
    w, h, d = 5.0, 1.75, 1.6  # the top where the item table lays the shotgun, cartridges and battery
    parts = [box("Skiva", (0, h - 0.1, 0), (w, 0.2, d), WOOD)]
    for x in (-w / 2 + 0.15, w / 2 - 0.15):
        for z in (-d / 2 + 0.15, d / 2 - 0.15):
            parts.append(box("Ben", (x, (h - 0.2) / 2, z), (0.22, h - 0.2, 0.22), WOOD))
    parts.append(box("DrawerBox", (0, h - 0.55, -0.05), (w - 0.4, 0.5, d - 0.2), WOOD, collider=False))
    for i, dn in enumerate(("loda9", "loda10")):
        parts.append(drawer(dn, "OpenCloseLoda2", "loda2Closed", ((i - 0.5) * 2.2, h - 0.55, d / 2 - 0.1),
                            (2.0, 0.45, 1.2), LODA2, inside_name=f"{dn}Inside", fpath=fpath))
    furniture(room, name, (24.9, 0, 6.5), 90, parts)


workbench()


# ---------------------------------------------------------------- the other ray targets

def landing():
    room = "House/F2/Landing"
    # The second way up: the ladder in a niche by door1 climbs into the loft; the bookshelf
    # stands across the niche's mouth until the painting lever slides it aside.
    wall = ("#d0d0c8", "WallpaperGreen", 4.5)
    extend(room, children=[
        box("LadderPartition", (2.65, 3.45, 11.25), (0.2, 6.9, 5.7), wall),
        box("LadderPartition", (1.4, 3.45, 14.0), (2.7, 6.9, 0.2), wall),
        obj("bokhylla", (1.45, 0, 8.1), comps=[
            {"type": "BoxCollider", "size": [2.6, 5.5, 0.7], "center": [0, 2.75, 0]}, clips(["BookShelfMove"]),
            source()], children=carcass(2.6, 5.5, 0.7, shelves=(1.3, 2.6, 3.9))),
        obj("tavelspak", (2.8, 4.0, 10.0), tag="tavelspak", comps=[
            {"type": "BoxCollider", "size": [0.1, 1.4, 1.8]}, clips(["Tavelspak"])], children=[
            box("TavlaFrame", (0, 0, 0), (0.08, 1.4, 1.8), ("#8a6a40", "DarkWood", 1.0), collider=False, static=False),
            box("TavlaCanvas", (0.05, 0, 0), (0.02, 1.2, 1.6), ("#6a5a48", "OldBoards", 2.0), collider=False,
                static=False)]),
    ])


landing()


def cellar():
    # The sliding door of the corridor: its origin is its +x edge, so its x runs from 20.60735
    # (shut over the gap) to 16.31 (open, behind the wall); a plate on each side opens it.
    extend("House/Cellar/Gang", children=[
        obj("doorSlide", (8.60735, 0, 6.0), comps=[source("slidingDoorSlide", loop=True), {"type": "doorSlide"}],
            children=[box("SlidePanel", (-2.1, 2.7, 0), (4.2, 5.4, 0.2), METAL, static=False,
                          extra=[{"type": "NavObstacle", "carve": True}])]),
        obj("tryckplatta2", (6.5, 0.06, 4.4), comps=[
            {"type": "BoxCollider", "isTrigger": True, "size": [2.4, 0.6, 1.6], "center": [0, 0.3, 0]},
            {"type": "tryckplatta", "door": "House/Cellar/Gang/doorSlide", "soundHolder": "House/Cellar/Gang/doorSlide",
             "tryckplattaLjud": "pressurePlateClick"}],
            children=[box("Plate", (0, 0, 0), (2.2, 0.06, 1.4), METAL, collider=False)]),
    ])
    extend("House/Cellar/CellarRoom", children=[
        obj("tryckplatta1", (4.5, 0.06, 1.6), comps=[
            {"type": "BoxCollider", "isTrigger": True, "size": [2.4, 0.6, 1.6], "center": [0, 0.3, 0]},
            {"type": "tryckplatta", "door": "House/Cellar/Gang/doorSlide", "soundHolder": "House/Cellar/Gang/doorSlide",
             "tryckplattaLjud": "pressurePlateClick"}],
            children=[box("Plate", (0, 0, 0), (2.2, 0.06, 1.4), METAL, collider=False)]),
    ])
    # The secret door's button beside it, and the trigger that later opens it the whole way.
    extend("House/Cellar/Del2Cellar", children=[
        box("SecretDoorButton", (10.5, 3.5, 21.8), (0.4, 0.4, 0.12), METAL, tag="secretdoorbutton", static=False,
            extra=[clips(["secretDoorButton"])]),
        obj("secretDoorTrigger", (7, 2, 20.6), active=False, comps=[
            {"type": "BoxCollider", "isTrigger": True, "size": [3, 4, 2]}]),
        box("1_Elevator_Knapp_CallDown", (0.2, 3.5, 16.0), (0.12, 0.4, 0.4), METAL, static=False,
            extra=[clips(["HissKnappPress"])]),
    ])


cellar()


def spider_cellar():
    extend("House/SpiderCellar/CoffinChamber", children=[
        # the iron double doors into the escape tunnel (the opening at x 24, z 2.25-5.75)
        obj("ironDoorsHolder", (14, 0, 4), comps=[clips(["openIrondoors"]), source()], children=[
            obj("ironDoorLHinge", (0, 0, -1.72), children=[
                box("ironDoorL", (0, 2.35, 0.86), (0.15, 4.7, 1.7), METAL, static=False)]),
            obj("ironDoorRHinge", (0, 0, 1.72), children=[
                box("ironDoorR", (0, 2.35, -0.86), (0.15, 4.7, 1.7), METAL, static=False)])]),
    ] + [coffin(i, x) for i, x in ((1, 3.9), (2, 7.4))])
    # the locker by the chamber's wall (it holds the wheel crank)
    extend("House/SpiderCellar/SpiderChamber1", children=[
        obj("SpiderLocker", (0.85, 0, 8.3), rot=[0, 90, 0], comps=[clips(["spiderCellarLuckaOpen"])], children=
            carcass(2.0, 4.0, 1.4) + [obj("LockerHinge", (-1.0, 0.05, 0.72), children=[
                box("LockerDoorSpiderCellar", (1.0, 1.95, 0.04), (2.0, 3.9, 0.08), METAL, static=False)])])])
    extend("House/SpiderCellar/MomLoop", children=[
        box("ElevatorDoor1", (7, 2.5, 11.85), (3.0, 5.0, 0.15), METAL, static=False)])
    extend("House/SpiderCellar/ElevatorBottom", children=[
        obj("ElevatorPlatform", (3, 0, 3)),
        box("1_Elevator_Knapp", (0.2, 3.5, 4.5), (0.12, 0.4, 0.4), METAL, static=False,
            extra=[clips(["HissKnappPress"])])])
    extend("House/SpiderCellar/EscapeTunnel", children=[
        obj("escapeTrigger", (3, 2, 2), active=False, comps=[{"type": "BoxCollider", "isTrigger": True, "size": [2, 4, 4]}])])


def coffin(i, x):
    """A coffin in the spider cellar; its lock opens the lid, a bomb may wait inside."""
    return obj(f"Coffin{i}", (x, 0, 5.5), comps=[clips([f"CoffinLock{i}Open"]), source()], children=[
        box("CoffinBottom", (0, 0.05, 0), (1.8, 0.1, 4.0), WOOD),
        box("CoffinSide", (-0.85, 0.6, 0), (0.1, 1.2, 4.0), WOOD), box("CoffinSide", (0.85, 0.6, 0), (0.1, 1.2, 4.0), WOOD),
        box("CoffinEnd", (0, 0.6, -1.95), (1.8, 1.2, 0.1), WOOD), box("CoffinEnd", (0, 0.6, 1.95), (1.8, 1.2, 0.1), WOOD),
        obj("CoffinLid", (0, 1.25, -2.0), children=[box("Lid", (0, 0, 2.0), (1.6, 0.1, 4.0), WOOD, static=False)]),
        box(f"1_CoffinLockSpiderCellar{i}", (0, 1.0, 2.05), (0.4, 0.4, 0.12), METAL, static=False),
        obj(f"bombCoffin_{i}", (0, 0.9, 0), active=False)])


spider_cellar()


def attic():
    # The fan that cuts a finger once: its blade carries the tag, its housing a trigger.
    extend("House/Attic/Loft", children=[
        obj("fan", (0.35, 3.0, 10.0), rot=[0, 90, 0], comps=[clips(["FanSpinn"], default="FanSpinn", auto=True),
                                                            source("fanHum", loop=True) | {"playOnActivation": True}],
            children=[box("FanHousing", (0, 0, -0.1), (2.8, 2.8, 0.2), METAL, collider=False),
                      obj("fanCollider", (0, 0, 0), comps=[{"type": "BoxCollider", "isTrigger": True, "size": [3, 3, 1]}]),
                      obj("FanRotor", (0, 0, 0.25), children=[
                          box("FanBlade", (0, 0, 0), (0.3, 2.4, 0.06), METAL, tag="fanhurt", static=False),
                          box("FanBlade2", (0, 0, 0), (2.4, 0.3, 0.06), METAL, collider=False, static=False)])]),
    ])
    # The prison cell: the camera's zone inside, the lamp, the bars, the bolts, the noise objects.
    cell = "House/Attic/PrisonCell"
    door = "House/Attic/Doors/prisonDoor"
    extend(cell, children=[
        obj("PrisonCamZone", (5, 2, 5.2), comps=[
            {"type": "BoxCollider", "isTrigger": True, "size": [9, 4, 5]},
            {"type": "cameraSeeTrigger", "noiceObject1": f"{cell}/noiceObjects/noiceObject1",
             "noiceObject2": f"{cell}/noiceObjects/noiceObject2", "noiceObject3": f"{cell}/noiceObjects/noiceObject3",
             "noiceObject4": f"{cell}/noiceObjects/noiceObject4", "Hexma": "HexmaParent", "player": "Player",
             "doorTrigger": "House/Attic/Loft/doorTrigger",
             "planka1": "House/Attic/VindPassage/PlankaVind", "planka2": "House/Attic/VindPassage/PlankaVind2",
             "planka3": "House/Attic/VindPassage/PlankaVind3", "cameraAlarm": f"{cell}/Kameralampa",
             "galler": f"{cell}/PrisonGaller", "gallerColliders": f"{cell}/gallerColliders", "prisonDoor": door}]),
        obj("Kamera", (8.5, 5.6, 7.6), tag="camera", comps=[{"type": "BoxCollider", "size": [0.6, 0.5, 0.8]}], children=[
            box("kamera", (0, 0, 0), (0.6, 0.5, 0.8), ("#303030", None, None), collider=False, static=False),
            box("kameraBroken", (0, -0.1, 0), (0.6, 0.4, 0.8), ("#201810", None, None), collider=False, static=False,
                active=False)]),
        obj("Kameralampa", (8.5, 6.05, 7.6), comps=[{"type": "camLampBlink", "lamp": f"{cell}/Kameralampa/LampGlow"},
                                                  source("cameraAlarmLoop", loop=True)],
            children=[obj("LampGlow", (0, 0, 0), active=False, comps=[
                {"type": "Light", "kind": "point", "color": "#ff2010", "intensity": 2.0, "range": 9}], children=[
                box("LampBulb", (0, 0, 0), (0.25, 0.25, 0.25), ("#ff3020", None, None), collider=False, static=False)])]),
        # the bars beside the door; their collider wakes when the door falls out
        obj("PrisonGaller", (1.7, 2.7, 0), comps=[{"type": "BoxCollider", "enabled": False, "size": [3.2, 5.4, 0.2]}],
            children=[box("Bar", (-1.5 + 0.5 * k, 0, 0), (0.08, 5.4, 0.08), METAL, collider=False) for k in range(7)]),
        # extra colliders closing the doorway while the trap holds the player
        obj("gallerColliders", (5, 2.7, 0.15), active=False, comps=[{"type": "BoxCollider", "size": [3.0, 5.4, 0.2]}]),
        box("Sprint1", (3.3, 1.6, 0.35), (0.25, 0.2, 0.5), METAL, static=False),
        box("Sprint2", (3.3, 4.0, 0.35), (0.25, 0.2, 0.5), METAL, static=False),
        obj("Sparkle1", (3.3, 1.6, 0.7), active=False, comps=[
            {"type": "ParticleSystem", "rate": 6, "lifetime": 0.6, "speed": 0.2, "size": 0.12, "color": "#fff8d0",
             "endColor": "#fff8d000", "gravity": 0}]),
        obj("Sparkle2", (3.3, 4.0, 0.7), active=False, comps=[
            {"type": "ParticleSystem", "rate": 6, "lifetime": 0.6, "speed": 0.2, "size": 0.12, "color": "#fff8d0",
             "endColor": "#fff8d000", "gravity": 0}]),
        obj("noiceObjects", (5, 0, 4), children=[
            obj(f"noiceObject{k}", (-3 + 2 * k - 2, 0.3, 0), active=False, comps=[
                {"type": "BoxCollider", "isTrigger": True, "size": [1.2, 0.8, 1.2]}]) for k in range(1, 5)]),
    ])
    # Where she arrives at the cell door: the noise objects that called her go quiet.
    extend("House/Attic/Loft", children=[
        obj("doorTrigger", (5, 2, 18.4), active=False, comps=[
            {"type": "BoxCollider", "isTrigger": True, "size": [4, 4, 2.4]},
            {"type": "hexmaClosePrisondoor", "noiceObjects": f"{cell}/noiceObjects"}])])
    extend(door, comps=[source(), {
        "type": "prisonDoorOpenClose", "leaf": f"{door}/Hinge/ColliderPlayerPrison",
        "sprint1": f"{cell}/Sprint1", "sprint2": f"{cell}/Sprint2", "sparcle1": f"{cell}/Sparkle1",
        "sparcle2": f"{cell}/Sparkle2", "galler": f"{cell}/PrisonGaller", "gallerColliders": f"{cell}/gallerColliders",
        "camSeeTrigger": f"{cell}/PrisonCamZone", "hexma": "HexmaParent",
        "doorOpen": "doorIronOpen", "doorClose": "doorIronClose"}])
    extend(f"{door}/Hinge/ColliderPlayerPrison", comps=[{"type": "Rigidbody", "isKinematic": True, "mass": 60}])
    extend(f"{door}/Hinge/prisonDoorContact", comps=[{"type": "doorContactTrigger", "door": door}])


attic()


def side_house():
    # The sauna: the bar outside its door, the heater lever, the steam, the noise that calls her.
    # The bar lies across the doorway above a standing player and his step up (4.6 units): he walks
    # under it; its collider is a little taller than the bar, so a look up at it from the lever meets it.
    extend("House/F1/CrowRoom", children=[
        obj("bastuBom", (7.75, 5.0, 1.3), tag="bastubomUppe", comps=[
            {"type": "BoxCollider", "size": [0.2, 0.4, 3.2], "center": [0, 0, 1.6]}, clips(["BastuBomNer", "BastuBomUpp"])],
            children=[box("Bar", (0, 0, 1.6), (0.16, 0.26, 3.2), WOOD, collider=False, static=False)]),
        obj("bastuSpak", (7.8, 3.5, 5.8), comps=[clips(["BastuSpakOn", "BastuSpakOff"])], children=[
            box("LeverBase", (0.05, 0, 0), (0.1, 0.6, 0.4), METAL, collider=False),
            obj("LeverArm", (0, 0, 0), tag="bastuspakOff", comps=[{"type": "BoxCollider", "size": [0.3, 0.9, 0.3],
                                                                  "center": [-0.15, 0.4, 0]}], children=[
                box("Arm", (-0.15, 0.4, 0), (0.08, 0.8, 0.08), METAL, collider=False, static=False)])]),
        # the crow's cage on its table; the crow issue brings the bird
        obj("Crow", (6.0, 0, 8.2), children=[
            box("CrowBord", (0, 1.3, 0), (2.4, 0.2, 1.6), WOOD),
            box("CrowBordBen", (0, 0.6, 0), (2.0, 1.2, 1.2), WOOD),
            obj("CrowBur", (-0.4, 1.4, 0), comps=[clips(["BurDoorOpen"]), source()], children=[
                box("BurBottom", (0, 0.03, 0), (1.2, 0.06, 1.2), METAL, collider=False),
                box("BurTop", (0, 1.5, 0), (1.2, 0.06, 1.2), METAL, collider=False),
                obj("BurDoorHinge", (-0.6, 0.05, 0.6), children=[
                    box("BurDoor", (0.6, 0.7, 0), (1.2, 1.4, 0.05), METAL, tag="burdoor", static=False)])]),
            box("crowGone", (0.8, 1.7, 0), (0.6, 0.6, 0.6), None, tag="playersteal", static=False)]),
    ])
    extend("House/F1/Bastu", children=[
        obj("bastuDoorCarv", (0, 0, 3), comps=[{"type": "NavObstacle", "enabled": False, "size": [0.6, 4, 2.8],
                                               "center": [0, 2, 0], "carve": False}]),
        obj("bastuSteam", (2, 3.5, 3), comps=[
            {"type": "ParticleSystem", "rate": 25, "lifetime": 3, "speed": 0.6, "size": 1.2, "endSize": 2.5,
             "color": "#e8e8e860", "endColor": "#e8e8e800", "gravity": -0.3, "emission": False}]),
        obj("noiceObjectBastu", (2, 0.3, 3), active=False, comps=[
            {"type": "BoxCollider", "isTrigger": True, "size": [1.2, 0.8, 1.2]}]),
    ])
    # A locker by the side hall's back wall: standing in it hides the player from her.
    w, h, d = 2.2, 5.0, 2.2
    extend("House/F1/SideHall", children=[
        obj("SideHouseLocker", (2.0, 0, 1.25), children=carcass(w, h, d, surface=METAL) + [
            obj("lockerHide", (0, 2.2, 0), comps=[{"type": "BoxCollider", "isTrigger": True, "size": [1.8, 4, 1.8]},
                                                  {"type": "closePrisonDoorSimple", "hexma": "HexmaParent"}])])])


side_house()


def garage():
    room = "House/F1/Garage"
    car = f"{room}/Car/RustyCar"
    lid_sounds = {"doorOpen": "doorIronOpen", "doorClose": "doorIronClose"}
    boot = {"type": "openCloseBaklucka", "leaf": f"{car}/baklucka/tagColl1", "tagColl1": f"{car}/baklucka/tagColl1",
            "tagColl2": f"{car}/baklucka/tagColl2", "tagColl3": f"{car}/baklucka/tagColl3"} | lid_sounds
    bonnet = {"type": "openCloseMotorhuv", "leaf": f"{car}/MotorhuvCar/MotorhuvLid"} | lid_sounds
    body = RUST
    extend(room, children=[
        obj("Car", (7, 0, 11), children=[obj("RustyCar", (0, 0, 0), children=[
            box("Underrede", (0, 1.05, 1.25), (4.2, 1.5, 7.1), body),
            # the boot: a tub under its lid
            box("BootFloor", (0, 0.85, -3.55), (4.2, 0.1, 2.5), body),
            box("BootSide", (-2.05, 1.3, -3.55), (0.1, 1.0, 2.5), body), box("BootSide", (2.05, 1.3, -3.55), (0.1, 1.0, 2.5), body),
            box("BootBack", (0, 1.3, -4.75), (4.2, 1.0, 0.1), body),
            box("Tak", (0, 3.45, -0.2), (3.8, 0.12, 4.2), body),
            box("Stolpe", (-1.85, 2.65, 1.85), (0.12, 1.5, 0.12), body), box("Stolpe", (1.85, 2.65, 1.85), (0.12, 1.5, 0.12), body),
            box("Stolpe", (-1.85, 2.65, -2.25), (0.12, 1.5, 0.12), body), box("Stolpe", (1.85, 2.65, -2.25), (0.12, 1.5, 0.12), body),
            box("Instrumentbrada", (0, 2.15, 1.65), (3.6, 0.5, 0.4), ("#3a3028", "DarkWood", 1.0)),
            box("Hjul", (-2.0, 0.7, 3.1), (0.5, 1.4, 1.4), ("#202020", None, None), collider=False),
            box("Hjul", (2.0, 0.7, 3.1), (0.5, 1.4, 1.4), ("#202020", None, None), collider=False),
            box("Hjul", (-2.0, 0.7, -3.1), (0.5, 1.4, 1.4), ("#202020", None, None), collider=False),
            box("Hjul", (2.0, 0.7, -3.1), (0.5, 1.4, 1.4), ("#202020", None, None), collider=False),
            # the boot lid: hinged at the rear window, its three colliders carry the state
            obj("baklucka", (0, 1.85, -2.3), comps=[clips(["bakluckaOpen", "bakluckaClose"]), source(), boot], children=[
                box("tagColl1", (0, 0.05, -1.2), (4.0, 0.1, 2.4), body, tag="bakluckaLocked", static=False),
                box("tagColl2", (0, -0.3, -2.4), (4.0, 0.7, 0.1), body, tag="bakluckaLocked", static=False),
                box("tagColl3", (0, 0.25, -0.05), (3.6, 0.4, 0.1), body, tag="bakluckaLocked", static=False),
                obj("bakluckaContact", (0, 0, -1.2), layer="Ignore Raycast", comps=[
                    {"type": "BoxCollider", "isTrigger": True, "size": [4.8, 1.6, 3.4]},
                    {"type": "doorContactTrigger", "door": f"{car}/baklucka"}])]),
            # the bonnet: hinged at the windscreen, lifting at the front
            obj("MotorhuvCar", (0, 1.85, 1.95), comps=[clips(["motorhuvOpen", "motorhuvClose"]), source(), bonnet],
                children=[box("MotorhuvLid", (0, 0.05, 1.4), (4.0, 0.1, 2.8), body, tag="motorhuvClosed", static=False),
                          obj("MotorhuvContact", (0, 0, 1.4), layer="Ignore Raycast", comps=[
                              {"type": "BoxCollider", "isTrigger": True, "size": [4.8, 1.6, 3.8]},
                              {"type": "doorContactTrigger", "door": f"{car}/MotorhuvCar"}])]),
            box("brokencardoor", (-2.15, 1.75, 0.2), (0.12, 1.6, 2.6), body, tag="brokencardoor", static=False,
                extra=[{"type": "Rigidbody", "isKinematic": True, "mass": 30}]),
            # the glove box's flap hangs on its lower edge and drops open
            obj("handskfack", (1.0, 2.0, 1.43), tag="handskfack", comps=[
                {"type": "BoxCollider", "size": [0.9, 0.35, 0.06], "center": [0, 0.17, 0]}, clips(["handskfackOpen"])],
                children=[box("Flap", (0, 0.17, 0), (0.9, 0.34, 0.05), ("#2a2420", None, None), collider=False,
                              static=False)]),
        ])]),
        # the garage port: its panel rolls up; the collider in the gap is what the ray finds
        obj("garageportAnimHolder", (7, 0, 24), comps=[clips(["garageportOpen"])], children=[
            box("GaragePortPanel", (0, 3.15, 0), (8.0, 6.3, 0.12), ("#8a8a80", "FenceBoards", 2.0), collider=False,
                static=False)]),
        box("GaragePortBlocker", (7, 3.2, 24), (8.0, 6.4, 0.3), None, tag="garageport"),
        obj("carSensorFront", (7, 1, 22.8)),
    ])


garage()


def floor_one():
    extend("House/F1/RumBV", children=[
        obj("windowLeaf", (7, 3.9, 12), tag="window", comps=[
            {"type": "BoxCollider", "size": [3.3, 3.35, 0.1]}, clips(["WindowOpenClose"])], children=[
            obj("WindowSash", (-1.65, 0, 0), children=[
                box("Glass", (1.65, 0, 0), (3.3, 3.35, 0.04), GLASS, collider=False, static=False)])]),
        obj("winController", (7, 0, 11)),
    ])
    extend("House/F1/Hall", children=[
        obj("exitdoor", (6, 0, 0), children=[
            box("ExitDoorLeaf", (0, 2.88, 0), (3.5, 5.7, 0.15), ("#e0d0c0", "Door", 0), tag="exitdoor")]),
        obj("GallerHole", (9.8, 1.5, 0.25), tag="gallerhole", active=False, comps=[
            {"type": "BoxCollider", "size": [1.6, 1.6, 0.1]}, clips(["GallerHole"])], children=[
            box("Grating", (0, 0, 0), (1.6, 1.6, 0.06), METAL, collider=False, static=False)]),
    ])


floor_one()


def backyard():
    g = "House/Grounds/Giljotin01"
    extend("House/Grounds", children=[
        obj("Giljotin01", (0, 0, 40), comps=[clips(["giljotinOn"]), source()], children=[
            box("Stolpe", (-1.1, 3.5, 0), (0.3, 7.0, 0.3), WOOD), box("Stolpe", (1.1, 3.5, 0), (0.3, 7.0, 0.3), WOOD),
            box("Overstycke", (0, 7.1, 0), (2.6, 0.3, 0.3), WOOD), box("Bank", (0, 1.0, 0), (2.0, 0.3, 1.2), WOOD),
            box("GiljotinBlade", (0, 5.0, 0), (1.9, 0.8, 0.06), METAL, collider=False, static=False),
            box("giljotinspak", (1.7, 2.2, 0.6), (0.15, 1.0, 0.15), METAL, tag="giljotinspak", static=False),
            obj("GiljoAchivementsTrigger", (0, 1.5, 0), active=False, comps=[
                {"type": "BoxCollider", "isTrigger": True, "size": [2, 2, 2]}])]),
    ])


backyard()


# ---------------------------------------------------------------- the player's ray and the wiring

SOUNDS = {"microDoor": "glassDoorOpen", "fingerFan": "fanCutsFinger", "giljotinLjud": "guillotineDrop",
          "doorLockedLjud": "prisonDoorRattle", "secretDoorButton": "secretButtonClick",
          "garagePortSound": "garagePortRollUp", "bakluckaLocked": "carBootLocked", "brokenCarDoor": "brokenCarDoorFall",
          "switchOnOff": "switchClick", "bastuBomNer": "saunaBarDown", "bokhyllaLjud": "bookshelfSlide",
          "crowAttack": "crowAttack", "burDoor": "gateOpen", "moveGaller": "gratingMove",
          "openIronDoors": "doorIronOpen", "openCoffin": "coffinLockOpen", "openLockerDoor": "doorIronOpen"}

RAY = "Player/PlayerHead/Main Camera/doorRay"
open_doors = {
    "type": "openDoors", "layerMask": ["Ignore Raycast"], "doorRay": RAY, "openDoorButton": "HUDCanvas/openDoorButton",
    "player": "Player", "gameController": "GameController", "hexma": "HexmaParent",
    "needCarkeyText": "HUDCanvas/needCarkeyText", "garageportLockedText": "HUDCanvas/garageportLockedText",
    "footstepHolder": "Player/PlayerHead/Main Camera/HeadBob", "bloodScreenHolder": "GameController",
    "microSparks": "House/F1/Kitchen/Kok/Microwave/microSparks",
    "garageportAnimHolder": "House/F1/Garage/garageportAnimHolder", "carSensorFront": "House/F1/Garage/carSensorFront",
    "winController": "House/F1/RumBV/winController",
    "checkPcrouch": "PlayerControls/CrouchButtonParent/PlayerHukarSigButton",
    "giljotin": "House/Grounds/Giljotin01", "GiljoAchivementsTrigger": "House/Grounds/Giljotin01/GiljoAchivementsTrigger",
    "secretDoor": "House/Cellar/Doors/secretDoor", "secretDoorTrigger": "House/Cellar/Del2Cellar/secretDoorTrigger",
    "bastuSpak": "House/F1/CrowRoom/bastuSpak", "bastuSteam": "House/F1/Bastu/bastuSteam",
    "bastuBom": "House/F1/CrowRoom/bastuBom", "bastuDoor": "House/F1/Doors/bastuDoor/Hinge/bastuDoorLeaf",
    "bastuDoorCarv": "House/F1/Bastu/bastuDoorCarv", "noiceObjectBastu": "House/F1/Bastu/noiceObjectBastu",
    "tavelspak": "House/F2/Landing/tavelspak", "bokhylla": "House/F2/Landing/bokhylla",
    "Crow": "House/F1/CrowRoom/Crow", "baklucka": "House/F1/Garage/Car/RustyCar/baklucka",
    "elevatorController": "House/SpiderCellar/ElevatorBottom/ElevatorPlatform",
    "ironDoorsHolder": "House/SpiderCellar/CoffinChamber/ironDoorsHolder",
    "bombCoffin_1": "House/SpiderCellar/CoffinChamber/Coffin1/bombCoffin_1",
    "bombCoffin_2": "House/SpiderCellar/CoffinChamber/Coffin2/bombCoffin_2",
} | SOUNDS
extend("Player/PlayerHead/Main Camera", children=[obj("doorRay", (0, 0, 0), comps=[source(), open_doors])])


def message(name, text):
    return obj(name, active=False, layer="UI", comps=[
        {"type": "UiRect", "anchorMin": [0.5, 0.78], "anchorMax": [0.5, 0.78], "anchoredPosition": [0, 0],
         "sizeDelta": [1400, 120]},
        {"type": "Text", "text": text, "fontSize": 56, "color": "#e8e0d0"}])


extend("HUDCanvas", children=[message("needCarkeyText", "You need the car key."),
                              message("garageportLockedText", "The garage port is locked.")])
extend("HUDCanvas/openDoorButton", comps=[{"type": "pressOpenDoor", "doorScriptHolder": RAY,
                                           "btn1": "HUDCanvas/openDoorButton"}])
# The iron doors' locks are counted on the game controller.
extend("GameController", comps=[{"type": "checkIronDoors",
                                 "ironDoorL": "House/SpiderCellar/CoffinChamber/ironDoorsHolder/ironDoorLHinge/ironDoorL",
                                 "ironDoorR": "House/SpiderCellar/CoffinChamber/ironDoorsHolder/ironDoorRHinge/ironDoorR",
                                 "escapeTrigger": "House/SpiderCellar/EscapeTunnel/escapeTrigger"}])


# Where resetDays finds each object (the morning closes these).
RESET = {f"door{i}": DOOR_PATH[f"door{i}"] for i in (1, 2, 3, 4, 5, 6, 10)}
RESET.update({"door7": "House/F2/SR2/GarderobSR2/door7", "door8": "House/F2/SR1/GarderobSR1/door8",
              "door9": "House/F2/SR3/GarderobSR3/door9",
              "loda1": "House/F2/SR1/Nattduksbord1Front/loda1", "loda2": "House/F2/SR2/NattduksbordSR2/loda2",
              "loda7": "House/F1/VR/Skank/loda7", "loda8": "House/F1/VR/Skank/loda8",
              "loda9": "House/Cellar/CellarRoom/Arbetsbank/loda9", "loda10": "House/Cellar/CellarRoom/Arbetsbank/loda10",
              "loda11": "House/F2/SR3/ByraSR3/loda11", "loda12": "House/F2/SR3/ByraSR3/loda12",
              "kylDoor": "House/F1/Kitchen/Kok/kylDoor",
              "vitrinDoor1": "House/F1/VR/VRVitrin/vitrinDoor1", "vitrinDoor2": "House/F1/VR/VRVitrin/vitrinDoor2",
              "vitrinDoor3": "House/F1/Hall/HallVitrin/vitrinDoor3", "vitrinDoor4": "House/F1/Hall/HallVitrin/vitrinDoor4"})
RESET.update({f"loda{i}": f"House/F1/Kitchen/Kok/loda{i}" for i in range(3, 7)})
RESET.update({f"kitchenDoor{i}": f"House/F1/Kitchen/Kok/kitchenDoor{i}" for i in range(1, 7)})


def write():
    with open("assets/scenes/parts/doors.json", "w") as f:
        json.dump({"objects": objects}, f, indent=1, ensure_ascii=False)
        f.write("\n")


def required_names():
    """The names, tags and clips of this content that the code looks up (for the lint)."""
    family = [n for _, n, _, _ in PLAN_DOORS]
    furniture_doors = ["door7", "door8", "door9", "kylDoor"] + [f"kitchenDoor{i}" for i in range(1, 7)] + \
                      [f"vitrinDoor{i}" for i in range(1, 5)]
    drawers = [f"loda{i}" for i in range(1, 13)]
    unique = family + ["secretDoor", "prisonDoor", "specialkeyDoor"] + furniture_doors + drawers
    unique += [f"{n}Leaf" for n in family + furniture_doors + ["secretDoor", "specialkeyDoor"]]
    unique += ["ColliderPlayerPrison", "Sprint1", "Sprint2", "Sparkle1", "Sparkle2", "PrisonGaller", "gallerColliders",
               "Kameralampa", "PrisonCamZone", "noiceObjects", "noiceObject1", "noiceObject2", "noiceObject3",
               "noiceObject4", "Kamera", "doorTrigger"]
    unique += ["ElevatorDoor1", "1_Elevator_Knapp", "1_Elevator_Knapp_CallDown", "LockerDoorSpiderCellar",
               "1_CoffinLockSpiderCellar1", "1_CoffinLockSpiderCellar2"]
    unique += ["doorRay", "openDoorButton", "needCarkeyText", "garageportLockedText", "Car", "RustyCar", "baklucka",
               "MotorhuvCar", "brokencardoor", "handskfack", "garageportAnimHolder", "carSensorFront", "windowLeaf",
               "winController", "exitdoor", "ExitDoorLeaf", "GallerHole", "Giljotin01", "giljotinspak",
               "GiljoAchivementsTrigger", "SecretDoorButton", "secretDoorTrigger", "bastuSpak", "bastuSteam", "bastuBom",
               "bastuDoorCarv", "noiceObjectBastu", "Crow", "BurDoor", "crowGone", "tavelspak", "bokhylla", "fan",
               "fanCollider", "doorSlide", "tryckplatta1", "tryckplatta2", "ironDoorsHolder", "ironDoorL", "ironDoorR",
               "escapeTrigger", "ElevatorPlatform", "bombCoffin_1", "bombCoffin_2", "microSparks", "SideHouseLocker",
               "AtticLadder", "microdoor"]
    tags = ["innerdoorClosed", "innerdoorOpen", "steeldoorLocked", "smalldoorClosed", "smalldoorLocked", "garde1Closed",
            "loda1Closed", "loda2Closed", "kylClosed", "kitchenDoor1Closed", "kitchenDoor2Closed", "vitrindoorLclosed",
            "vitrindoorRclosed", "vitrindoorVRLclosed", "vitrindoorVRRclosed", "bakluckaLocked", "motorhuvClosed",
            "microdoor", "fanhurt", "window", "giljotinspak", "secretdoorbutton", "bastuspakOff", "bastubomUppe",
            "brokencardoor", "handskfack", "garageport", "playersteal", "tavelspak", "burdoor", "gallerhole", "exitdoor",
            "camera"]
    inner = ["InnerdoorOpen", "InnerdoorClose", "InnerdoorLocked"]
    small = ["SmallDoorOpen", "SmallDoorClose", "SmallDoorLocked"]
    clip_map = {}
    for level, n, kind, _ in PLAN_DOORS:
        clip_map[DOOR_PATH[n]] = small if kind == "OpenCloseSmallDoors" else inner
    clip_map[DOOR_PATH["BackDoor"]] = inner + ["BackDoorOpen", "BackDoorClose", "BackDoorLocked"]
    clip_map["House/Attic/Doors/prisonDoor"] = ["prisondoorOpen", "prisondoorClose", "prisondoorLocked"]
    clip_map["House/Cellar/Doors/secretDoor"] = ["SecretDoorOpenLittle", "SecretDoorOpen"]
    for n in ("door7", "door8", "door9"):
        clip_map[RESET[n]] = GARDE
    for n in drawers:
        clip_map[RESET[n]] = LODA1 if n in ("loda1", "loda2", "loda11", "loda12") else LODA2
    clip_map[RESET["kylDoor"]] = ["KylOpen", "KylClose"]
    for i in range(1, 7):
        clip_map[RESET[f"kitchenDoor{i}"]] = ["KitchenDoor1Open", "KitchenDoor1Close"] if i <= 4 else \
            ["KitchenDoor2Open", "KitchenDoor2Close"]
    for i, k in ((1, "VRL"), (2, "VRR"), (3, "L"), (4, "R")):
        clip_map[RESET[f"vitrinDoor{i}"]] = VITRIN[k]
    car = "House/F1/Garage/Car/RustyCar"
    clip_map.update({
        f"{car}/baklucka": ["bakluckaOpen", "bakluckaClose"], f"{car}/MotorhuvCar": ["motorhuvOpen", "motorhuvClose"],
        f"{car}/handskfack": ["handskfackOpen"], "House/F1/Garage/garageportAnimHolder": ["garageportOpen"],
        "House/F1/Kitchen/Kok/Microwave": ["MicroDoorOpen"], "House/Attic/Loft/fan": ["FanSpinn"],
        "House/Grounds/Giljotin01": ["giljotinOn"], "House/F1/CrowRoom/bastuSpak": ["BastuSpakOn", "BastuSpakOff"],
        "House/F1/CrowRoom/bastuBom": ["BastuBomNer", "BastuBomUpp"], "House/F1/CrowRoom/Crow/CrowBur": ["BurDoorOpen"],
        "House/F2/Landing/tavelspak": ["Tavelspak"], "House/F2/Landing/bokhylla": ["BookShelfMove"],
        "House/Cellar/Del2Cellar/SecretDoorButton": ["secretDoorButton"], "House/F1/Hall/GallerHole": ["GallerHole"],
        "House/SpiderCellar/CoffinChamber/ironDoorsHolder": ["openIrondoors"],
        "House/SpiderCellar/SpiderChamber1/SpiderLocker": ["spiderCellarLuckaOpen"],
        "House/SpiderCellar/CoffinChamber/Coffin1": ["CoffinLock1Open"],
        "House/SpiderCellar/CoffinChamber/Coffin2": ["CoffinLock2Open"],
        "House/SpiderCellar/ElevatorBottom/1_Elevator_Knapp": ["HissKnappPress"],
        "House/Cellar/Del2Cellar/1_Elevator_Knapp_CallDown": ["HissKnappPress"],
        "Player/PlayerHead/Main Camera/HeadBob": ["playerHurt"], "House/F1/RumBV/windowLeaf": ["WindowOpenClose"]})
    return unique, tags, clip_map


def update_required():
    path = "assets/required-names.json"
    with open(path) as f:
        req = json.load(f)
    scene = req["Scene"]
    unique, tags, clip_map = required_names()
    for n in unique:
        if n not in scene["unique"]:
            scene["unique"].append(n)
    scene["tags"] = [t for t in scene["tags"] if t != "smalldoorOpen"]  # no small door starts open
    for t in tags:
        if t not in scene["tags"]:
            scene["tags"].append(t)
    for k, v in clip_map.items():
        scene["clips"][k] = v
    with open(path, "w") as f:
        json.dump(req, f, indent=1)


if __name__ == "__main__":
    write()
    update_required()
