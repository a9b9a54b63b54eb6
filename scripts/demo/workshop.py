"""The tour's workshop stop: the last scene, behind a door at the garden's
right end.

The workshop is a dim room of iron plates, seen through a sepia screen
shader; the hero carries a lamp that lights a circle around it while it is
there (a project switch the doors turn on and off keeps the lamp dark
elsewhere). A brass pendulum, a bar turning on an axis at the ceiling and
pulled back by a spring below, swings in the middle of the room, and a
springboard in the floor sounds when the hero lands on it and lets it jump
far higher than from the floor.
"""

import math
import os
import struct
import wave

from . import level
from .base import (GARDEN, GRAVITY, GROUND_ROW, GROUND_Y, HERO, PLAYER_GROUP, SCREEN_H, SCREEN_W, TILE,
                   TILESET, CELL, Picture, camera, part, scene, start_point)
from .tour import ids

FIRST = ids("workshop")
WORKSHOP = FIRST           # the scene
WORKSHOP_TILESET = FIRST   # its tileset
WORKSHOP_IMAGE = FIRST     # the tileset's picture
WORKSHOP_PORTAL = FIRST    # the door between the garden and the workshop
LAMP_SWITCH = FIRST        # on while the hero is in the workshop
LAMP_LIGHT = FIRST         # the hero's light setting
BOING_SOUND = FIRST        # the springboard's

GARDEN_DOOR_COLUMN = 18    # between the cannon and the garden's right wall
WORKSHOP_DOOR_COLUMN = 2

# The workshop's cells, left to right: (name, wall bits).
CELLS = [("plate", 15), ("wall", 15), ("panel", 0), ("springboard", 15)]
CELL_INDEX = {name: index for index, (name, _) in enumerate(CELLS)}

SPRINGBOARD_COLUMN = 14
SPRINGBOARD_JUMP = 3       # added to the hero's jump speed, pixels a frame

# The pendulum: a bar of BAR_W x BAR_L hanging from the pivot, let go at
# BAR_START degrees (its lower end to the left); a spring of rest length 0
# pulls its lower end towards the anchor below the pivot. The room keeps the
# level's gravity for the hero's sake, which pulls physics bodies only gently
# (half a metre a second squared); the spring gives the swing its pace, about
# two seconds a period.
PIVOT = (288, 40)
BAR_W, BAR_L = 12, 128
BAR_START = 35
SPRING_ANCHOR = (PIVOT[0], PIVOT[1] + BAR_L + 64)

DARKNESS = 70              # percent, the room's layer
SEPIA = 80                 # percent, the whole screen
LAMP_RADIUS = 96

PANEL = (88, 100, 132)
PANEL_EDGE = (70, 80, 108)
PLATE = (120, 124, 134)
PLATE_LIGHT = (160, 164, 176)
RIVET = (60, 62, 70)
WALL = (84, 86, 96)
SPRING_RED = (210, 60, 50)
COIL = (235, 220, 120)
BRASS = (215, 170, 60)
STEEL = (170, 180, 200)


# --- pictures -------------------------------------------------------------------------------


def tiles_picture():
    p = Picture(TILE * len(CELLS), TILE)
    o = {name: CELL_INDEX[name] * TILE for name, _ in CELLS}
    # A floor plate with a light top edge and four rivets.
    p.rect(o["plate"], 0, TILE, TILE, PLATE)
    p.rect(o["plate"], 0, TILE, 3, PLATE_LIGHT)
    for x, y in ((4, 6), (26, 6), (4, 26), (26, 26)):
        p.rect(o["plate"] + x, y, 2, 2, RIVET)
    # The wall: plates in a brick bond.
    p.rect(o["wall"], 0, TILE, TILE, RIVET)
    for row in range(2):
        shift = 0 if row == 0 else TILE // 2
        for col in range(-1, 2):
            left = max(0, col * TILE + shift + 1)
            right = min(TILE, col * TILE + shift + TILE - 1)
            if right > left:
                p.rect(o["wall"] + left, row * 16 + 1, right - left, 14, WALL)
    # The back panel: even, with a thin edge, so that light and dark read
    # clearly on it.
    p.rect(o["panel"], 0, TILE, TILE, PANEL_EDGE)
    p.rect(o["panel"] + 1, 1, TILE - 2, TILE - 2, PANEL)
    # The springboard: a red pad on a yellow coil in a floor plate.
    p.rect(o["springboard"], 0, TILE, TILE, PLATE)
    p.rect(o["springboard"] + 2, 0, TILE - 4, 7, SPRING_RED)
    for y in range(9, TILE - 2, 5):
        p.rect(o["springboard"] + 8, y, 16, 2, COIL)
    return p


