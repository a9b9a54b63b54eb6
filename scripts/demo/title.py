"""The tour's first stop: the title scene and the save crystal.

The start screen of the flow now leads to a title scene: the game's name
over two options, START and LOAD, chosen with Up and Down and taken with
Enter. START ends the title scene, and the flow fades through black into the
field. LOAD reads slot 1 with every part (the common variables and switches,
the saved scene and its objects), which fades into the saved scene.

In the field a crystal stands left of the hero's start: pressed Up beside
it, it saves the game to slot 1, lights up and chimes.
"""

import math
import os
import struct
import wave

from . import tour as tour_module
from .base import (FIELD, GROUND_Y, KEY_DOWN, KEY_OK, KEY_UP, HERO, Picture, action, command, input_condition,
                   link, motion_animation, object_record, placed, scene, wait_time)

FIRST = tour_module.ids("title")
TITLE_SCENE = FIRST
LOGO, MENU, CRYSTAL = FIRST, FIRST + 1, FIRST + 2          # objects, animations and images alike
SAVE_SOUND = FIRST
TITLE_SCREEN = FIRST                                      # the title's screen in the flow
START_LINK, TITLE_LINK = 1, FIRST                         # the level's start link, the title's own

SLOT = 1
FILE_SLOT_VARIABLE, SAVE_FILE_SWITCH = 12, 6

TITLE_BACKGROUND = (24, 28, 64)
LOGO_GOLD, LOGO_SHADOW = (250, 200, 60), (120, 60, 20)
CHOSEN, UNCHOSEN = (255, 255, 255), (90, 100, 150)
CRYSTAL_BLUE, CRYSTAL_LIT = (80, 170, 250), (255, 230, 90)

# Where the pictures stand (their feet: the bottom centre), scene pixels.
LOGO_AT = (320, 150)
MENU_AT = (320, 290)
# Left of the hero's start (x 96), clear of its landing: the crystal saves
# only when the hero stands within CRYSTAL_REACH of it.
CRYSTAL_AT = (56, GROUND_Y)
CRYSTAL_REACH = 24
ALL_DIRECTIONS = sum(1 << d for d in (1, 2, 3, 4, 6, 7, 8, 9))

# Fade through black, half a second each way.
FADE, HALF_SECOND300 = 1, 150

# --- pictures -------------------------------------------------------------------------------

# A 5 x 7 pixel font for the letters the title spells: rows top down, "#" set.
GLYPHS = {
    "A": (".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"),
    "D": ("####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."),
    "E": ("#####", "#....", "#....", "####.", "#....", "#....", "#####"),
    "L": ("#....", "#....", "#....", "#....", "#....", "#....", "#####"),
    "M": ("#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"),
    "O": (".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."),
    "R": ("####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"),
    "S": (".####", "#....", "#....", ".###.", "....#", "....#", "####."),
    "T": ("#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."),
    "V": ("#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."),
    "Z": ("#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"),
    " ": ("....",) * 7,
}


def text_width(text, scale):
    return sum((len(GLYPHS[c][0]) + 1) * scale for c in text) - scale


def write_text(picture, text, x, y, scale, colour):
    for c in text:
        for row, line in enumerate(GLYPHS[c]):
            for column, cell in enumerate(line):
                if cell == "#":
                    picture.rect(x + column * scale, y + row * scale, scale, scale, colour)
        x += (len(GLYPHS[c][0]) + 1) * scale


LOGO_TEXT, LOGO_SCALE, LOGO_PAD = "ZERV DEMO", 6, 4


def logo_size():
    return text_width(LOGO_TEXT, LOGO_SCALE) + 2 * LOGO_PAD, 7 * LOGO_SCALE + 2 * LOGO_PAD


def logo_picture():
    """The game's name in gold letters with a shadow to the lower right."""
    width, height = logo_size()
    p = Picture(width, height)
    write_text(p, LOGO_TEXT, LOGO_PAD + 3, LOGO_PAD + 3, LOGO_SCALE, LOGO_SHADOW)
    write_text(p, LOGO_TEXT, LOGO_PAD, LOGO_PAD, LOGO_SCALE, LOGO_GOLD)
    return p


