"""The tour's effects stop, in the garden: a fountain throwing up a spray of
particles, a torch whose flame is a GIF animation, and a burst at the
cannon's muzzle each time it fires (an effect animation).

None of them has a wall or hit area, so the hero, the shots and the cannon
pass them by; they stand between the door and the spinner and between the
spinner and the cannon, clear of the garden's right end.
"""

import os
import struct

from . import base, tour as tour_module
from .base import GARDEN, GROUND_Y, Picture

FIRST = tour_module.ids("effects")

# Objects, animations, images, the GIF resource and the particle image.
FOUNTAIN, TORCH = FIRST, FIRST + 1
FOUNTAIN_ANIMATION, TORCH_ANIMATION, BURST_ANIMATION, SPRAY_ANIMATION = FIRST, FIRST + 1, FIRST + 2, FIRST + 3
FOUNTAIN_IMAGE, BURST_IMAGE = FIRST, FIRST + 1
TORCH_GIF = FIRST
SPRAY_IMAGE = FIRST  # the player names it img/particle<id>.png

FOUNTAIN_X = 208
TORCH_X = 432

# The fountain: a stone basin of 48 x 16 with water at its brim; the spray
# leaves the water's surface.
BASIN_W, BASIN_H = 48, 16
STONE, STONE_DARK, WATER = (150, 150, 165), (105, 105, 120), (70, 130, 220)
SPRAY_RISE = 6  # the spray leaves from the water, this far above the basin's middle
# The spray: pink drops turning violet as they fall back.
SPRAY_START = (255, 80, 200)
SPRAY_END = (150, 70, 255)

# The torch: a GIF of 16 x 56, a post with a flame that flickers in four
# pictures, each shown for 1/10 s.
TORCH_W, TORCH_H = 16, 56
FLAME_FRAMES = 4
FLAME_DELAY = 10  # 1/100 s
GIF_PALETTE = [(0, 0, 0), (110, 70, 30), (75, 45, 20), (230, 60, 20), (250, 140, 30), (255, 225, 110),
               (255, 250, 230), (70, 70, 80)]
CLEAR, POST, POST_DARK, FLAME_RED, FLAME_ORANGE, FLAME_YELLOW, FLAME_CORE, IRON = range(8)

# The burst: four pictures of 32 x 32, a white flash widening into an
# orange ring, shown once for 1/20 s each at the cannon's muzzle (the cannon
# faces left; its centre is 14 pixels behind the muzzle).
BURST_CELL = 32
BURST_FRAME300 = 15
BURST_WHITE, BURST_ORANGE = (255, 255, 255), (255, 150, 40)
MUZZLE_ADJUST = (-14, 0)


# --- pictures ---------------------------------------------------------------------------------