def boing_sound(path):
    """A springy wobble falling in pitch, 16-bit mono WAV."""
    rate, seconds = 22050, 0.3
    frames = bytearray()
    phase = 0.0
    for i in range(int(rate * seconds)):
        t = i / (rate * seconds)
        pitch = (420 - 240 * t) * (1 + 0.25 * math.sin(2 * math.pi * 18 * t * seconds))
        phase += 2 * math.pi * pitch / rate
        sample = 0.45 * math.sin(phase) * (1 - t)
        frames += struct.pack("<h", int(sample * 32767))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(frames))


def write_assets(root):
    tiles_picture().save(os.path.join(root, "img", "workshop_tiles.png"))
    boing_sound(os.path.join(root, "snd", "workshop_boing.wav"))


# --- records --------------------------------------------------------------------------------


def tile(name):
    return {"tilesetId": WORKSHOP_TILESET, "x": CELL_INDEX[name], "y": 0}


def springboard_data():
    """Standing on it (touching its walls) adds to the hero's jump; it
    sounds when the hero lands on it."""
    return {"conditionType": 0, "objectGroupBit": 1 << PLAYER_GROUP, "areaAttributeFlag": False,
            "areaAttribute": 0, "moveSpeedChanged": False, "moveSpeedChange": 0, "jumpChanged": True,
            "jumpChange": SPRINGBOARD_JUMP, "moveXFlag": False, "moveX": 0, "moveYFlag": False, "moveY": 0,
            "slipChanged": False, "slipChange": 0, "getDead": False, "hpChanged": False, "hpChange": 0,
            "triggerPeriodically": False, "triggerPeriod": 0, "gravityEffectChanged": False,
            "gravityEffectChange": 0, "a": 255, "r": 255, "g": 255, "b": 255, "physicsRepulsion": 0,
            "physicsFriction": 0.5, "tileAnimation": [], "memo": "", "gimmickDescription": "",
            "playerMoveType": 1, "tileAttackAreaTouched": False, "timePassed": False, "passedTime": 0,
            "switchVariableCondition": False, "switchVariableConditionList": [],
            "gimmickObjectGroupBit": 1 << PLAYER_GROUP, "changeTileType": 1, "changeTileX": 0, "changeTileY": 0, "playSe": True, "playSeId": BOING_SOUND,
            "appearObject": False, "appearObjectId": -1, "showEffect": False, "showEffectId": -1,
            "showParticle": False, "showParticleId": -1, "switchVariableAssign": False,
            "switchVariableAssignList": [], "gimmickMemo": "springboard"}


def tileset():
    return {"id": WORKSHOP_TILESET, "name": "workshop", "folder": False, "tilesetType": 1,
            "imageId": WORKSHOP_IMAGE, "memo": "", "horzTileCount": len(CELLS), "vertTileCount": 1,
            "wallSetting": [walls for _, walls in CELLS],
            "tileData": {str(CELL_INDEX["springboard"]): springboard_data()}}


def physics_part(ident, name, kind, key, members, priority=1):
    look = {"coloring": True, "a": 255, "r": members.pop("r"), "g": members.pop("g"), "b": members.pop("b"),
            "imageId": -1, "placementType": 0, "placementX": 0, "placementY": 0, "scaling": 1,
            "nonCollisionGroup": [], "invisible": False}
    look.update(members)
    return part(ident, name, 1, priority=priority, dispPriority=0, type=kind, **{key: look})


