#!/usr/bin/env python3
"""Writes the clips of the house mechanisms: assets/clips/Doors.json (the door family) and
assets/clips/Mechanisms.json (levers, lids, buttons and the rest of the open-door ray's targets).

Door motions key their pivot ("Hinge") or themselves and start from the pose they find
("fromCurrent"), so a closing clip played on a shut door leaves it shut.
Run from the repository root: python3 tools/content/house_clips.py
"""
import json


def swing(name, angle, length, target="Hinge", start=0.0, axis="y"):
    """A door leaf turning about its pivot to an absolute angle, from wherever it stands."""
    def rot(a):
        return {"x": [a, 0, 0], "y": [0, a, 0], "z": [0, 0, a]}[axis]
    return {"name": name, "kit": "path", "target": target, "length": length, "fromCurrent": True,
            "points": [{"time": 0, "rotation": rot(start)}, {"time": length, "rotation": rot(angle)}]}


def rattle(name, length=0.5, target="Hinge", angle=2, axis="y", count=3):
    return {"name": name, "kit": "rattle", "target": target, "axis": axis, "angle": angle, "count": count,
            "length": length}


def slide(name, offset, length, target="", start=(0, 0, 0)):
    """A drawer or panel moving to an offset from its resting place, from wherever it stands."""
    return {"name": name, "kit": "path", "target": target, "length": length, "relative": True, "fromCurrent": True,
            "points": [{"time": 0, "position": list(start)}, {"time": length, "position": list(offset)}]}


def press(name, depth=0.06, length=0.3):
    """A button pushed in and let out again."""
    return {"name": name, "kit": "path", "length": length, "relative": True,
            "points": [{"time": 0, "position": [0, 0, 0]}, {"time": length / 2, "position": [0, 0, -depth]},
                       {"time": length, "position": [0, 0, 0]}]}


def turn(name, angle, length, target="", axis="y"):
    """A relative turn from the resting pose (levers, lids that only ever open)."""
    return {"name": name, "kit": "hinge", "target": target, "axis": axis, "angle": angle, "length": length}


doors = [
    # inner doors (the attic door, the steel door, the sauna door, the playhouse door too): 0.6 s swings
    swing("InnerdoorOpen", 90, 0.6, start=0), swing("InnerdoorClose", 0, 0.6, start=90), rattle("InnerdoorLocked"),
    # the back door: its own names; the others' "Innerdoor…" names are aliases on its clip player
    swing("BackDoorOpen", 90, 0.8, start=0), swing("BackDoorClose", 0, 0.8, start=90), rattle("BackDoorLocked"),
    swing("SmallDoorOpen", 90, 1.0, start=0), swing("SmallDoorClose", 0, 1.0, start=90), rattle("SmallDoorLocked"),
    # the cell door of the attic prison: starts open, bars rattle when locked
    swing("prisondoorOpen", 90, 1.0, start=0), swing("prisondoorClose", 0, 1.0, start=90),
    rattle("prisondoorLocked", 0.6, angle=1.5),
    # the inner attic's door (opened by the special key)
    swing("vind2DoorOpen", 90, 1.0, start=0),
    # the living room's floor hatch over the ladder to the spider cellar
    {"name": "luckaVRopen", "kit": "hinge", "axis": "x", "angle": 100, "length": 1.0},
    # furniture: the leaf hangs on the left edge of the front and swings out (a negative turn),
    # the right-hand leaf of a pair on the right edge (a positive turn)
    swing("Garde1Open", -100, 0.5), swing("Garde1Close", 0, 0.5, start=-100),
    swing("KylOpen", -100, 0.5), swing("KylClose", 0, 0.5, start=-100),
    swing("KitchenDoor1Open", -90, 0.5), swing("KitchenDoor1Close", 0, 0.5, start=-90),
    # type 2: wall cupboards whose flap hangs on its top edge and lifts outwards
    swing("KitchenDoor2Open", -80, 0.5, axis="x"), swing("KitchenDoor2Close", 0, 0.5, start=-80, axis="x"),
    swing("VitrindoorHallLOpen", -100, 1.0), swing("VitrindoorHallLClose", 0, 1.0, start=-100),
    swing("VitrindoorHallOpen", 100, 1.0), swing("VitrindoorHallClose", 0, 1.0, start=100),
    swing("VitrindoorVRLOpen", -100, 1.0), swing("VitrindoorVRLClose", 0, 1.0, start=-100),
    swing("VitrindoorVRROpen", 100, 1.0), swing("VitrindoorVRRClose", 0, 1.0, start=100),
    # drawers: each is its own sliding front, out 0.8 along the furniture's front
    slide("Loda1Open", (0, 0, 0.8), 0.5), slide("Loda1Close", (0, 0, 0), 0.5, start=(0, 0, 0.8)),
    slide("Loda2Open", (0, 0, 0.8), 0.5), slide("Loda2Close", (0, 0, 0), 0.5, start=(0, 0, 0.8)),
    # the car's lids turn about their hinge (the holder itself): the boot's far edge rises
    # backwards, the bonnet's forwards
    swing("bakluckaOpen", 70, 1.0, target="", axis="x"), swing("bakluckaClose", 0, 1.0, target="", start=70, axis="x"),
    swing("motorhuvOpen", -60, 1.0, target="", axis="x"), swing("motorhuvClose", 0, 1.0, target="", start=-60, axis="x"),
    # the iron doors of the spider cellar: both leaves outwards
    {"name": "openIrondoors", "length": 2.0, "tracks": [
        {"target": "ironDoorLHinge", "property": "rotation", "fromCurrent": True, "keys": [[0, [0, 0, 0]], [2.0, [0, 90, 0]]]},
        {"target": "ironDoorRHinge", "property": "rotation", "fromCurrent": True, "keys": [[0, [0, 0, 0]], [2.0, [0, -90, 0]]]}]},
]

