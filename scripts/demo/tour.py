"""The tour: what each stop of the demo adds to the level's project.

Every stop is a module with a `contribute(tour)` function. It adds its own
records (each stop keeps to its own id range, `ids(stop)`), places parts and
tiles into scenes of the level or of its own, registers the files it writes,
and may change the finished project through a patch (run in stop order).
"""

import os

from . import base

# Each stop's first id for objects, animations, images, sounds, texts, scene
# parts it places into scenes it does not own, and the like; the level keeps
# to ids below 100.
STOP_IDS = {"title": 100, "talk": 200, "effects": 300, "workshop": 400, "plugin": 500}


def ids(stop):
    return STOP_IDS[stop]


class Tour:
    LISTS = ("sceneList", "objectList", "animationList", "imageList", "seList", "bgmList", "voiceList",
             "textList", "fontList", "variableList", "switchList", "transitionPortalList", "pluginList",
             "animationOnlyList", "animParticleImageList", "movieList", "tilesetList")

    def __init__(self):
        self.records = {key: [] for key in self.LISTS}
        self._parts = {}   # scene id -> [part]
        self._tiles = {}   # (scene id, layer index from 0) -> [(column, row, cell name or tile)]
        self._assets = []  # callables taking the game folder
        self._patches = []  # callables taking the project dict

    def add(self, key, *records):
        """Appends records to one of the project's lists (LISTS)."""
        self.records[key].extend(records)

    def place(self, scene_id, *parts):
        """Adds scene parts to a scene (the level's or a stop's)."""
        self._parts.setdefault(scene_id, []).extend(parts)

    def lay(self, scene_id, layer_index, *placements):
        """Adds tiles to a scene's layer: (column, row, cell name of the
        level's tileset) or (column, row, {"tilesetId", "x", "y"})."""
        self._tiles.setdefault((scene_id, layer_index), []).extend(placements)

    def asset(self, write):
        """A function that writes files into the game folder (its argument)."""
        self._assets.append(write)

    def patch(self, change):
        """A function that changes the finished project in place."""
        self._patches.append(change)

    def apply(self, project):
        for key, records in self.records.items():
            project.setdefault(key, []).extend(records)
        scenes = {scene["id"]: scene for scene in project["sceneList"]}
        for scene_id, parts in self._parts.items():
            scenes[scene_id]["scenePartList"].extend(parts)
        for (scene_id, layer), placements in self._tiles.items():
            layer_tiles = scenes[scene_id].setdefault(f"layer{layer + 1}", {"name": "", "tile": {}})["tile"]
            for column, row, tile in placements:
                layer_tiles[f"{column},{row}"] = (
                    tile if isinstance(tile, dict) else {"tilesetId": base.TILESET, "x": base.CELL[tile], "y": 0})
        for change in self._patches:
            change(project)
        return project

    def write_assets(self, root):
        for write in self._assets:
            write(root)


def game_folder():
    return os.path.normpath(base.ROOT)