def pendulum_parts():
    """The bar, the axis at its top and the spring at its lower end."""
    bar_id, axis_id, spring_id = FIRST + 1, FIRST + 2, FIRST + 3
    a = math.radians(BAR_START)
    half = BAR_L / 2
    # Turned clockwise by BAR_START, the bar's middle lies down and to the
    # left of the pivot (scene y down).
    centre = (PIVOT[0] - half * math.sin(a), PIVOT[1] + half * math.cos(a))
    bar = physics_part(bar_id, "pendulum", 1, "rectangle", {
        "r": BRASS[0], "g": BRASS[1], "b": BRASS[2], "x": round(centre[0], 3), "y": round(centre[1], 3),
        "width": BAR_W, "height": BAR_L, "rotation": BAR_START, "density": 1, "mass": 1, "friction": 0.5,
        "repulsion": 0})
    # Offsets on the bar are from its middle, y down.
    axis = physics_part(axis_id, "pivot", 5, "axis", {
        "r": STEEL[0], "g": STEEL[1], "b": STEEL[2], "width": 16, "height": 16, "addRightRotation": False,
        "reverseDirection": False, "addBrakeFunction": False, "enableBySwitch": False, "rpm": 600,
        "torque": 0, "dampingRatio": 0,
        "rightRotationSwitchId": -1, "rightRotationSwitchObjectId": -1, "rightRotationSwitchQualifierId": -1,
        "leftRotationSwitchId": -1, "leftRotationSwitchObjectId": -1, "leftRotationSwitchQualifierId": -1,
        "brakeSwitchId": -1, "brakeSwitchObjectId": -1, "brakeSwitchQualifierId": -1,
        "upperId": bar_id, "upperSubId": -1, "upperX": 0, "upperY": -BAR_L // 2,
        "lowerId": 0, "lowerSubId": -1, "lowerX": PIVOT[0], "lowerY": PIVOT[1],
        "useVerificationKey": False, "rightRotationKeyId": -1, "leftRotationKeyId": -1, "brakeKeyId": -1},
        priority=2)
    spring = physics_part(spring_id, "spring", 4, "spring", {
        "r": STEEL[0], "g": STEEL[1], "b": STEEL[2], "fixConnectAngle1": False, "fixConnectAngle2": False,
        "springConstant": 0.2, "dampingCoefficient": 0, "naturalLength": 0, "width": 4,
        "connectId1": bar_id, "connectSubId1": -1, "connectX1": 0, "connectY1": BAR_L // 2,
        "connectId2": -1, "connectSubId2": -1, "connectX2": SPRING_ANCHOR[0], "connectY2": SPRING_ANCHOR[1]},
        priority=0)
    return [bar, axis, spring]


def filters():
    def effect(ident, name, layer, kind, **strength):
        return {"id": ident, "name": name, "folder": False, "layerIndex": layer, "disabled": False,
                "filterEffect": dict({"effectType": kind, "duration300": 0}, **strength)}
    # Layer index 0 is the room's layer; -3 the whole screen without menus.
    return [effect(FIRST + 1, "dim", 0, 7, darkness=DARKNESS), effect(FIRST + 2, "old photo", -3, 3, sepia=SEPIA)]


def workshop_scene():
    columns = SCREEN_W // TILE
    rows = SCREEN_H // TILE + 1
    room = {}
    for c in range(columns):
        for r in range(rows):
            if r >= GROUND_ROW:
                name = "springboard" if (c, r) == (SPRINGBOARD_COLUMN, GROUND_ROW) else "plate"
            elif r == 0 or c in (0, columns - 1):
                name = "wall"
            else:
                name = "panel"
            room[f"{c},{r}"] = tile(name)
    for r, cell in ((GROUND_ROW - 2, "door_top"), (GROUND_ROW - 1, "door_bottom")):
        room[f"{WORKSHOP_DOOR_COLUMN},{r}"] = {"tilesetId": TILESET, "x": CELL[cell], "y": 0}
    parts = [start_point(FIRST + 10, WORKSHOP_DOOR_COLUMN * TILE + 16, GROUND_Y), camera(FIRST + 11, 1)]
    parts += pendulum_parts()
    record = scene(WORKSHOP, "Workshop", 1, (24, 20, 28), [("room", 100, room)], parts)
    record["tileset"] = [TILESET, WORKSHOP_TILESET]
    record["gravityAccel"] = GRAVITY
    record["sceneFilterEffectList"] = filters()
    return record


