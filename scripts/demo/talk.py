"""The tour's talk stop: a signpost near the field's start that opens a
message window when the hero stands at it and presses Up, a scrolling
message once the window is closed, a chime, and a looping tune for the
field and another for the garden.

The window and the scroll are drawn in a pixel font that this module draws
(img/talk_font.png); their texts use the text tags for the hero's name and
the Score and Lives variables, and the colour markup. The tunes and the
chime are synthesised here as WAV files (snd/talk_*.wav).
"""

import math
import os
import struct
import wave

from . import tour as tour_module
from .base import (DOOR_PORTAL, FIELD, GARDEN, GROUND_Y, HERO, ITEM_GROUP, KEY_OK, KEY_UP, SCREEN_W, Picture,
                   action, command, input_condition, link, motion_animation, object_record, placed, wait_time)

FIRST = tour_module.ids("talk")
SIGNPOST = FIRST          # object, its animation and its picture
FONT_IMAGE = FIRST + 1
FONT = FIRST
SIGN_TEXT, ROLL_TEXT = FIRST, FIRST + 1
CHIME = FIRST             # sound effect
FIELD_TUNE, GARDEN_TUNE = FIRST, FIRST + 1
SIGN_PART = FIRST         # the signpost's place in the field

# The signpost stands on the ground a little right of the hero's start.
SIGN_X = 200
# How near the hero's centre must be to the sign's to read it.
READ_DISTANCE = 48

# Project variables of the level shown by the texts.
SCORE, LIVES = 1, 2

# --- the pixel font ------------------------------------------------------------------------------

# Letters of 5 x 9 dots (7 above the baseline, 2 below), drawn twice their
# size into cells of 12 x 20 pixels, 16 to a row.
GLYPH_SCALE = 2
CELL_W, CELL_H = 12, 20
LAYOUT = [" !\"#$%&'()*+,-./", "0123456789:;<=>?", "@ABCDEFGHIJKLMNO", "PQRSTUVWXYZ[\\]^_",
          "`abcdefghijklmno", "pqrstuvwxyz{|}~"]