def basin_picture():
    p = Picture(BASIN_W, BASIN_H)
    for y in range(BASIN_H):
        # A bowl: full width at the brim, narrowing to a foot.
        inset = 0 if y < 8 else (y - 7) * 2
        p.rect(inset, y, BASIN_W - 2 * inset, 1, STONE if y % 5 else STONE_DARK)
    p.rect(3, 1, BASIN_W - 6, 3, WATER)
    p.rect(BASIN_W // 2 - 6, BASIN_H - 3, 12, 3, STONE_DARK)
    return p


def spray_picture():
    """A white drop of 8 x 8 with a soft edge: the particles' colours tint it."""
    p = Picture(8, 8)
    for y in range(8):
        for x in range(8):
            d = (x - 3.5) ** 2 + (y - 3.5) ** 2
            if d <= 9:
                p.put(x, y, (255, 255, 255, 255))
            elif d <= 14:
                p.put(x, y, (255, 255, 255, 110))
    return p


def burst_picture():
    p = Picture(BURST_CELL * 4, BURST_CELL)
    c = BURST_CELL / 2 - 0.5
    for cell, (core, ring_in, ring_out) in enumerate(((5, 5, 8), (6, 7, 11), (3, 10, 14), (0, 13, 15))):
        for y in range(BURST_CELL):
            for x in range(BURST_CELL):
                d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
                if d <= core:
                    p.put(cell * BURST_CELL + x, y, BURST_WHITE)
                elif ring_in <= d <= ring_out:
                    p.put(cell * BURST_CELL + x, y, BURST_ORANGE)
        # Four white sparks on the ring while it is young.
        if cell < 3:
            for dx, dy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
                sx, sy = int(c + dx * ring_out), int(c + dy * ring_out)
                p.rect(cell * BURST_CELL + sx - 1, sy - 1, 3, 3, BURST_WHITE)
    return p


def flame_indices(frame):
    """Palette indices of one torch picture, rows from the top."""
    rows = [[CLEAR] * TORCH_W for _ in range(TORCH_H)]

    def fill(x0, y0, w, h, index):
        for y in range(max(0, y0), min(TORCH_H, y0 + h)):
            for x in range(max(0, x0), min(TORCH_W, x0 + w)):
                rows[y][x] = index

    # The post and the iron cup it holds the flame in.
    fill(5, 26, 6, 30, POST)
    fill(5, 26, 1, 30, POST_DARK)
    fill(2, 22, 12, 4, IRON)
    # The flame: its height and lean change from picture to picture.
    height, lean = ((18, 0), (21, 1), (15, -1), (20, 0))[frame]
    top = 22 - height
    for y in range(top, 22):
        t = (y - top) / height  # 0 at the tip, 1 at the cup
        half = max(1, round(6 * t ** 0.7))
        centre = 8 + round(lean * (1 - t) * 3)
        fill(centre - half, y, 2 * half, 1, FLAME_RED)
        if half > 2:
            fill(centre - half + 2, y, 2 * half - 4, 1, FLAME_ORANGE)
        if half > 4 and t > 0.4:
            fill(centre - half + 4, y, 2 * half - 8, 1, FLAME_YELLOW)
    fill(7, 18, 2, 3, FLAME_CORE)
    return [index for row in rows for index in row]


# --- the GIF writer ---------------------------------------------------------------------------


def lzw(indices, min_size):
    """GIF's LZW code stream of palette indices, packed low bit first."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    out, bits, count = bytearray(), 0, 0

    def emit(code, size):
        nonlocal bits, count
        bits |= code << count
        count += size
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8

    size = min_size + 1
    table, next_code = {}, end + 1
    emit(clear, size)
    prefix = indices[0]
    for index in indices[1:]:
        if (prefix, index) in table:
            prefix = table[(prefix, index)]
            continue
        emit(prefix, size)
        if next_code < 4095:
            if next_code >= 1 << size:
                size += 1
            table[(prefix, index)] = next_code
            next_code += 1
        else:
            emit(clear, size)
            table, next_code, size = {}, end + 1, min_size + 1
        prefix = index
    emit(prefix, size)
    emit(end, size)
    if count:
        out.append(bits & 0xFF)
    return bytes(out)


def gif(width, height, palette, frames, delay):
    """An endlessly looping GIF89a of full-size frames (lists of palette
    indices); index 0 is transparent."""
    bits = max(1, (len(palette) - 1).bit_length())
    table = list(palette) + [(0, 0, 0)] * ((1 << bits) - len(palette))
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", width, height, 0x80 | ((bits - 1) << 4) | (bits - 1), 0, 0)
    data += bytes(v for colour in table for v in colour)
    data += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
    min_size = max(2, bits)
    for indices in frames:
        # No disposal method: each frame is whole and starts from clear
        # pixels; transparent index 0.
        data += b"\x21\xf9\x04" + struct.pack("<BHBB", 1, delay, 0, 0)
        data += b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0)
        codes = lzw(indices, min_size)
        data.append(min_size)
        for start in range(0, len(codes), 255):
            block = codes[start:start + 255]
            data.append(len(block))
            data += block
        data.append(0)
    data.append(0x3B)
    return bytes(data)


# --- project records --------------------------------------------------------------------------


def show_particles(animation):
    """The particle-show command: the effect follows its object without end."""
    return base.command(41, "particleShow", {
        "particleId": animation, "positionType": 0, "useConnect": False, "connectId": -1, "adjustX": 0,
        "adjustY": -SPRAY_RISE, "duration300": 0, "durationUnlimited": True})


def show_effect(animation, adjust):
    """The effect-show command: on the object, played once to its end."""
    return base.command(28, "effectShow", {
        "effectId": animation, "positionType": 0, "useConnect": False, "connectId": -1, "adjustX": adjust[0],
        "adjustY": adjust[1], "duration300": 0, "durationUnlimited": True})


def fountain():
    return base.object_record(FOUNTAIN, "Fountain", base.ITEM_GROUP, FOUNTAIN_ANIMATION,
                              [base.action(1, "Spout", 1, commands=[show_particles(SPRAY_ANIMATION)])], [])


def torch():
    return base.object_record(TORCH, "Torch", base.ITEM_GROUP, TORCH_ANIMATION, [base.action(1, "Burn", 1)], [])


def single_motion(ident, name, resource, frames, origin, loop):
    """An animation of one motion: frames (cell column, 1/300 s) of one
    resource, played once or without end."""
    return {"id": ident, "name": name, "folder": False, "type": 1, "originType": origin,
            "frameCount300": sum(duration for _, duration in frames), "infiniteLoop": loop, "loopCount": 0,
            "reversePlay": False, "resourceInfo": resource,
            "frameList": [base.frame(i + 1, column, duration) for i, (column, duration) in enumerate(frames)],
            "memo": ""}


def spray_emitter():
    """A looping fountain of drops thrown up and pulled back down, already
    in full flow when it starts."""
    emitter = {
        "id": 1, "description": "spray", "playSe": False, "playSeId": -1, "playVoice": False, "playVoiceId": -1,
        "duration300": 300, "loop": True, "emitVolume": 90, "instantEmit": False, "previousEmit": True,
        "lifetime300": 330, "lifetimeDispersion": 60, "direction": 0, "directionDispersion": 10,
        "disableAntiAlias": False, "speed": 170, "speedDispersion": 25, "startSize": 8, "startSizeDispersion": 2,
        "endSize": 5, "endSizeDispersion": 1, "startRotation": 0, "startRotationDispersion": 0, "endRotation": 0,
        "endRotationDispersion": 0, "endRotationIsRelative": False, "addMode": False, "emitterMode": 0,
        "rotations": 0, "rotationsDispersion": 0, "startRotationWidth": 0, "startRotationWidthDispersion": 0,
        "endRotationWidth": 0, "endRotationWidthDispersion": 0, "normalAccel": 0, "normalAccelDispersion": 0,
        "tangentAccel": 0, "tangentAccelDispersion": 0, "gravityDirection": 180, "gravity": 220,
        "x": 0, "xDispersion": 6, "y": 0, "yDispersion": 0,
        "startAlpha": 255, "startAlphaDispersion": 0, "endAlpha": 160, "endAlphaDispersion": 0,
        "check": False, "touchDisappear": False, "disappearCount": 0, "touchBound": False, "repulsion": 0,
        "templateId": SPRAY_IMAGE}
    for stage, colour in (("start", SPRAY_START), ("end", SPRAY_END)):
        for channel, value in zip("RGB", colour):
            emitter[f"{stage}{channel}"] = value
            emitter[f"{stage}{channel}Dispersion"] = 0
    return emitter


def animations():
    image = {"id": 1, "image": True, "hdivCount": 1, "vdivCount": 1}
    return [
        base.motion_animation(FOUNTAIN_ANIMATION, "fountain", FOUNTAIN_IMAGE, 1, [(1, "spout", [(0, 300)])], [],
                              cell=(BASIN_W, BASIN_H)),
        single_motion(TORCH_ANIMATION, "torch", {"id": 1, "image": False, "imageId": TORCH_GIF,
                                                 "hdivCount": 1, "vdivCount": 1},
                      [(0, FLAME_DELAY * 3)] * FLAME_FRAMES, origin=2, loop=True),
        single_motion(BURST_ANIMATION, "burst", dict(image, imageId=BURST_IMAGE, hdivCount=4),
                      [(column, BURST_FRAME300) for column in range(4)], origin=1, loop=False),
        {"id": SPRAY_ANIMATION, "name": "spray", "folder": False, "type": 2, "originType": 1,
         "particleList": [spray_emitter()], "memo": ""},
    ]


def fire_with_a_burst(project):
    """The cannon's Fire action shows the burst at its muzzle after firing."""
    cannon = next(o for o in project["objectList"] if o["id"] == base.CANNON)
    fire = next(a for a in cannon["actionList"] if a["name"] == "Fire")
    commands = fire["objCommandList"]
    commands.append(dict(show_effect(BURST_ANIMATION, MUZZLE_ADJUST), id=len(commands) + 1))


def write_assets(root):
    for name, picture in (("effects_basin", basin_picture), ("effects_burst", burst_picture),
                          (f"particle{SPRAY_IMAGE:03d}", spray_picture)):
        picture().save(os.path.join(root, "img", f"{name}.png"))
    frames = [flame_indices(frame) for frame in range(FLAME_FRAMES)]
    os.makedirs(os.path.join(root, "anim"), exist_ok=True)
    with open(os.path.join(root, "anim", "effects_torch.gif"), "wb") as out:
        out.write(gif(TORCH_W, TORCH_H, GIF_PALETTE, frames, FLAME_DELAY))


def contribute(tour):
    tour.add("objectList", fountain(), torch())
    tour.add("animationList", *animations())
    tour.add("imageList", *({"id": i, "name": n, "folder": False, "filename": f} for i, n, f in (
        (FOUNTAIN_IMAGE, "effects basin", "img/effects_basin.png"),
        (BURST_IMAGE, "effects burst", "img/effects_burst.png"))))
    tour.add("animParticleImageList", {"id": SPRAY_IMAGE, "filename": f"img/particle{SPRAY_IMAGE:03d}.png"})
    tour.add("animationOnlyList", {
        "id": TORCH_GIF, "name": "torch", "folder": False, "filename": "anim/effects_torch.gif",
        "animationInfoList": [{"name": "torch", "totalFrameCount": FLAME_FRAMES, "imageWidth": TORCH_W,
                               "imageHeight": TORCH_H, "originX": TORCH_W // 2, "originY": TORCH_H}]})
    tour.place(GARDEN, base.placed(FIRST, "fountain", FOUNTAIN, FOUNTAIN_X, GROUND_Y),
               base.placed(FIRST + 1, "torch", TORCH, TORCH_X, GROUND_Y))
    tour.asset(write_assets)
    tour.patch(fire_with_a_burst)