def lamp_switch_assign(on):
    return {"swtch": True, "switchId": LAMP_SWITCH, "switchObjectId": 0, "switchQualifierId": 0,
            "switchValue": 0 if on else 1, "variableId": 0, "variableObjectId": 0, "variableQualifierId": 0,
            "variableAssignValueType": 0, "variableAssignOperator": 0, "assignValue": 0,
            "assignVariableId": 0, "assignVariableObjectId": 0, "assignVariableQualifierId": 0,
            "randomMin": 0, "randomMax": 0, "assignScript": ""}


def door_portal():
    """The garden's door (area 0) and the workshop's (area 1), Up at either;
    going in lights the lamp, coming out puts it out."""
    portal = level.door_portal()
    into, out = (dict(portal["moveSettingList"][0]) for _ in range(2))
    for move, on in ((into, True), (out, False)):
        move["postMoveChangeSwitchVariable"] = True
        move["postMoveSwitchVariableAssignList"] = [lamp_switch_assign(on)]
    ends = []
    for scene_id, column in ((GARDEN, GARDEN_DOOR_COLUMN), (WORKSHOP, WORKSHOP_DOOR_COLUMN)):
        ends.append(dict(portal["areaSettingList"][0], sceneId=scene_id, x=column * TILE))
    portal.update(id=WORKSHOP_PORTAL, name="Workshop door", reverseMoveSettingSame=False, areaSettingList=ends,
                  moveSettingList=[into, out])
    return portal


def lamp():
    return {"id": LAMP_LIGHT, "name": "lamp", "folder": False, "viewport": False, "objectSwitch": False,
            "objectSwitchId": -1, "systemSwitchId": LAMP_SWITCH, "angleRange": 360, "radius": LAMP_RADIUS,
            "scaleX": 100, "scaleY": 100, "rotation": 0, "coloring": True, "a": 255, "r": 255, "g": 255,
            "b": 255, "intensityFlag": False, "intensityOffset": 0, "defocusCircumferenceFlag": True,
            "defocusCircumference": 30, "defocusSideFlag": False, "defocusSide": 0, "positionType": 0,
            "connectionId": -1, "adjustX": 0, "adjustY": 0}


def give_the_hero_a_lamp(project):
    for record in project["objectList"]:
        if record["id"] == HERO:
            record["viewportLightSettingFlag"] = True
            record["viewportLightSettingList"] = record.get("viewportLightSettingList", []) + [lamp()]


def contribute(tour):
    tour.add("sceneList", workshop_scene())
    tour.add("tilesetList", tileset())
    tour.add("imageList", {"id": WORKSHOP_IMAGE, "name": "workshop tiles", "folder": False,
                           "filename": "img/workshop_tiles.png"})
    tour.add("switchList", {"id": LAMP_SWITCH, "name": "WorkshopLamp", "folder": False, "initialValue": False,
                            "toBeSaved": True, "memo": "the hero's lamp is lit"})
    tour.add("transitionPortalList", door_portal())
    tour.lay(GARDEN, 0, *level.door(GARDEN_DOOR_COLUMN))
    tour.patch(give_the_hero_a_lamp)
    tour.add("seList", {"id": BOING_SOUND, "name": "boing", "folder": False, "filename": "snd/workshop_boing.wav",
                        "srcFilename": "workshop_boing.wav", "volume": 80, "pan": 0, "pitch": 0, "loop": False,
                        "srcLoop": False})
    tour.asset(write_assets)
