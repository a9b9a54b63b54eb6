"""What every part of the demo builds on: sizes and ids of the level, the
picture writer and the builders of the project's records."""

import json
import math
import os
import struct
import wave
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "games", "demo")
# The demo's scripts, copied into its plugins folder as they stand.
PLUGIN_SOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "plugins")

TILE = 32
SCREEN_W, SCREEN_H = 640, 360
GROUND_ROW = 9  # the ground's top row: scene y 288
GROUND_Y = GROUND_ROW * TILE

# Scene, object, animation and image ids.
FIELD, GARDEN = 1, 2
SPINNER, HERO, SLIME, LIFT, CANNON, SHOT, SWORD = 1, 2, 3, 4, 5, 6, 7
SKY_IMAGE, TILES_IMAGE, HERO_IMAGE, SLIME_IMAGE = 1, 2, 3, 4
LIFT_IMAGE, CANNON_IMAGE, SHOT_IMAGE, SWORD_IMAGE = 5, 6, 7, 8
TILESET = 1
DOOR_PORTAL = 1
# Direction bits: bit d for keypad direction d, every direction but 5.
ANY_DIRECTION = sum(1 << d for d in (1, 2, 3, 4, 6, 7, 8, 9))
JUMP_SOUND = 1
START_POINT = 99999999

# Operation keys.
KEY_A, KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_OK, KEY_CANCEL = 1, 9, 10, 11, 12, 26, 27

# Movement of the hero, per frame.
WALK_SPEED = 3
JUMP_SPEED = 12
GRAVITY = 0.5
SLIME_SPEED = 1
LIFT_SPEED = 1
SHOT_SPEED = 3

# Object groups: the hero's, the enemies', items and lifts.
PLAYER_GROUP, ENEMY_GROUP, ITEM_GROUP, LIFT_GROUP = 0, 1, 2, 3

# --- pictures -------------------------------------------------------------------------------