MENU_W, MENU_H, MENU_SCALE, MENU_ROW = 160, 72, 4, 40


def menu_picture():
    """Two cells: START chosen, then LOAD chosen; the chosen option is white
    behind an arrow, the other dim."""
    p = Picture(2 * MENU_W, MENU_H)
    for cell in range(2):
        ox = cell * MENU_W
        for row, option in enumerate(("START", "LOAD")):
            chosen = row == cell
            y = row * MENU_ROW + 2
            write_text(p, option, ox + 44, y, MENU_SCALE, CHOSEN if chosen else UNCHOSEN)
            if chosen:
                for dx in range(14):  # an arrow pointing right
                    p.rect(ox + 20 + dx, y + dx // 2, 1, 28 - 2 * (dx // 2), CHOSEN)
    return p


def crystal_picture():
    """Two 32 x 32 cells: the crystal at rest and lit by a save."""
    p = Picture(64, 32)
    for cell, colour in enumerate((CRYSTAL_BLUE, CRYSTAL_LIT)):
        light = tuple(min(255, v + 60) for v in colour)
        for y in range(30):
            half = 10 - abs(y - 12) * 10 // 18 if y > 12 else y * 10 // 12
            for x in range(16 - half, 16 + half):
                p.put(cell * 32 + x, 2 + y, light if x < 16 else colour)
    return p


def save_sound(path):
    """A two-note chime, 16-bit mono WAV."""
    rate = 22050
    frames = bytearray()
    for pitch, seconds in ((880, 0.08), (1320, 0.16)):
        count = int(rate * seconds)
        for i in range(count):
            sample = 0.35 * math.sin(2 * math.pi * pitch * i / rate) * (1 - i / count)
            frames += struct.pack("<h", int(sample * 32767))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(frames))


def write_assets(root):
    for name, picture in (("title_logo", logo_picture), ("title_menu", menu_picture),
                          ("title_crystal", crystal_picture)):
        picture().save(os.path.join(root, "img", f"{name}.png"))
    save_sound(os.path.join(root, "snd", "title_save.wav"))


# --- records --------------------------------------------------------------------------------


NO_SCRIPT = {"useCoffeeScript": False, "assignScript": "", "javaScript": ""}


def common_variable_set(variable, value):
    return command(31, "switchVariableChange", {
        **NO_SCRIPT, "swtch": False, "variableObjectId": 0, "variableQualifierId": 0, "variableId": variable,
        "variableAssignOperator": 0, "variableAssignValueType": 0, "assignValue": value})


def common_switch_on(switch):
    return command(31, "switchVariableChange", {
        **NO_SCRIPT, "swtch": True, "switchObjectId": 0, "switchQualifierId": 0, "switchId": switch, "switchValue": 0})


def scene_end():
    return command(35, "sceneTerminate", {})


def load_everything():
    return command(55, "loadFile", {"projectCommonVariables": True, "projectCommonSwitches": True,
                                    "sceneAtTimeOfSave": True, "objectsStatesInSceneAtTimeOfSave": True})


def hero_near(ident):
    return {"id": ident, "type": 7, "ignored": False, "condAnd": False, "notFlag": False,
            "objectNear": {"otherDirections": False, "objectDirection": False, "directionBit": ALL_DIRECTIONS,
                           "distanceType": 2, "distance": CRYSTAL_REACH, "objectType": 1, "objectGroup": 0,
                           "objectId": HERO}}


def still_picture(ident, name, animation):
    """An object that only shows its animation: no gravity, no walls."""
    return object_record(ident, name, 2, animation, [action(1, "Show", 1)], [], gravity=0,
                         initialDisplayDirectionFlag=True, initialDisplayDirection=90)


def menu():
    start, load, go, loading = 1, 2, 3, 4
    actions = [action(start, "Start", 1), action(load, "Load", 2),
               action(go, "Go", 1, commands=[scene_end()]),
               action(loading, "Loading", 2, commands=[common_variable_set(FILE_SLOT_VARIABLE, SLOT),
                                                       load_everything()])]

    def key(operation_key):
        return [input_condition(1, operation_key, trigger=1)]

    links = [link(1, start, load, 1, inputs=key(KEY_DOWN), memo="down to LOAD"),
             link(2, load, start, 1, inputs=key(KEY_UP), memo="up to START"),
             link(3, start, go, 2, inputs=key(KEY_OK), memo="START taken"),
             link(4, load, loading, 2, inputs=key(KEY_OK), memo="LOAD taken"),
             link(5, loading, load, 1, conditions=[wait_time(1, 1.0)], memo="no save in the slot")]
    return object_record(MENU, "TitleMenu", 2, MENU, actions, links, gravity=0,
                         initialDisplayDirectionFlag=True, initialDisplayDirection=90)