GLYPHS = {
    " ": "",
    "!": "..#../..#../..#../..#../..#../...../..#..",
    "\"": ".#.#./.#.#./.#.#.",
    "#": ".#.#./.#.#./#####/.#.#./#####/.#.#./.#.#.",
    "$": "..#../.####/#.#../.###./..#.#/####./..#..",
    "%": "##.../##..#/...#./..#../.#.../#..##/...##",
    "&": ".##../#..#./#.#../.#.../#.#.#/#..#./.##.#",
    "'": "..#../..#../.#...",
    "(": "...#./..#../.#.../.#.../.#.../..#../...#.",
    ")": ".#.../..#../...#./...#./...#./..#../.#...",
    "*": "...../..#../#.#.#/.###./#.#.#/..#..",
    "+": "...../..#../..#../#####/..#../..#..",
    ",": "...../...../...../...../...../.##../.##../..#../.#...",
    "-": "...../...../...../#####",
    ".": "...../...../...../...../...../.##../.##..",
    "/": "...../....#/...#./..#../.#.../#....",
    "0": ".###./#...#/#..##/#.#.#/##..#/#...#/.###.",
    "1": "..#../.##../..#../..#../..#../..#../.###.",
    "2": ".###./#...#/....#/...#./..#../.#.../#####",
    "3": "#####/...#./..#../...#./....#/#...#/.###.",
    "4": "...#./..##./.#.#./#..#./#####/...#./...#.",
    "5": "#####/#..../####./....#/....#/#...#/.###.",
    "6": "..##./.#.../#..../####./#...#/#...#/.###.",
    "7": "#####/....#/...#./..#../.#.../.#.../.#...",
    "8": ".###./#...#/#...#/.###./#...#/#...#/.###.",
    "9": ".###./#...#/#...#/.####/....#/...#./.##..",
    ":": "...../.##../.##../...../.##../.##..",
    ";": "...../.##../.##../...../.##../.##../..#../.#...",
    "<": "...#./..#../.#.../#..../.#.../..#../...#.",
    "=": "...../...../#####/...../#####",
    ">": ".#.../..#../...#./....#/...#./..#../.#...",
    "?": ".###./#...#/....#/...#./..#../...../..#..",
    "@": ".###./#...#/....#/.##.#/#.#.#/#.#.#/.###.",
    "A": ".###./#...#/#...#/#####/#...#/#...#/#...#",
    "B": "####./#...#/#...#/####./#...#/#...#/####.",
    "C": ".###./#...#/#..../#..../#..../#...#/.###.",
    "D": "###../#..#./#...#/#...#/#...#/#..#./###..",
    "E": "#####/#..../#..../####./#..../#..../#####",
    "F": "#####/#..../#..../####./#..../#..../#....",
    "G": ".###./#...#/#..../#.###/#...#/#...#/.####",
    "H": "#...#/#...#/#...#/#####/#...#/#...#/#...#",
    "I": ".###./..#../..#../..#../..#../..#../.###.",
    "J": "..###/...#./...#./...#./...#./#..#./.##..",
    "K": "#...#/#..#./#.#../##.../#.#../#..#./#...#",
    "L": "#..../#..../#..../#..../#..../#..../#####",
    "M": "#...#/##.##/#.#.#/#.#.#/#...#/#...#/#...#",
    "N": "#...#/#...#/##..#/#.#.#/#..##/#...#/#...#",
    "O": ".###./#...#/#...#/#...#/#...#/#...#/.###.",
    "P": "####./#...#/#...#/####./#..../#..../#....",
    "Q": ".###./#...#/#...#/#...#/#.#.#/#..#./.##.#",
    "R": "####./#...#/#...#/####./#.#../#..#./#...#",
    "S": ".####/#..../#..../.###./....#/....#/####.",
    "T": "#####/..#../..#../..#../..#../..#../..#..",
    "U": "#...#/#...#/#...#/#...#/#...#/#...#/.###.",
    "V": "#...#/#...#/#...#/#...#/#...#/.#.#./..#..",
    "W": "#...#/#...#/#...#/#.#.#/#.#.#/#.#.#/.#.#.",
    "X": "#...#/#...#/.#.#./..#../.#.#./#...#/#...#",
    "Y": "#...#/#...#/.#.#./..#../..#../..#../..#..",
    "Z": "#####/....#/...#./..#../.#.../#..../#####",
    "[": ".###./.#.../.#.../.#.../.#.../.#.../.###.",
    "\\": "...../#..../.#.../..#../...#./....#",
    "]": ".###./...#./...#./...#./...#./...#./.###.",
    "^": "..#../.#.#./#...#",
    "_": "...../...../...../...../...../...../...../...../#####",
    "`": ".#.../..#..",
    "a": "...../...../.###./....#/.####/#...#/.####",
    "b": "#..../#..../#.##./##..#/#...#/#...#/####.",
    "c": "...../...../.###./#..../#..../#...#/.###.",
    "d": "....#/....#/.##.#/#..##/#...#/#...#/.####",
    "e": "...../...../.###./#...#/#####/#..../.###.",
    "f": "..##./.#..#/.#.../###../.#.../.#.../.#...",
    "g": "...../...../.####/#...#/#...#/#...#/.####/....#/.###.",
    "h": "#..../#..../#.##./##..#/#...#/#...#/#...#",
    "i": "..#../...../.##../..#../..#../..#../.###.",
    "j": "...#./...../..##./...#./...#./...#./...#./#..#./.##..",
    "k": "#..../#..../#..#./#.#../##.../#.#../#..#.",
    "l": ".##../..#../..#../..#../..#../..#../.###.",
    "m": "...../...../##.#./#.#.#/#.#.#/#.#.#/#.#.#",
    "n": "...../...../#.##./##..#/#...#/#...#/#...#",
    "o": "...../...../.###./#...#/#...#/#...#/.###.",
    "p": "...../...../####./#...#/#...#/#...#/####./#..../#....",
    "q": "...../...../.####/#...#/#...#/#...#/.####/....#/....#",
    "r": "...../...../#.##./##..#/#..../#..../#....",
    "s": "...../...../.####/#..../.###./....#/####.",
    "t": ".#.../.#.../###../.#.../.#.../.#..#/..##.",
    "u": "...../...../#...#/#...#/#...#/#..##/.##.#",
    "v": "...../...../#...#/#...#/#...#/.#.#./..#..",
    "w": "...../...../#...#/#...#/#.#.#/#.#.#/.#.#.",
    "x": "...../...../#...#/.#.#./..#../.#.#./#...#",
    "y": "...../...../#...#/#...#/#...#/#...#/.####/....#/.###.",
    "z": "...../...../#####/...#./..#../.#.../#####",
    "{": "...#./..#../..#../.#.../..#../..#../...#.",
    "|": "..#../..#../..#../..#../..#../..#../..#..",
    "}": ".#.../..#../..#../...#./..#../..#../.#...",
    "~": "...../...../.#.../#.#.#/...#.",
}