class Picture:
    """An RGBA picture written as a PNG with zlib and struct."""

    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.pixels = [list(fill) for _ in range(width * height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = list(colour if len(colour) == 4 else (*colour, 255))

    def rect(self, x, y, w, h, colour):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.put(xx, yy, colour)

    def below_line(self, x0, y0, x1, y1, ox, oy, colour, top=None):
        """Fills the cell at (ox, oy) below the line from (x0, y0) to (x1, y1)
        (cell pixels); the first rows under the line take `top`."""
        for xx in range(TILE):
            t = (xx + 0.5 - x0) / (x1 - x0)
            line = y0 + (y1 - y0) * t
            for yy in range(TILE):
                if yy + 0.5 >= line:
                    self.put(ox + xx, oy + yy, top if top and yy + 0.5 < line + 5 else colour)

    def png(self):
        raw = b"".join(
            b"\x00" + bytes(v for p in self.pixels[y * self.width:(y + 1) * self.width] for v in p)
            for y in range(self.height))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                chunk(b"IEND", b""))

    def save(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(self.png())


def copy_plugin(root, name):
    """Copies a script of scripts/demo/plugins into the game's plugins folder."""
    os.makedirs(os.path.join(root, "plugins"), exist_ok=True)
    with open(os.path.join(PLUGIN_SOURCES, name), "rb") as source:
        text = source.read()
    with open(os.path.join(root, "plugins", name), "wb") as out:
        out.write(text)


GRASS = (70, 170, 60)
DIRT = (150, 100, 55)
DIRT_DARK = (120, 80, 45)
BRICK = (150, 60, 50)
MORTAR = (200, 190, 170)
WOOD = (190, 140, 70)
DOOR = (90, 60, 40)
CLOUD = (250, 250, 255)
HERO_BODY = (230, 70, 40)
HERO_SKIN = (250, 210, 170)
SLIME_BODY = (60, 200, 90)
IRON = (70, 70, 80)
IRON_LIGHT = (120, 120, 135)
SHOT_BODY = (250, 220, 60)
BLADE = (210, 220, 235)
HILT = (110, 70, 30)

# Tileset cells, left to right: (name, wall bits). Wall bits: 1 top,
# 2 left, 4 right, 8 bottom.
CELLS = ["grass", "dirt", "brick", "slope", "gentle_high", "gentle_low", "platform", "fill",
         "door_top", "door_bottom", "cloud_left", "cloud_right"]
WALLS = {"grass": 15, "dirt": 15, "brick": 15, "platform": 15}
CELL = {name: index for index, name in enumerate(CELLS)}


def dirt(picture, ox, oy):
    picture.rect(ox, oy, TILE, TILE, DIRT)
    for x, y in ((5, 6), (20, 12), (10, 22), (26, 26)):
        picture.rect(ox + x, oy + y, 3, 3, DIRT_DARK)



# --- project records -------------------------------------------------------------------------


def input_condition(ident, key=0, trigger=0, cond_and=False, direction_bit=0):
    return {"id": ident, "operationKeyId": key, "triggerType": trigger, "condAnd": cond_and,
            "directionBit": direction_bit, "directionInputType": 0, "useKey": direction_bit == 0,
            "acceptFrameCount": 0}


def link(ident, from_action, to_action, priority, inputs=(), conditions=(), memo=""):
    return {"id": ident, "actionIdPair": [from_action, to_action], "priority": priority,
            "a": 255, "r": 255, "g": 255, "b": 255, "changeConditionType": 0, "noInput": False,
            "useInput": bool(inputs), "inputConditionList": list(inputs),
            "linkConditionList": list(conditions), "memo": memo, "coordList": []}


def wall_touched(ident, wall_bit):
    return {"id": ident, "type": 0, "ignored": False, "condAnd": False,
            "wallTouched": {"wallBit": wall_bit, "useTileGroup": False, "tileGroup": 0}}


def no_wall(ident, wall_bit):
    return {"id": ident, "type": 1, "ignored": False, "condAnd": False, "noWall": {"wallBit": wall_bit}}


def object_wall_touched(ident, wall_bit):
    """Any object's wall on the given sides."""
    return {"id": ident, "type": 4, "ignored": False, "condAnd": False,
            "objectWallTouched": {"wallBit": wall_bit, "objectType": 0, "objectGroup": -1, "objectId": -1}}


def no_object_wall(ident, wall_bit):
    """No object's wall on the given sides."""
    return {"id": ident, "type": 23, "ignored": False, "condAnd": False,
            "noObjectWallTouched": {"wallBit": wall_bit, "objectType": 2, "objectTypeByType": 0, "objectId": -1}}


def slope_touched(ident):
    """The object's lower side on any slope."""
    return {"id": ident, "type": 21, "ignored": False, "condAnd": False,
            "slopeTouched": {"directionType": 0, "downwardType": 2}}


def jump_top(ident):
    return {"id": ident, "type": 19, "ignored": False, "condAnd": False}


def wait_time(ident, seconds):
    return {"id": ident, "type": 16, "ignored": False, "condAnd": False, "waitTime": {"time": seconds}}


def action(ident, name, motion, jumpable=False, move_speed=100, jump_speed=100, commands=()):
    return {"id": ident, "name": name, "a": 255, "r": 255, "g": 255, "b": 255, "animMotionId": motion,
            "takeOverMotion": False, "jumpable": jumpable, "ignoreMoveInput": False, "keepDirection": False,
            "ignoreGravity": False, "gravity": 0, "moveSpeed": move_speed, "upDownMoveSpeed": 100,
            "jumpSpeed": jump_speed, "turnSpeed": 100,
            "objCommandList": [dict(c, id=i + 1) for i, c in enumerate(commands)], "memo": "",
            "x": 0, "y": 0, "width": 120, "height": 40}


def command(kind, key, members):
    return {"id": 0, "commandType": kind, "ignored": False, "instanceConfigurable": False, key: members}


def patrol_command(start_right):
    """Back and forth without a time limit: it turns only at walls and ledges."""
    return command(0, "templateMove", {
        "moveType": 0, "horizontalMoveStartRight": start_right, "horizontalMoveDuration300": 300,
        "horizontalInfinite": True, "verticalMoveStartDown": False, "verticalMoveDuration300": 300,
        "verticalInfinite": False, "randomMoveDuration300": 300, "randomMoveStop300": 300,
        "nearPlayerLockedPlayerPrior": False, "apartNearPlayerLockedPlayerPrior": False,
        "fallFromStep": False, "ignoreOtherObjectWallArea": False, "ignoreWall": False})


def bullet_fire_command(setting):
    return command(9, "bulletFire", {"bulletId": setting, "connectId": -1})


def vanish_command():
    """Changes the object into nothing."""
    return command(3, "objectChange", {
        "objectId": -1, "createPosition": 0, "useConnect": False, "connectId": -1, "adjustX": 0, "adjustY": 0,
        "probability": 100, "takeOverSwitches": False, "takeOverVariables": False,
        "takeOverParentChild": False})


def no_disappear_setting():
    return {"otherObjectDecrementHp": False, "decrement": 0, "targetObjectType": 0, "targetObjectGroup": 0,
            "targetObjectId": -1, "damageRange": 0, "cameraRangeAdjust": 0}


def object_record(ident, name, group, animation, actions, links, **settings):
    record = {
        "id": ident, "name": name, "folder": False, "group": group, "animationId": animation,
        "operatable": False, "priority": 0, "initialActionId": actions[0]["id"],
        "hitObjectGroupBit": 0, "collideWithObjectGroupBit": 0, "collideWithTileGroupBit": 0,
        "initialDisplayDirectionFlag": False, "initialDisplayDirection": 6,
        "actionList": actions, "actionLinkList": links, "actionGroupList": [], "memo": "",
        "testplayOnly": False, "appearCondition": 1, "appearConditionTileCount": 0,
        "reappearCondition": 0, "reappearConditionTileCount": 0, "hp": 1, "maxHp": 1,
        "minAttack": 0, "maxAttack": 0, "initialDamageRate": 100, "critical": False,
        "criticalIncidence": 0, "criticalRatio": 0, "moveType": 0, "normalAccelMove": False,
        "tankAccelMove": False, "carAccelMove": False, "slipOnSlope": False, "diagonalMoveWithPolar": False,
        "upMoveKeyId": -1, "downMoveKeyId": -1, "leftMoveKeyId": -1, "rightMoveKeyId": -1,
        "forwardMoveKeyId": -1, "backwardMoveKeyId": -1, "leftTurnKeyId": -1, "rightTurnKeyId": -1,
        "horizontalMove": 0, "verticalMove": 0, "horizontalAccel": 0, "horizontalMaxMove": 0,
        "horizontalDecel": 0, "verticalAccel": 0, "verticalMaxMove": 0, "verticalDecel": 0,
        "forwardMove": 0, "backwardMove": 0, "forwardAccel": 0, "forwardMaxMove": 0, "forwardDecel": 0,
        "backwardAccel": 0, "backwardMaxMove": 0, "backwardDecel": 0, "leftTurn": 0, "rightTurn": 0,
        "jumpInitialSpeed": 0, "gravity": 0, "movableWhenJumping": False, "movableWhenFalling": False,
        "jumpInputOperationKeyId": KEY_A, "affectInputDuration300": 0,
        "invincibleOnDamaged": False, "invincibleDuration300": 0, "winkWhenInvincible": False,
        "winkInterval300": 0, "afterimage": False, "afterimageCount": 0, "afterimageInterval": 0,
        "afterimageDuration300": 0, "fillAfterimage": False, "fillAfterimageA": 255, "fillAfterimageR": 255,
        "fillAfterimageG": 255, "fillAfterimageB": 255, "fadeoutAfterimage": False,
        "fadeoutAfterimageStart300": 0, "useAnimationAfterimage": False, "afterimageAnimationId": -1,
        "followType": 0, "followIntervalByTime300": 0, "followIntervalByLocusLength": 0,
        "childDamageType": 0, "unattackableToParent": False, "takeoverDispDirection": False,
        "takeoverAngle": False, "takeoverScaling": False, "takeoverIntensity": False,
        "disappearWhenHp0": False, "disappearWhenOutOfCamera": False, "disappearCameraMarginTileCount": 0,
        "fixedInCamera": False, "limitFalldownAmount": False, "maxFalldownAmount": 0,
        "pushedbackByObject": False, "takeoverStatesAtSceneEnd": False,
        "disappearSettingFlag": False, "disappearSetting": no_disappear_setting(),
        "fireBulletSettingFlag": False, "fireBulletSettingList": [], "effectSettingFlag": False,
        "effectSettingList": [], "connectSettingFlag": False, "connectSettingList": [],
        "moveDispDirectionSettingFlag": False, "moveDispDirectionSetting": {},
        "physicsSettingFlag": False, "physicsSetting": {}, "physicsPartList": [],
        "viewportLightSettingFlag": False, "viewportLightSettingList": [],
        "commonActionSettingFlag": False, "commonActionSettingList": [],
        "commonActionGroup": {"name": ""}, "aroundCharacterViewSettingFlag": False,
        "aroundCharacterViewSetting": {}, "invincibleSettingFlag": False, "invincibleSettingList": [],
        "damagedSettingFlag": False, "damagedSettingList": [], "variableList": [], "switchList": [],
    }
    record.update(settings)
    return record


# Right-facing directions are drawn as the sheet is; left-facing ones
# mirror the same cells.
RIGHT_BITS = (1 << 2) | (1 << 3) | (1 << 6) | (1 << 8) | (1 << 9)
LEFT_BITS = (1 << 1) | (1 << 4) | (1 << 7)


def frame(ident, column, duration300, flip=False, sound=-1):
    return {"id": ident, "frameCount300": duration300, "interpType": 0, "playSe": sound > 0, "playSeId": sound,
            "playVoice": False, "playVoiceId": -1, "centerOrigin": False, "originX": 0, "originY": 0,
            "offsetX": 0, "offsetY": 0, "centerX": 0, "centerY": 0, "scalingX": 100, "scalingY": 100,
            "flipX": flip, "flipY": False, "rotation": 0, "alpha": 255, "r": 255, "g": 255, "b": 255,
            "imageTileX": column, "imageTileY": 0}


def area_timeline(ident, name, kind, x, y, w, h):
    return {"id": ident, "name": name, "timelineType": kind,
            "areaList": [{"frame": 0, "x": x, "y": y, "width": w, "height": h, "backside": False,
                          "valid": True, "interpType": 0}]}


def mirrored_point(area, width):
    """A connection point (area kind 3) of a cell `width` wide as a flipped
    cell shows it; other areas as they are."""
    name, kind, x, y, w, h = area
    return (name, kind, width - x - w, y, w, h) if kind == 3 else area


def motion_animation(ident, name, image, columns, motions, areas, cell=(TILE, TILE)):
    """A sheet animation of one row of `columns` cells of `cell` pixels: each
    motion is (id, name, [(column, 1/300 s[, sound effect]), ...]) in a right
    and a left direction, both with the given area timelines. The origin is
    the feet: the bottom centre of a cell. The left direction shows the cells
    flipped; the player flips pictures, not areas, so its connection points
    (kind 3) are mirrored here."""
    motion_list = []
    for motion_id, motion_name, cells in motions:
        directions = []
        for direction_id, direction_name, bits, flip in ((1, "right", RIGHT_BITS, False),
                                                        (2, "left", LEFT_BITS, True)):
            directions.append({
                "id": direction_id, "name": direction_name, "directionBit": bits, "autoGeneration": False,
                "yFlip": False, "resourceInfoId": 1, "animationName": "",
                "timelineInfoList": [area_timeline(i + 1, *(mirrored_point(a, cell[0]) if flip else a))
                                     for i, a in enumerate(areas)],
                "frameList": [frame(i + 1, cell[0], cell[1], flip, *cell[2:]) for i, cell in enumerate(cells)],
                "imageWidth": cell[0], "imageHeight": cell[1]})
        motion_list.append({"id": motion_id, "name": motion_name, "dispFrameCount300": 0, "loopCount": 0,
                            "infiniteLoop": True, "reversePlay": False, "directionList": directions})
    return {"id": ident, "name": name, "folder": False, "type": 0, "originType": 2,
            "resourceInfoList": [{"id": 1, "image": True, "imageId": image, "hdivCount": columns,
                                  "vdivCount": 1}],
            "motionList": motion_list, "memo": ""}


# --- scenes ----------------------------------------------------------------------------------


def tiles(*placements):
    """{"column,row": tile} from (column, row, cell name) triples."""
    return {f"{c},{r}": {"tilesetId": TILESET, "x": CELL[name], "y": 0} for c, r, name in placements}


def ground(columns, rows=3):
    out = []
    for c in columns:
        out.append((c, GROUND_ROW, "grass"))
        out += [(c, GROUND_ROW + r, "dirt") for r in range(1, rows)]
    return out


def walls(*columns):
    return [(c, r, "brick") for c in columns for r in range(GROUND_ROW)]


def part(ident, name, kind, layer=0, **members):
    record = {"id": ident, "name": name, "folder": False, "partType": kind, "layerIndex": layer,
              "visible": True, "locked": False, "priority": 1}
    record.update(members)
    return record


def placed(ident, name, object_id, x, y, course=-1, course_point=-1):
    return part(ident, name, 0, objectId=object_id, initialActionId=-1, x=x, y=y, scalingX=100,
                scalingY=100, rotation=0, courseScenePartId=course, courseStartPointId=course_point)


def line_course(ident, start, points, speed):
    """A course through `points` (offsets from `start`), run there and back
    without end at `speed` pixels a frame."""
    return part(ident, "course", 2, othersType=1, lineCourse={
        "r": 255, "g": 200, "b": 0, "a": 255, "x": start[0], "y": start[1], "loopCount": 1,
        "loopUnlimited": True, "endReverseMove": True,
        "pointList": [{"id": i + 1, "move": speed, "offsetX": dx, "offsetY": dy, "switchObjectId": -1,
                       "switchQualifierId": -1, "switchId": -1, "switchVariableAssignList": []}
                      for i, (dx, dy) in enumerate(points)]})


def start_point(ident, x, y):
    return part(ident, "start", 0, objectId=START_POINT, startPointGroupIndex=0, startPointPlayerBit=1,
                initialActionId=-1, x=x, y=y, scalingX=100, scalingY=100, rotation=0,
                courseScenePartId=-1, courseStartPointId=-1)


def slope(ident, start, end):
    return part(ident, "slope", 2, othersType=4, slope={
        "startX": start[0], "startY": start[1], "endX": end[0], "endY": end[1],
        "passableFromUpper": False, "passableFromLower": False, "objectGroupBit": 0,
        "moveSpeedChanged": False, "moveSpeedChange": 0, "moveXFlag": False, "moveX": 0,
        "moveYFlag": False, "moveY": 0, "jumpChanged": False, "jumpChange": 0,
        "slipChanged": False, "slipChange": 0, "getDead": False, "hpChanged": False, "hpChange": 0,
        "triggerPeriodically": False, "triggerPeriod": 0, "gravityEffectChanged": False,
        "gravityEffectChange": 0, "physicsFriction": 0.5, "physicsRepulsion": 0})


def camera(ident, width):
    return part(ident, "camera", 2, othersType=0, camera={
        "initialPlayerPosition": True, "x": 0, "y": 0, "width": SCREEN_W, "height": SCREEN_H,
        "followTargetType": 0, "objectId": -1, "courseScenePartId": -1, "startPointId": -1,
        "scrollToShowAllPlayers": False, "scaleToShowAllPlayers": False, "maxScaling": 100,
        "switchObjectId": -1, "switchQualifierId": -1, "switchId": -1})


def scene(ident, name, screens, colour, layers, parts, image=None):
    width = SCREEN_W * screens
    record = {
        "id": ident, "name": name, "folder": False, "horzScreenCount": screens, "vertScreenCount": 1,
        "tileset": [TILESET], "memo": "", "playBgmType": 0, "loopBgmFlag": False,
        "bgColorR": colour[0], "bgColorG": colour[1], "bgColorB": colour[2],
        "setBgImageFlag": image is not None, "bgImageId": image or 0, "bgImagePlacement": 1,
        "bgImageMoveSpeed": 0, "bgImageMoveDirection": 0,
        "layerMoveSpeed": [speed for _, speed, _ in layers],
        "airResistance": 0, "gravityAccel": GRAVITY, "gravityDirection": 180,
        "limitAreaX": 0, "limitAreaY": 0, "limitAreaWidth": width, "limitAreaHeight": SCREEN_H,
        "limitCameraX": 0, "limitCameraY": 0, "limitCameraWidth": width, "limitCameraHeight": SCREEN_H,
        "scenePartList": parts, "sceneFilterEffectList": []}
    for index, (layer_name, _, layer_tiles) in enumerate(layers):
        record[f"layer{index + 1}"] = {"name": layer_name, "tile": layer_tiles}
    return record


# Keyboard inputs in the file's coding: the editor's key code plus 32.
def qt_key(code):
    return code + 32


ARROW_LEFT, ARROW_UP, ARROW_RIGHT, ARROW_DOWN = (qt_key(0x01000012 + i) for i in range(4))
RETURN = qt_key(0x01000004)
SPACE = qt_key(0x20)
LETTER_Z, LETTER_X = qt_key(ord("Z")), qt_key(ord("X"))


def input_mapping():
    rows = [(KEY_A, LETTER_Z), (KEY_A, SPACE), (KEY_UP, ARROW_UP), (KEY_DOWN, ARROW_DOWN),
            (KEY_LEFT, ARROW_LEFT), (KEY_RIGHT, ARROW_RIGHT), (KEY_OK, RETURN), (KEY_CANCEL, LETTER_X)]
    return {"inputMappingList": [{"id": i + 1, "system": False, "keyId": key, "custom1Input": -1,
                                  "custom2Input": -1, "diInput": -1, "pcInput": pc}
                                 for i, (key, pc) in enumerate(rows)]}


