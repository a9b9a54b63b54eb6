#!/usr/bin/env python3
"""Writes the demo game: games/demo/data/project.json and its pictures.

The demo is a small level in the project format the construction tool
exports: a field of two screens with a ground row, a 45 degree slope and a
gentle one around a raised block, a floating platform, a lift riding a line
course, a slime patrolling a step that hurts, and a door to a garden where a
cannon fires bullets at the hero. The hero carries a sword. Run it from anywhere; it
writes into the repository's games/demo folder. Standard library only.

    python3 scripts/make-demo.py
"""

import json
import math
import os
import struct
import wave
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "games", "demo")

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


def tiles_picture():
    p = Picture(TILE * len(CELLS), TILE)
    o = {name: CELL[name] * TILE for name in CELLS}
    dirt(p, o["grass"], 0)
    p.rect(o["grass"], 0, TILE, 7, GRASS)
    dirt(p, o["dirt"], 0)
    p.rect(o["brick"], 0, TILE, TILE, MORTAR)
    for row in range(4):
        shift = 0 if row % 2 == 0 else 8
        for col in range(-1, 3):
            # Bricks cut at the cell's sides.
            left = max(0, col * 16 + shift + 1)
            right = min(TILE, col * 16 + shift + 15)
            if right > left:
                p.rect(o["brick"] + left, row * 8 + 1, right - left, 6, BRICK)
    # Slopes rise to the right (45 degrees) and fall to the right (half a
    # tile per tile, in two cells).
    p.below_line(0, TILE, TILE, 0, o["slope"], 0, DIRT, GRASS)
    p.below_line(0, 0, TILE, TILE // 2, o["gentle_high"], 0, DIRT, GRASS)
    p.below_line(0, TILE // 2, TILE, TILE, o["gentle_low"], 0, DIRT, GRASS)
    p.rect(o["platform"], 0, TILE, TILE, WOOD)
    p.rect(o["platform"], 0, TILE, 3, (230, 190, 110))
    p.rect(o["platform"] + TILE - 3, 0, 3, TILE, (140, 100, 50))
    dirt(p, o["fill"], 0)
    p.rect(o["door_top"] + 4, 4, 24, 28, DOOR)
    p.rect(o["door_top"] + 8, 8, 16, 24, (60, 40, 25))
    p.rect(o["door_bottom"] + 4, 0, 24, 32, DOOR)
    p.rect(o["door_bottom"] + 8, 0, 16, 32, (60, 40, 25))
    p.rect(o["door_bottom"] + 20, 12, 3, 3, (240, 210, 80))
    for name, flip in (("cloud_left", False), ("cloud_right", True)):
        for y in range(TILE):
            for x in range(TILE):
                cx = TILE - 1 - x if flip else x
                dx, dy = cx - 32, y - 20
                if dx * dx / 900 + dy * dy / 150 <= 1 or ((cx - 14) ** 2 + (y - 14) ** 2 <= 81):
                    p.put(o[name] + x, y, CLOUD)
    return p


# The hero's sheet: idle, two walking steps, jump, fall; 32 x 32 cells whose
# feet rest on the bottom row.
def hero_picture():
    p = Picture(TILE * 5, TILE)
    for cell in range(5):
        ox = cell * TILE
        lift = 2 if cell in (3, 4) else 0
        p.rect(ox + 10, 4 - lift, 12, 10, HERO_SKIN)      # head
        p.rect(ox + 17, 7 - lift, 2, 3, (20, 20, 20))      # eye, facing right
        p.rect(ox + 9, 14 - lift, 14, 10, HERO_BODY)       # body
        arms = {3: -4, 4: 2}.get(cell, 0)
        p.rect(ox + 6, 15 - lift + arms, 3, 7, HERO_BODY)
        p.rect(ox + 23, 15 - lift + arms, 3, 7, HERO_BODY)
        legs = {1: (8, 18), 2: (12, 15)}.get(cell, (11, 17))
        p.rect(ox + legs[0], 24 - lift, 4, 8, (50, 50, 120))
        p.rect(ox + legs[1], 24 - lift, 4, 8, (50, 50, 120))
    return p


# The slime: resting and stretched for a hop.
def slime_picture():
    p = Picture(TILE * 2, TILE)
    for cell, (height, width) in enumerate(((18, 28), (26, 22))):
        ox = cell * TILE + (TILE - width) // 2
        for y in range(height):
            for x in range(width):
                dx, dy = (x - width / 2 + 0.5) / (width / 2), (y - height + 0.5) / height
                if dx * dx + dy * dy <= 1.0:
                    p.put(ox + x, TILE - height + y, SLIME_BODY)
        p.rect(cell * TILE + 11, TILE - height + 6, 3, 4, (20, 20, 20))
        p.rect(cell * TILE + 18, TILE - height + 6, 3, 4, (20, 20, 20))
    return p


# The lift: a plank of 64 x 16 riding its course.
def lift_picture():
    p = Picture(2 * TILE, TILE // 2)
    p.rect(0, 0, 2 * TILE, TILE // 2, WOOD)
    p.rect(0, 0, 2 * TILE, 3, (230, 190, 110))
    p.rect(0, TILE // 2 - 3, 2 * TILE, 3, (140, 100, 50))
    for x in (6, 2 * TILE - 9):
        p.rect(x, 5, 3, 3, IRON)
    return p


# The cannon, aiming right: at rest and firing with a flash at its muzzle.
def cannon_picture():
    p = Picture(TILE * 2, TILE)
    for cell in range(2):
        ox = cell * TILE
        p.rect(ox + 6, 12, 20, 10, IRON)           # barrel
        p.rect(ox + 6, 12, 20, 3, IRON_LIGHT)
        p.rect(ox + 26, 11, 3, 12, IRON)           # muzzle
        for y in range(10):                        # wheel
            for x in range(10):
                if (x - 4.5) ** 2 + (y - 4.5) ** 2 <= 20:
                    p.put(ox + 6 + x, 22 + y, HILT)
        if cell == 1:
            p.rect(ox + 29, 13, 3, 8, SHOT_BODY)
    return p


# A bullet: a round shot of 8 x 8.
def shot_picture():
    p = Picture(8, 8)
    for y in range(8):
        for x in range(8):
            if (x - 3.5) ** 2 + (y - 3.5) ** 2 <= 14:
                p.put(x, y, SHOT_BODY)
    p.rect(2, 2, 2, 2, (255, 250, 200))
    return p


# The hero's sword, held upright: 8 x 20, the grip at the bottom.
def sword_picture():
    p = Picture(8, 20)
    p.rect(3, 0, 2, 13, BLADE)
    p.rect(0, 13, 8, 2, HILT)
    p.rect(3, 15, 2, 5, HILT)
    return p


def sky_picture():
    p = Picture(320, 180)
    for y in range(180):
        c = (int(120 + 60 * y / 180), int(180 + 40 * y / 180), 235, 255)
        p.rect(0, y, 320, 1, c)
    return p


def jump_sound(path):
    """A short rising chirp, 16-bit mono WAV."""
    rate, seconds = 22050, 0.15
    frames = bytearray()
    phase = 0.0
    for i in range(int(rate * seconds)):
        t = i / (rate * seconds)
        phase += 2 * math.pi * (300 + 600 * t) / rate
        sample = (0.4 if math.sin(phase) >= 0 else -0.4) * (1 - t)
        frames += struct.pack("<h", int(sample * 32767))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(frames))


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


def motion_animation(ident, name, image, columns, motions, areas, cell=(TILE, TILE)):
    """A sheet animation of one row of `columns` cells of `cell` pixels: each
    motion is (id, name, [(column, 1/300 s[, sound effect]), ...]) in a right
    and a left direction, both with the given area timelines. The origin is
    the feet: the bottom centre of a cell."""
    motion_list = []
    for motion_id, motion_name, cells in motions:
        directions = []
        for direction_id, direction_name, bits, flip in ((1, "right", RIGHT_BITS, False),
                                                        (2, "left", LEFT_BITS, True)):
            directions.append({
                "id": direction_id, "name": direction_name, "directionBit": bits, "autoGeneration": False,
                "yFlip": False, "resourceInfoId": 1, "animationName": "",
                "timelineInfoList": [area_timeline(i + 1, *a) for i, a in enumerate(areas)],
                "frameList": [frame(i + 1, cell[0], cell[1], flip, *cell[2:]) for i, cell in enumerate(cells)],
                "imageWidth": cell[0], "imageHeight": cell[1]})
        motion_list.append({"id": motion_id, "name": motion_name, "dispFrameCount300": 0, "loopCount": 0,
                            "infiniteLoop": True, "reversePlay": False, "directionList": directions})
    return {"id": ident, "name": name, "folder": False, "type": 0, "originType": 2,
            "resourceInfoList": [{"id": 1, "image": True, "imageId": image, "hdivCount": columns,
                                  "vdivCount": 1}],
            "motionList": motion_list, "memo": ""}


def hero():
    idle, walk, jump, fall = 1, 2, 3, 4
    actions = [action(idle, "Idle", 1), action(walk, "Walk", 2), action(jump, "Jump", 3, jumpable=True),
               action(fall, "Fall", 4)]
    either_way = (1 << 4) | (1 << 6)
    links = []

    def add(*args, **kw):
        links.append(link(len(links) + 1, *args, **kw))

    for start in (idle, walk):
        add(start, jump, 3, inputs=[input_condition(1, KEY_A, trigger=1)], memo="jump key")
        add(start, fall, 2, conditions=[no_wall(1, 8)], memo="nothing underfoot")
    add(idle, walk, 1, inputs=[input_condition(1, direction_bit=either_way)], memo="left or right held")
    add(walk, idle, 1, inputs=[input_condition(1, KEY_LEFT, trigger=3, cond_and=True),
                               input_condition(2, KEY_RIGHT, trigger=3)], memo="left and right let go")
    add(jump, fall, 1, conditions=[jump_top(1)], memo="top of the jump")
    # Landing: on a tile's top or on a slope (two condition groups, either
    # holds).
    add(jump, idle, 2, conditions=[wall_touched(1, 8), slope_touched(2)], memo="landed on the way up")
    add(fall, idle, 1, conditions=[wall_touched(1, 8), slope_touched(2)], memo="landed")
    return object_record(
        HERO, "Hero", 0, HERO, actions, links, operatable=True, hitObjectGroupBit=0,
        collideWithTileGroupBit=1, hp=100, maxHp=100, minAttack=0, maxAttack=0,
        upMoveKeyId=-1, downMoveKeyId=-1, leftMoveKeyId=KEY_LEFT, rightMoveKeyId=KEY_RIGHT,
        horizontalMove=WALK_SPEED, jumpInitialSpeed=JUMP_SPEED, gravity=100,
        invincibleOnDamaged=True, invincibleDuration300=300, winkWhenInvincible=True, winkInterval300=30,
        initialDisplayDirectionFlag=True, initialDisplayDirection=90,
        collideWithObjectGroupBit=1 << LIFT_GROUP, connectSettingFlag=True, connectSettingList=[sword_setting()])


# The sword rides beside the hero's hand, on the side it faces.
SWORD_ADJUST_X, SWORD_ADJUST_Y = 11, 6


def sword_setting():
    return {"id": 1, "name": "sword", "objectId": SWORD, "objectSwitch": True, "objectSwitchId": -1,
            "systemSwitchId": -1, "positionType": 0, "connectionId": -1, "adjustX": SWORD_ADJUST_X,
            "adjustY": SWORD_ADJUST_Y, "childObject": False, "setDirectionToConnectObjectDirection": False,
            "lowerPriority": False}


def slime():
    crawl = 1
    actions = [action(crawl, "Patrol", 1, commands=[patrol_command(start_right=False)])]
    return object_record(
        SLIME, "Slime", ENEMY_GROUP, SLIME, actions, [], hitObjectGroupBit=1 << PLAYER_GROUP,
        collideWithTileGroupBit=1, hp=30, maxHp=30, minAttack=10, maxAttack=10, gravity=100,
        horizontalMove=SLIME_SPEED, verticalMove=SLIME_SPEED, initialDisplayDirectionFlag=True,
        initialDisplayDirection=270)


# A plank the hero can stand on; its course moves it.
def lift():
    return object_record(LIFT, "Lift", LIFT_GROUP, LIFT, [action(1, "Ride", 1)], [],
                         collideWithObjectGroupBit=1 << PLAYER_GROUP, gravity=0)


SHOT_ATTACK = 10


# Watches, then fires a spread of three shots at the hero, and again.
def cannon():
    watch, fire = 1, 2
    actions = [action(watch, "Watch", 1), action(fire, "Fire", 2, commands=[bullet_fire_command(1)])]
    links = [link(1, watch, fire, 1, conditions=[wait_time(1, 1.5)], memo="a second and a half later"),
             link(2, fire, watch, 1, conditions=[wait_time(1, 0.5)], memo="half a second later")]
    spread = {"id": 1, "name": "spread", "bulletObjectId": SHOT, "bulletChild": False, "fireBulletCount": 3,
              "bulletInterval300": 0, "dispBulletCount": 9, "dispBulletUnlimited": False,
              "initialBulletLocus": 2, "nextBulletLocus": 0, "setActionDirectionToFireObjectDirection": False,
              "towardObjectGroupBit": 1 << PLAYER_GROUP, "oneDirectionAngle": 270, "oneDirectionSpreadRange": 20,
              "oneDirectionSpreadType": 0, "followLockedObjectPerformance": 0,
              "followLockedObjectStartDelayStart300": 0, "followLockedObjectStartDelayEnd300": 0,
              "followObjectInsideCameraPerformance": 0, "followObjectInsideCameraStartDelayStart300": 0,
              "followObjectInsideCameraStartDelayEnd300": 0, "followObjectInsideCameraTargetObjectGroupBit": 0,
              "boomerangTurnDuration300": 300, "boomerangDecelBeforeTurn": False,
              "boomerangComebackPerformance": 0, "boomerangTurnWhenTouchingWall": False,
              "freeBulletGravityFlag": False, "freeBulletGravity": 0, "freeBulletMoveSpeedFlag": False,
              "freeBulletMoveSpeed": 0}
    return object_record(
        CANNON, "Cannon", ENEMY_GROUP, CANNON, actions, links, hp=30, maxHp=30, collideWithTileGroupBit=1,
        gravity=100, initialDisplayDirectionFlag=True, initialDisplayDirection=270,
        fireBulletSettingFlag=True, fireBulletSettingList=[spread])


# A shot flies straight and hurts the hero; it is gone on touching a wall
# or after three seconds.
def shot():
    fly, gone = 1, 2
    actions = [action(fly, "Fly", 1), action(gone, "Gone", 1, commands=[vanish_command()])]
    links = [link(1, fly, gone, 1, conditions=[wall_touched(1, 15), wait_time(2, 3.0)], memo="a wall or time")]
    return object_record(
        SHOT, "Shot", ENEMY_GROUP, SHOT, actions, links, hitObjectGroupBit=1 << PLAYER_GROUP,
        collideWithTileGroupBit=1, minAttack=SHOT_ATTACK, maxAttack=SHOT_ATTACK, gravity=0,
        horizontalMove=SHOT_SPEED, verticalMove=SHOT_SPEED)


def sword():
    return object_record(SWORD, "Sword", ITEM_GROUP, SWORD, [action(1, "Hold", 1)], [], gravity=0)


def spinner():
    return object_record(SPINNER, "Spinner", 2, SPINNER, [{"id": 1, "name": "Spin", "animMotionId": 1}], [],
                         appearCondition=1, gravity=0)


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


# The field: two screens, 40 x 12 cells. From the left: the start, a
# 45 degree slope up (x 256 to 320) onto a raised block two tiles high
# (x 320 to 448), a gentle slope down (x 448 to 576), a floating platform
# (x 672 to 800, top y 192), a step one tile high (x 864 to 1056) where the
# slime patrols between its left edge and a brick pillar (x 1056 to 1088,
# top y 224), the lift riding above the step level with the platform, and
# the door (x 1152).
FIELD_SLOPE_45 = ((256, GROUND_Y), (320, GROUND_Y - 64))
FIELD_SLOPE_GENTLE = ((448, GROUND_Y - 64), (576, GROUND_Y))
FIELD_BLOCK = range(10, 14)
FIELD_PLATFORM = range(21, 25)
FIELD_PLATFORM_ROW = 6
FIELD_STEP = range(27, 33)
FIELD_PILLAR_COLUMN = 33
FIELD_DOOR_COLUMN = 36
GARDEN_DOOR_COLUMN = 2
# The lift's feet (the middle of its bottom) run from x 832 to x 1024 at y
# 208: its top is level with the platform's, and at its left end it meets
# the platform's right side, so the hero can walk on.
LIFT_START = (832, FIELD_PLATFORM_ROW * TILE + TILE // 2)
LIFT_RUN = 192
GARDEN_CANNON_X = 560


def door(column):
    return [(column, GROUND_ROW - 2, "door_top"), (column, GROUND_ROW - 1, "door_bottom")]


def field():
    front = ground(range(0, 40))
    front += walls(0, 39)
    front += [(8, 8, "slope"), (9, 7, "slope"), (9, 8, "fill")]
    front += [(c, 7, "grass") for c in FIELD_BLOCK] + [(c, 8, "dirt") for c in FIELD_BLOCK]
    front += [(14, 7, "gentle_high"), (15, 7, "gentle_low"), (14, 8, "fill"), (15, 8, "fill"),
              (16, 8, "gentle_high"), (17, 8, "gentle_low")]
    front += [(c, FIELD_PLATFORM_ROW, "platform") for c in FIELD_PLATFORM]
    front += [(c, GROUND_ROW - 1, "grass") for c in FIELD_STEP]
    front += [(FIELD_PILLAR_COLUMN, r, "brick") for r in (GROUND_ROW - 2, GROUND_ROW - 1)]
    front += door(FIELD_DOOR_COLUMN)
    clouds = []
    for c, r in ((3, 2), (11, 1), (19, 3), (27, 2), (34, 1)):
        clouds += [(c, r, "cloud_left"), (c + 1, r, "cloud_right")]
    step_middle = (FIELD_STEP.start + FIELD_STEP.stop) * TILE // 2
    parts = [start_point(1, 96, 200), placed(2, "slime", SLIME, step_middle, GROUND_Y - TILE),
             slope(3, *FIELD_SLOPE_45), slope(4, *FIELD_SLOPE_GENTLE), camera(5, 2),
             line_course(6, LIFT_START, [(0, 0), (LIFT_RUN, 0)], LIFT_SPEED),
             placed(7, "lift", LIFT, *LIFT_START, course=6, course_point=1)]
    return scene(FIELD, "Field", 2, (120, 180, 235),
                 [("front", 100, tiles(*front)), ("clouds", 50, tiles(*clouds))], parts)


def garden():
    front = ground(range(0, 20)) + walls(0, 19) + door(GARDEN_DOOR_COLUMN)
    parts = [start_point(1, GARDEN_DOOR_COLUMN * TILE + 16, GROUND_Y),
             placed(2, "spinner", SPINNER, SCREEN_W // 2, SCREEN_H // 2), camera(3, 1),
             placed(4, "cannon", CANNON, GARDEN_CANNON_X, GROUND_Y)]
    return scene(GARDEN, "Garden", 1, (70, 50, 110), [("front", 100, tiles(*front))], parts, image=SKY_IMAGE)


def door_portal():
    move = {"preMoveEffect": 11, "preMoveDuration300": 0, "preMoveBgmChangeType": 3, "preMoveBgmFadeout": False,
            "preMoveBgmId": -1, "preMoveBgmLoop": False, "preMoveBgmChangeTiming": 2, "preMovePlaySe": False,
            "preMoveSeId": -1, "postMoveEffect": 11, "postMoveDuration300": 0, "postMoveBgmChangeType": 3,
            "postMoveBgmChangeTiming": 2, "postMoveBgmFadeout": False, "postMoveBgmId": -1,
            "postMoveBgmLoop": False, "postMovePlaySe": False, "postMoveSeId": -1,
            "postMoveChangeSwitchVariable": False, "postMoveSwitchVariableAssignList": [],
            "postMoveExecuteObjectAction": False, "postMoveObjectActionList": [],
            "preMoveConditionType": 0, "preMoveConditionDuration300": 0,
            "preMoveSwitchVariableCondition": False, "preMoveSwitchVariableConditionList": [],
            "preMoveInvalidateTouchedPlayer": False, "preMoveKeepDisplay": False,
            "preMoveChangeSwitchVariable": False, "preMoveSwitchVariableAssignList": [],
            "preMoveKeyInput": True, "preMoveOperationKeyId": KEY_UP,
            "preMoveTouchedSwitchVariableCondition": False, "preMoveTouchedSwitchVariableConditionList": [],
            "postMoveOnlyTransportPlayersTouching": True, "postMoveShowPlayersInTouchedOrder": False,
            "postMoveShowDuration300": 0}
    ends = []
    for scene_id, column in ((FIELD, FIELD_DOOR_COLUMN), (GARDEN, GARDEN_DOOR_COLUMN)):
        ends.append({"sceneId": scene_id, "layerIndex": 0, "x": column * TILE, "y": GROUND_Y - 2 * TILE,
                     "width": TILE, "height": 2 * TILE, "keepHorzPosition": False, "keepVertPosition": False,
                     "rePortalDirectionBit": 0})
    return {"id": DOOR_PORTAL, "name": "Door", "folder": False, "reverseMoveSettingSame": True,
            "areaSettingList": ends, "movableList": [True, True], "moveSettingList": [move, dict(move)]}


def flow_link():
    return {"id": 1, "screenIdPair": [1, 2], "priority": 0, "preMoveEffect": 0, "preMoveDuration300": 0,
            "preMoveBgmChangeType": 0, "preMoveBgmFadeout": False, "preMoveBgmId": -1, "preMoveBgmLoop": False,
            "preMoveBgmChangeTiming": 0, "preMovePlaySe": False, "preMoveSeId": -1, "postMoveEffect": 0,
            "postMoveDuration300": 0, "postMoveBgmChangeType": 0, "postMoveBgmChangeTiming": 0,
            "postMoveBgmFadeout": False, "postMoveBgmId": -1, "postMoveBgmLoop": False, "postMovePlaySe": False,
            "postMoveSeId": -1, "postMoveChangeSwitchVariable": False, "postMoveSwitchVariableAssignList": [],
            "postMoveExecuteObjectAction": False, "postMoveObjectActionList": [], "startPointGroup": 0,
            "changeConditionType": 0, "noInput": False, "useInput": False, "inputConditionList": [],
            "sceneTerminated": False, "timeElapsed": False, "timeElapsed300": 0, "switchVariableChanged": False,
            "switchVariableConditionList": [], "memo": "start"}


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


def project():
    return {
        "gameIcon": "", "gameType": 0, "playerCount": 1, "tileWidth": TILE, "tileHeight": TILE,
        "screenWidth": SCREEN_W, "screenHeight": SCREEN_H, "screenSettings": 0, "magnifyWindow": False,
        "windowMagnification": 1, "displayMenuBar": False, "displayMousePointer": True, "loadingSceneId": -1,
        "screenEffectValueList": [], "screenEffectFlagList": [],
        "gameInformation": {"title": "Zerv Demo", "author": "Zerv Player developers", "genre": "Demo",
                            "description": "The player's own small demo game.",
                            "language": ["en_US", "ja_JP"], "mainLanguage": "en_US"},
        "soundSetting": {"bgmVolume": 80, "seVolume": 80, "voiceVolume": 80},
        "actionProgramSetting": {"autoApart": False, "gridShow": True, "gridMagnet": True,
                                 "actionIconHide": False, "memo": ""},
        "inputMapping": input_mapping(),
        "sceneList": [field(), garden()],
        "tilesetList": [{"id": TILESET, "name": "field", "folder": False, "tilesetType": 3,
                         "imageId": TILES_IMAGE, "memo": "", "horzTileCount": len(CELLS), "vertTileCount": 1,
                         "wallSetting": [WALLS.get(name, 0) for name in CELLS], "tileData": {}}],
        "fontList": [],
        "imageList": [{"id": i, "name": n, "folder": False, "filename": f} for i, n, f in (
            (SKY_IMAGE, "sky", "img/sky.png"), (TILES_IMAGE, "tiles", "img/tiles.png"),
            (HERO_IMAGE, "hero", "img/hero.png"), (SLIME_IMAGE, "slime", "img/slime.png"),
            (LIFT_IMAGE, "lift", "img/lift.png"), (CANNON_IMAGE, "cannon", "img/cannon.png"),
            (SHOT_IMAGE, "shot", "img/shot.png"), (SWORD_IMAGE, "sword", "img/sword.png"))],
        "movieList": [], "bgmList": [],
        "seList": [{"id": JUMP_SOUND, "name": "jump", "folder": False, "filename": "snd/jump.wav",
                    "srcFilename": "jump.wav", "volume": 80, "pan": 0, "pitch": 0, "loop": False,
                    "srcLoop": False}],
        "voiceList": [],
        "variableList": [
            {"id": 1, "name": "Score", "folder": False, "initialValue": 0, "toBeSaved": True,
             "memo": "points collected"},
            {"id": 2, "name": "Lives", "folder": False, "initialValue": 3, "toBeSaved": True, "memo": ""}],
        "switchList": [{"id": 1, "name": "GoalReached", "folder": False, "initialValue": False,
                        "toBeSaved": True, "memo": ""}],
        "textList": [{"id": 1, "name": "Welcome", "folder": False, "fontId": -1, "letterSpacing": 0,
                      "lineSpacing": 0, "text": {"en_US": "Welcome to the Zerv demo!",
                                                 "ja_JP": "Zerv デモへようこそ！"}}],
        "animationOnlyList": [{"id": 1, "name": "spinner", "folder": False, "filename": "anim/spinner.sspj",
                               "animationInfoList": [{"name": "spinner/spin", "totalFrameCount": 60,
                                                      "imageWidth": 64, "imageHeight": 64, "originX": 32,
                                                      "originY": 32}]}],
        "objectList": [spinner(), hero(), slime(), lift(), cannon(), shot(), sword()],
        "animationList": [
            {"id": SPINNER, "name": "spinner", "folder": False, "type": 1, "originType": 1, "frameCount300": 600,
             "infiniteLoop": True, "animationName": "spinner/spin",
             "resourceInfo": {"id": 1, "image": False, "imageId": 1},
             "frameList": [{"id": 1, "frameCount300": 600, "alpha": 255, "r": 255, "g": 255, "b": 255,
                            "scalingX": 100, "scalingY": 100}], "memo": ""},
            motion_animation(HERO, "hero", HERO_IMAGE, 5,
                             [(1, "idle", [(0, 300)]), (2, "walk", [(1, 40), (0, 20), (2, 40), (0, 20)]),
                              (3, "jump", [(3, 300, JUMP_SOUND)]), (4, "fall", [(4, 300)])],
                             [("wall", 0, 8, 4, 16, 28), ("hit", 1, 8, 4, 16, 28)]),
            motion_animation(SLIME, "slime", SLIME_IMAGE, 2, [(1, "crawl", [(0, 60), (1, 60)])],
                             [("wall", 0, 6, 14, 20, 18), ("attack", 2, 6, 14, 20, 18)]),
            motion_animation(LIFT, "lift", LIFT_IMAGE, 1, [(1, "ride", [(0, 300)])],
                             [("wall", 0, 0, 0, 2 * TILE, TILE // 2)], cell=(2 * TILE, TILE // 2)),
            motion_animation(CANNON, "cannon", CANNON_IMAGE, 2,
                             [(1, "watch", [(0, 300)]), (2, "fire", [(1, 30), (0, 300)])],
                             [("wall", 0, 6, 11, 23, 21)]),
            motion_animation(SHOT, "shot", SHOT_IMAGE, 1, [(1, "fly", [(0, 300)])],
                             [("wall", 0, 1, 1, 6, 6), ("attack", 2, 1, 1, 6, 6)], cell=(8, 8)),
            motion_animation(SWORD, "sword", SWORD_IMAGE, 1, [(1, "hold", [(0, 300)])], [], cell=(8, 20))],
        "objectActionProgramSettings": {"autoApart": False, "gridShow": True, "gridMagnet": True,
                                        "actionIconHide": False, "memo": ""},
        "animParticleImageList": [],
        "transitionFlow": {"flowScreenList": [{"id": 1, "scene": True, "sceneMenuId": -1},
                                              {"id": 2, "scene": True, "sceneMenuId": FIELD}],
                           "flowLinkList": [flow_link()]},
        "transitionPortalList": [door_portal()],
        "playerCharacter": [[HERO], [], [], []],
        "pluginList": [],
        "objectGroup": ["Player", "Enemy", "Item", "Lift"],
    }


def main():
    tiles_picture().save(os.path.join(ROOT, "img", "tiles.png"))
    hero_picture().save(os.path.join(ROOT, "img", "hero.png"))
    slime_picture().save(os.path.join(ROOT, "img", "slime.png"))
    sky_picture().save(os.path.join(ROOT, "img", "sky.png"))
    lift_picture().save(os.path.join(ROOT, "img", "lift.png"))
    cannon_picture().save(os.path.join(ROOT, "img", "cannon.png"))
    shot_picture().save(os.path.join(ROOT, "img", "shot.png"))
    sword_picture().save(os.path.join(ROOT, "img", "sword.png"))
    jump_sound(os.path.join(ROOT, "snd", "jump.wav"))
    with open(os.path.join(ROOT, "data", "project.json"), "w", encoding="utf-8") as out:
        json.dump(project(), out, ensure_ascii=False, indent=1)
        out.write("\n")


if __name__ == "__main__":
    main()