def font_picture():
    """White letters on a clear ground: the text's colour tints them."""
    p = Picture(CELL_W * len(LAYOUT[0]), CELL_H * len(LAYOUT))
    for row, letters in enumerate(LAYOUT):
        for column, letter in enumerate(letters):
            rows = GLYPHS[letter].split("/") if GLYPHS[letter] else []
            for y, dots in enumerate(rows):
                for x, dot in enumerate(dots):
                    if dot == "#":
                        p.rect(column * CELL_W + 1 + x * GLYPH_SCALE, row * CELL_H + 1 + y * GLYPH_SCALE,
                               GLYPH_SCALE, GLYPH_SCALE, (255, 255, 255))
    return p


def font():
    return {"id": FONT, "name": "talk_pixels", "folder": False, "imageFontFlag": True, "imageId": FONT_IMAGE,
            "fontName": "", "ttfName": "", "fontSize": CELL_H, "fixedWidth": True, "hankakuWidth": CELL_W,
            "zenkakuWidth": CELL_W, "letterLayout": "\n".join(LAYOUT)}


# --- the signpost ----------------------------------------------------------------------------------

SIGN_BOARD = (200, 160, 90)
SIGN_EDGE = (120, 80, 40)
SIGN_POST = (110, 70, 35)
SIGN_LETTERING = (70, 45, 25)


def sign_picture():
    """A wooden board on a post, 32 x 32, its foot on the bottom row."""
    p = Picture(32, 32)
    p.rect(14, 16, 4, 16, SIGN_POST)
    p.rect(2, 3, 28, 15, SIGN_EDGE)
    p.rect(4, 5, 24, 11, SIGN_BOARD)
    for y, width in ((7, 18), (10, 14), (13, 16)):
        p.rect(7, y, width, 1, SIGN_LETTERING)
    return p


def near_hero(ident):
    """The hero's centre within READ_DISTANCE of the sign's, in any direction."""
    return {"id": ident, "type": 7, "ignored": False, "condAnd": False,
            "objectNear": {"otherDirections": False, "objectDirection": False, "directionBit": 990,
                           "distanceType": 2, "distance": READ_DISTANCE, "objectType": 1, "objectGroup": -1,
                           "objectId": HERO}}


def chime_command():
    return command(25, "soundPlay", {"soundType": 0, "seId": CHIME, "voiceId": -1, "bgmId": -1, "loop": False,
                                     "fadein": False, "duration300": 300, "volume": 100, "pan": 0, "pitch": 0})


# The window: 400 x 100 at the top middle of the view, black with a white
# border, in front of the objects; it stops the game until OK is pressed.
WINDOW_W, WINDOW_H = 400, 100
WINDOW_CENTRE_Y = 64  # below the view's top


def message_command():
    return command(26, "messageShow", {
        "textFlag": True, "textId": SIGN_TEXT, "variableObjectId": -1, "variableQualifierId": -1,
        "variableId": -1, "fontId": -1, "digitFlag": False, "digits": 0, "zeroPadding": False, "comma": False,
        "withoutDecimalPlaces": False, "colorA": 255, "colorR": 255, "colorG": 255, "colorB": 255,
        "windowType": 0, "templateId": 0, "imageId": -1, "windowTransparency": 10,
        "windowWidth": WINDOW_W, "windowHeight": WINDOW_H, "positionType": 2, "useConnect": False,
        "connectId": -1, "adjustX": SCREEN_W // 2, "adjustY": WINDOW_CENTRE_Y,
        "topBottomMargin": 12, "leftRightMargin": 24, "horzAlign": 0, "vertAlign": 1,
        "duration300": 300, "durationUnlimited": True, "actionChangeHide": False,
        "closeByKey": True, "keyId": KEY_OK, "objectStop": True, "gameStop": True,
        "priority": True, "priorityType": 1})