def crystal():
    rest, save = 1, 2
    actions = [action(rest, "Rest", 1),
               action(save, "Save", 2, commands=[common_variable_set(FILE_SLOT_VARIABLE, SLOT),
                                                 common_switch_on(SAVE_FILE_SWITCH)])]
    links = [link(1, rest, save, 1, inputs=[input_condition(1, KEY_UP, trigger=1)], conditions=[hero_near(1)],
                  memo="Up beside the crystal"),
             link(2, save, rest, 1, conditions=[wait_time(1, 1.0)], memo="a second later")]
    return object_record(CRYSTAL, "SaveCrystal", 2, CRYSTAL, actions, links, gravity=0,
                         initialDisplayDirectionFlag=True, initialDisplayDirection=90)


def animations():
    logo_w, logo_h = logo_size()
    return [
        motion_animation(LOGO, "title_logo", LOGO, 1, [(1, "show", [(0, 300)])], [], cell=(logo_w, logo_h)),
        motion_animation(MENU, "title_menu", MENU, 2, [(1, "start", [(0, 300)]), (2, "load", [(1, 300)])], [],
                         cell=(MENU_W, MENU_H)),
        motion_animation(CRYSTAL, "title_crystal", CRYSTAL, 2,
                         [(1, "rest", [(0, 300)]), (2, "lit", [(1, 300, SAVE_SOUND)])], [])]


def title_scene():
    parts = [placed(FIRST, "logo", LOGO, *LOGO_AT), placed(FIRST + 1, "menu", MENU, *MENU_AT)]
    return scene(TITLE_SCENE, "Title", 1, TITLE_BACKGROUND, [("front", 100, {})], parts)


def move_effect(members):
    """The pre-move and post-move effect of a flow link: a fade through black."""
    members.update(preMoveEffect=FADE, preMoveDuration300=HALF_SECOND300, postMoveEffect=FADE,
                   postMoveDuration300=HALF_SECOND300)
    return members


def route_through_title(project):
    """The start screen leads to the title; the title's end leads on to the
    screen the start led to (the field)."""
    flow = project["transitionFlow"]
    start_link = next(l for l in flow["flowLinkList"] if l["id"] == START_LINK)
    field_screen = start_link["screenIdPair"][1]
    onward = move_effect(dict(start_link, id=TITLE_LINK, screenIdPair=[TITLE_SCREEN, field_screen],
                              sceneTerminated=True, memo="the title ends"))
    move_effect(start_link)
    start_link["screenIdPair"] = [start_link["screenIdPair"][0], TITLE_SCREEN]
    flow["flowScreenList"].append({"id": TITLE_SCREEN, "scene": True, "sceneMenuId": TITLE_SCENE})
    flow["flowLinkList"].append(onward)


def contribute(tour):
    tour.add("sceneList", title_scene())
    tour.add("objectList", still_picture(LOGO, "TitleLogo", LOGO), menu(), crystal())
    tour.add("animationList", *animations())
    tour.add("imageList", *({"id": i, "name": n, "folder": False, "filename": f"img/{n}.png"}
                            for i, n in ((LOGO, "title_logo"), (MENU, "title_menu"), (CRYSTAL, "title_crystal"))))
    tour.add("seList", {"id": SAVE_SOUND, "name": "save", "folder": False, "filename": "snd/title_save.wav",
                        "srcFilename": "title_save.wav", "volume": 80, "pan": 0, "pitch": 0, "loop": False,
                        "srcLoop": False})
    tour.place(FIELD, placed(FIRST, "save crystal", CRYSTAL, *CRYSTAL_AT))
    tour.asset(write_assets)
    tour.patch(route_through_title)