mechanisms = [
    turn("MicroDoorOpen", -90, 0.5, target="MicroDoorHinge"),
    {"name": "FanSpinn", "kit": "spin", "target": "FanRotor", "axis": "z", "speed": 900},
    press("secretDoorButton"),
    swing("SecretDoorOpenLittle", 10, 1.0), swing("SecretDoorOpen", 90, 2.0),
    swing("BastuSpakOn", -70, 0.4, target="LeverArm", axis="x"), swing("BastuSpakOff", 0, 0.4, target="LeverArm", start=-70, axis="x"),
    # the sauna bar swings down across the door into its brackets, and back up beside the frame
    swing("BastuBomNer", 90, 1.0, target="", axis="z"), swing("BastuBomUpp", 0, 1.0, target="", start=90, axis="z"),
    turn("handskfackOpen", 70, 0.5, target="", axis="x"),
    turn("Tavelspak", 20, 0.5, target="", axis="z"),
    slide("BookShelfMove", (3, 0, 0), 3.0),
    turn("BurDoorOpen", -110, 0.8, target="BurDoorHinge"),
    slide("GallerHole", (0, 4.6, 0), 1.5),
    press("HissKnappPress"),
    turn("spiderCellarLuckaOpen", -100, 1.0, target="LockerHinge"),
    turn("CoffinLock1Open", 70, 1.0, target="CoffinLid", axis="x"),
    turn("CoffinLock2Open", 70, 1.0, target="CoffinLid", axis="x"),
    slide("garageportOpen", (0, 6.0, 0), 3.0, target="GaragePortPanel"),
    {"name": "giljotinOn", "kit": "drop", "target": "GiljotinBlade", "offset": [0, -3.2, 0], "length": 0.35},
    {"name": "WindowOpenClose", "length": 2.0, "tracks": [
        {"target": "WindowSash", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.5, [0, -80, 0]], [1.5, [0, -80, 0]], [2.0, [0, 0, 0]]]}]},
]


def write(path, clips):
    with open(path, "w") as f:
        json.dump({"clips": clips}, f, indent=1)
        f.write("\n")


write("assets/clips/Doors.json", doors)
write("assets/clips/Mechanisms.json", mechanisms)