# The scroll: a dark box of 300 x 120 at the view's upper right, where the
# text rises through at a pixel a frame while play goes on.
ROLL_W, ROLL_H = 300, 120
ROLL_CENTRE = (SCREEN_W - ROLL_W // 2 - 16, 80)


def roll_command():
    return command(27, "scrollMessageShow", {
        "textId": ROLL_TEXT, "colorA": 255, "colorR": 255, "colorG": 255, "colorB": 255,
        "backgroundType": 0, "templateId": 1, "imageId": -1, "backgroundTransparency": 25,
        "backgroundWidth": ROLL_W, "backgroundHeight": ROLL_H, "positionType": 2, "useConnect": False,
        "connectId": -1, "adjustX": ROLL_CENTRE[0], "adjustY": ROLL_CENTRE[1],
        "topBottomMargin": 10, "leftRightMargin": 10, "horzAlign": 1, "scrollSpeed": 1.0, "scrollUp": True,
        "actionChangeHide": False, "speedUpByKey": True, "keyId": KEY_UP, "objectStop": False,
        "gameStop": False, "priority": True, "priorityType": 1})


def signpost():
    stand, read, roll = 1, 2, 3
    actions = [action(stand, "Stand", 1), action(read, "Read", 1, commands=[chime_command(), message_command()]),
               action(roll, "Roll", 1, commands=[roll_command()])]
    links = [link(1, stand, read, 1, inputs=[input_condition(1, KEY_UP, trigger=1)], conditions=[near_hero(1)],
                  memo="Up pressed at the sign"),
             # Runs once the window is closed: links wait while it stops
             # the game.
             link(2, read, roll, 1, conditions=[wait_time(1, 0.1)], memo="window closed"),
             link(3, roll, stand, 1, conditions=[wait_time(1, 4.0)], memo="the scroll has passed")]
    return object_record(SIGNPOST, "Signpost", ITEM_GROUP, SIGNPOST, actions, links, gravity=0)


def texts():
    sign = (f"Welcome to the field, \\C[#FC0]\\O[{HERO}]\\C[]!\n"
            f"Score \\V[0,{SCORE}]   Lives \\V[0,{LIVES}]\n"
            "Press Enter to walk on.")
    roll = (f"The sign says:\n\\O[{HERO}] has \\V[0,{LIVES}] lives.\n"
            "Walk right to find\nthe lift and the door.\n\\C[#8F8]Good luck!\\C[]")
    return [{"id": ident, "name": name, "folder": False, "fontId": FONT, "letterSpacing": 0, "lineSpacing": 4,
             "text": {"en_US": text}}
            for ident, name, text in ((SIGN_TEXT, "talk_sign", sign), (ROLL_TEXT, "talk_roll", roll))]


# --- sounds ------------------------------------------------------------------------------------------

RATE = 16000


def write_wav(path, samples, rate=RATE):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def note_hz(semitones_from_a4):
    return 440.0 * 2.0 ** (semitones_from_a4 / 12.0)


def tone(hz, seconds, volume, shape, rate=RATE):
    """One note that starts and ends at silence, so that notes and loops
    join without clicks."""
    count = int(rate * seconds)
    out = []
    for i in range(count):
        t = i / rate
        phase = (hz * t) % 1.0
        if shape == "triangle":
            wave_value = 4.0 * abs(phase - 0.5) - 1.0
        elif shape == "pulse":
            wave_value = 0.6 if phase < 0.25 else -0.2
        else:
            wave_value = math.sin(2 * math.pi * phase)
        attack = min(1.0, i / (0.01 * rate))
        release = min(1.0, (count - i) / (0.03 * rate))
        out.append(wave_value * volume * attack * release * (1.0 - 0.4 * i / count))
    return out


def tune(melody, bass, step, rate=RATE):
    """Melody and bass as lists of semitones from A4 (None rests), one entry
    per step of `step` seconds; the bass holds each note for two steps."""
    length = int(rate * step) * len(melody)
    mix = [0.0] * length
    per = int(rate * step)
    for i, n in enumerate(melody):
        if n is not None:
            for j, s in enumerate(tone(note_hz(n), step, 0.22, "pulse", rate)):
                mix[i * per + j] += s
    for i, n in enumerate(bass):
        if n is not None:
            for j, s in enumerate(tone(note_hz(n), 2 * step, 0.3, "triangle", rate)):
                mix[2 * i * per + j] += s
    return mix


def field_tune(path):
    """A bright tune in C major, 16 steps of a quarter second."""
    c5, d5, e5, f5, g5, a5, c6 = 3, 5, 7, 8, 10, 12, 15
    melody = [e5, g5, c6, g5, a5, g5, e5, None, f5, a5, g5, e5, d5, e5, c5, None]
    bass = [-21, -17, -19, -14, -16, -19, -14, -21]  # C3 E3 D3 G3 F3 D3 G3 C3
    write_wav(path, tune(melody, bass, 0.25))


def garden_tune(path):
    """A slower tune in A minor, 16 steps of 0.3 s."""
    a4, c5, d5, e5, g5 = 0, 3, 5, 7, 10
    melody = [a4, c5, e5, None, d5, c5, d5, e5, g5, e5, d5, None, c5, a4, c5, None]
    bass = [-24, -24, -19, -19, -17, -17, -24, -24]  # A2 A2 D3 D3 E3 E3 A2 A2
    write_wav(path, tune(melody, bass, 0.3))


def chime(path):
    """Two bell-like notes, E6 then A6, for a window opening."""
    samples = []
    for semitones, seconds in ((19, 0.12), (24, 0.35)):
        count = int(RATE * seconds)
        for i in range(count):
            t = i / RATE
            hz = note_hz(semitones)
            bell = math.sin(2 * math.pi * hz * t) + 0.3 * math.sin(2 * math.pi * 2 * hz * t)
            fade = math.exp(-6.0 * t) * min(1.0, i / (0.004 * RATE)) * min(1.0, (count - i) / (0.01 * RATE))
            samples.append(0.35 * bell * fade)
    write_wav(path, samples)


def sound(ident, name, filename, loop):
    return {"id": ident, "name": name, "folder": False, "filename": filename,
            "srcFilename": os.path.basename(filename), "volume": 100, "pan": 0, "pitch": 0, "loop": loop,
            "srcLoop": loop}


# --- the tour ----------------------------------------------------------------------------------------


def write_assets(root):
    sign_picture().save(os.path.join(root, "img", "talk_sign.png"))
    font_picture().save(os.path.join(root, "img", "talk_font.png"))
    chime(os.path.join(root, "snd", "talk_chime.wav"))
    field_tune(os.path.join(root, "snd", "talk_field.wav"))
    garden_tune(os.path.join(root, "snd", "talk_garden.wav"))


# A move's second half changes to the tune of the scene it enters, as its
# effect starts (a change timed 2, as new records are, changes nothing).
TAKE_SCENE_TUNE = {"postMoveBgmChangeType": 2, "postMoveBgmId": -1, "postMoveBgmLoop": True,
                   "postMoveBgmChangeTiming": 0}


def play_scene_tunes(project):
    """Each scene loops its tune, which starts when a flow link or the door
    brings the player in."""
    for scene in project["sceneList"]:
        if scene["id"] in (FIELD, GARDEN):
            scene.update(playBgmType=0, bgmId=FIELD_TUNE if scene["id"] == FIELD else GARDEN_TUNE,
                         loopBgmFlag=True)
    screens = {screen["id"]: screen for screen in project["transitionFlow"]["flowScreenList"]}
    for flow in project["transitionFlow"]["flowLinkList"]:
        target = screens.get(flow["screenIdPair"][1])
        if target and target["scene"] and target["sceneMenuId"] in (FIELD, GARDEN) and \
                flow["postMoveBgmChangeType"] not in (1, 2):
            flow.update(TAKE_SCENE_TUNE)
    for portal in project["transitionPortalList"]:
        if portal["id"] == DOOR_PORTAL:
            for move in portal["moveSettingList"]:
                move.update(TAKE_SCENE_TUNE)


def contribute(tour):
    tour.add("imageList", *({"id": i, "name": n, "folder": False, "filename": f} for i, n, f in (
        (SIGNPOST, "talk_sign", "img/talk_sign.png"), (FONT_IMAGE, "talk_font", "img/talk_font.png"))))
    tour.add("fontList", font())
    tour.add("textList", *texts())
    tour.add("seList", sound(CHIME, "talk_chime", "snd/talk_chime.wav", False))
    tour.add("bgmList", sound(FIELD_TUNE, "talk_field", "snd/talk_field.wav", True),
             sound(GARDEN_TUNE, "talk_garden", "snd/talk_garden.wav", True))
    tour.add("animationList", motion_animation(SIGNPOST, "talk_sign", SIGNPOST, 1, [(1, "stand", [(0, 300)])], []))
    tour.add("objectList", signpost())
    tour.place(FIELD, placed(SIGN_PART, "signpost", SIGNPOST, SIGN_X, GROUND_Y))
    tour.asset(write_assets)
    tour.patch(play_scene_tunes)
