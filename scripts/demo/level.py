"""The level: the field and the garden with their tiles, the hero, the slime,
the lift, the cannon and its shots, the sword and the SpriteStudio spinner,
the door between the two scenes, and the project record they sit in."""

from .spinner import write_assets as write_spinner_files
from .base import *  # noqa: F401,F403 (the level is written in the builders' terms)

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
# feet rest on the bottom row. Standing, its legs cover x 11 to 21 of a cell.
HERO_LEGS = (11, 17)
LEG_WIDTH = 4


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
        legs = {1: (8, 18), 2: (12, 15)}.get(cell, HERO_LEGS)
        p.rect(ox + legs[0], 24 - lift, LEG_WIDTH, 8, (50, 50, 120))
        p.rect(ox + legs[1], 24 - lift, LEG_WIDTH, 8, (50, 50, 120))
    return p


# The hero's areas in its cell (x, y, width, height). Its wall area is as
# wide as its standing legs: on a slope the wall area rests on its uphill
# corner, so a wider one would hold the feet above the surface. The body
# and arms reach past it and may overlap a wall they stop at; damage takes
# the whole body (the hit area).
HERO_WALL = (HERO_LEGS[0], 4, HERO_LEGS[1] + LEG_WIDTH - HERO_LEGS[0], 28)
HERO_HIT = (8, 4, 16, 28)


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
        # Neither a tile nor an object (the lift) underfoot: one condition
        # group of two.
        add(start, fall, 2, conditions=[dict(no_wall(1, 8), condAnd=True), no_object_wall(2, 8)],
            memo="nothing underfoot")
    add(idle, walk, 1, inputs=[input_condition(1, direction_bit=either_way)], memo="left or right held")
    add(walk, idle, 1, inputs=[input_condition(1, KEY_LEFT, trigger=3, cond_and=True),
                               input_condition(2, KEY_RIGHT, trigger=3)], memo="left and right let go")
    add(jump, fall, 1, conditions=[jump_top(1)], memo="top of the jump")
    # Landing: on a tile's top, on a slope or on an object such as the lift
    # (three condition groups, any one holds).
    landed = [wall_touched(1, 8), slope_touched(2), object_wall_touched(3, 8)]
    add(jump, idle, 2, conditions=landed, memo="landed on the way up")
    add(fall, idle, 1, conditions=landed, memo="landed")
    return object_record(
        HERO, "Hero", 0, HERO, actions, links, operatable=True, hitObjectGroupBit=0,
        collideWithTileGroupBit=1, hp=100, maxHp=100, minAttack=0, maxAttack=0,
        upMoveKeyId=-1, downMoveKeyId=-1, leftMoveKeyId=KEY_LEFT, rightMoveKeyId=KEY_RIGHT,
        horizontalMove=WALK_SPEED, jumpInitialSpeed=JUMP_SPEED, gravity=100,
        invincibleOnDamaged=True, invincibleDuration300=300, winkWhenInvincible=True, winkInterval300=30,
        initialDisplayDirectionFlag=True, initialDisplayDirection=90,
        collideWithObjectGroupBit=1 << LIFT_GROUP, connectSettingFlag=True, connectSettingList=[sword_setting()])


# The sword rides in the hero's hand, 11 px to the side it faces and 6 px
# below the middle of its cell: the hand is a connection point of the hero's
# animation (timeline 3), which its left direction shows mirrored. The sword
# is the hero's child, so it blinks and hides with the hero.
SWORD_ADJUST_X, SWORD_ADJUST_Y = 11, 6
HAND_TIMELINE = 3
HAND = (TILE // 2 + SWORD_ADJUST_X, TILE // 2 + SWORD_ADJUST_Y)


def sword_setting():
    return {"id": 1, "name": "sword", "objectId": SWORD, "objectSwitch": True, "objectSwitchId": -1,
            "systemSwitchId": -1, "positionType": 2, "connectionId": HAND_TIMELINE, "adjustX": 0,
            "adjustY": 0, "childObject": True, "setDirectionToConnectObjectDirection": False,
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
    return object_record(SWORD, "Sword", ITEM_GROUP, SWORD, [action(1, "Hold", 1)], [], gravity=0,
                         followType=1, takeoverIntensity=True)


def spinner():
    return object_record(SPINNER, "Spinner", 2, SPINNER, [{"id": 1, "name": "Spin", "animMotionId": 1}], [],
                         appearCondition=1, gravity=0)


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
    # A hero just come through a door is not taken back by it while it
    # stands there; a step in any direction (bit d for keypad direction d)
    # inside the door makes Up take it back.
    ends = []
    for scene_id, column in ((FIELD, FIELD_DOOR_COLUMN), (GARDEN, GARDEN_DOOR_COLUMN)):
        ends.append({"sceneId": scene_id, "layerIndex": 0, "x": column * TILE, "y": GROUND_Y - 2 * TILE,
                     "width": TILE, "height": 2 * TILE, "keepHorzPosition": False, "keepVertPosition": False,
                     "rePortalDirectionBit": ANY_DIRECTION})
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
        "switchList": [{"id": 2, "name": "GoalReached", "folder": False, "initialValue": False,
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
                             [("wall", 0, *HERO_WALL), ("hit", 1, *HERO_HIT), ("hand", 3, *HAND, 0, 0)]),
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




def write_assets(root):
    """The level's pictures, its jump sound, the spinner's files, the game's
    start-up scripts and its resource key file (empty: nothing enciphered)."""
    for name, picture in (("tiles", tiles_picture), ("hero", hero_picture), ("slime", slime_picture),
                          ("sky", sky_picture), ("lift", lift_picture), ("cannon", cannon_picture),
                          ("shot", shot_picture), ("sword", sword_picture)):
        picture().save(os.path.join(root, "img", f"{name}.png"))
    jump_sound(os.path.join(root, "snd", "jump.wav"))
    write_spinner_files(root)
    for name in ("prepare.js", "init.js"):
        copy_plugin(root, name)
    os.makedirs(os.path.join(root, "data"), exist_ok=True)
    with open(os.path.join(root, "data", "info.json"), "w", encoding="utf-8") as out:
        out.write("{}\n")
