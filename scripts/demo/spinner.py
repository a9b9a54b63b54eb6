"""The garden's SpriteStudio spinner: its data file (anim/spinner.ssbp) and
its two pictures.

Pack "spinner", animation "spin": 60 frames at 30 fps; a 32 x 32 body
turning on the origin and a 16 x 16 moon circling it at 26 pixels, which
reaches past the 64 x 64 canvas and is cut at its edge. The file holds only
what the player reads of the format, little-endian, every record aligned to
four bytes; the rest is zero."""

import math
import os
import struct

from .base import Picture

BODY = (255, 140, 0)
MOON = (60, 160, 255)
FRAMES = 60
FPS = 30
MOON_RADIUS = 26

FLAG_POSITION_X, FLAG_POSITION_Y, FLAG_ROTATION_Z = 1 << 4, 1 << 5, 1 << 11

# A part's default values: (offset, format, value); everything else is 0.
DEFAULTS = [(14, "<h", -1), (16, "<H", 255), (18, "<H", 255)] + [
    (24 + 4 * i, "<f", 1.0) for i in (8, 9, 10, 11, 12, 13, 17, 18)] + [(120, "<f", 1.0), (136, "<f", 1.0)]


def f32(value):
    """The value as a 32-bit float, as the format stores it."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


class Image:
    """A file being built: records are reserved first and filled in once the
    offsets of what they point to are known."""

    def __init__(self):
        self.bytes = bytearray()

    def align(self):
        while len(self.bytes) % 4:
            self.bytes.append(0)

    def reserve(self, size):
        self.align()
        offset = len(self.bytes)
        self.bytes.extend(bytes(size))
        return offset

    def string(self, text):
        self.align()
        offset = len(self.bytes)
        self.bytes.extend(text.encode("utf-8") + b"\0")
        return offset

    def put(self, offset, fmt, value):
        struct.pack_into(fmt, self.bytes, offset, value)

    def word(self, value):
        self.bytes.extend(struct.pack("<H", value & 0xFFFF))

    def dword(self, value):
        self.bytes.extend(struct.pack("<I", value & 0xFFFFFFFF))

    def real(self, value):
        self.bytes.extend(struct.pack("<f", value))


def round_away(value):
    """Rounded half away from zero, keeping the sign of a zero result."""
    return math.copysign(math.floor(abs(value) + 0.5), value)


def frame_records(frame):
    """The three parts' records of a frame: (part, flags, {flag bit: value})."""
    degrees = f32(6.0 * frame)
    radians = f32(degrees * f32(math.pi) / 180.0)
    moon_x = round_away(f32(MOON_RADIUS * f32(math.cos(radians))))
    moon_y = round_away(f32(MOON_RADIUS * f32(math.sin(radians))))
    return [(0, 0, {}), (1, FLAG_ROTATION_Z, {11: -degrees}),
            (2, FLAG_POSITION_X | FLAG_POSITION_Y, {4: moon_x, 5: moon_y})]


def ssbp():
    """The bytes of anim/spinner.ssbp."""
    b = Image()
    b.reserve(36)

    cell_maps = []
    for index, image in enumerate(("body.png", "moon.png")):
        record = b.reserve(16)
        b.put(record + 4, "<I", b.string(image))
        b.put(record + 8, "<h", index)
        cell_maps.append(record)
    # Cells: (cell map, width, height); pivots 0, the whole picture.
    cells = [(0, 32, 32), (1, 16, 16)]
    cell_table = b.reserve(len(cells) * 44)
    b.put(16, "<I", cell_table)
    b.put(28, "<H", len(cells))
    for i, (cell_map, width, height) in enumerate(cells):
        base = cell_table + i * 44
        b.put(base + 4, "<I", cell_maps[cell_map])
        b.put(base + 14, "<H", width)
        b.put(base + 16, "<H", height)
        b.put(base + 36, "<f", 1.0)
        b.put(base + 40, "<f", 1.0)

    pack_table = b.reserve(16)
    b.put(20, "<I", pack_table)
    b.put(30, "<H", 1)
    b.put(pack_table, "<I", b.string("spinner"))
    parts = [("root", -1), ("body", 0), ("moon", 0)]
    b.put(pack_table + 12, "<H", len(parts))
    b.put(pack_table + 14, "<H", 1)
    part_table = b.reserve(len(parts) * 32)
    b.put(pack_table + 4, "<I", part_table)
    for i, (name, parent) in enumerate(parts):
        record = part_table + i * 32
        b.put(record, "<I", b.string(name))
        b.put(record + 6, "<h", parent)
        b.put(record + 16, "<I", b.string(""))
        b.put(record + 20, "<I", b.string(""))

    animation = b.reserve(52)
    b.put(pack_table + 8, "<I", animation)
    b.put(animation, "<I", b.string("spin"))
    b.put(animation + 30, "<h", FRAMES - 1)
    b.put(animation + 34, "<h", FPS)
    defaults = b.reserve(len(parts) * 144)
    b.put(animation + 4, "<I", defaults)
    for i in range(len(parts)):
        base = defaults + i * 144
        for offset, fmt, value in DEFAULTS:
            b.put(base + offset, fmt, value)
        b.put(base + 14, "<h", i - 1)  # the root has no cell; the body cell 0, the moon cell 1
    frame_table = b.reserve(FRAMES * 4)
    b.put(animation + 8, "<I", frame_table)
    for frame in range(FRAMES):
        b.put(frame_table + frame * 4, "<I", b.reserve(0))
        for part, flags, values in frame_records(frame):
            b.word(part)
            b.dword(flags)
            b.dword(0)
            for bit in sorted(values):
                b.real(values[bit])

    b.put(24, "<I", b.reserve(0))  # no effects
    return bytes(b.bytes)


def write_assets(root):
    os.makedirs(os.path.join(root, "anim"), exist_ok=True)
    with open(os.path.join(root, "anim", "spinner.ssbp"), "wb") as out:
        out.write(ssbp())
    Picture(32, 32, (*BODY, 255)).save(os.path.join(root, "anim", "body.png"))
    Picture(16, 16, (*MOON, 255)).save(os.path.join(root, "anim", "moon.png"))
