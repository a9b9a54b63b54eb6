#!/usr/bin/env python3
"""Writes the demo game: games/demo/data/project.json and its pictures and sounds.

The demo is a short tour in the project format the construction tool exports.
Its level (`demo/level.py`) is a field of two screens with slopes, a
platform, a lift riding a course and a slime on patrol, and a garden behind a
door where a cannon fires at the hero; the tour's stops (`demo/tour.py`
lists them) add their scenes, objects and files to it. Run it from anywhere;
it writes into the repository's games/demo folder. Standard library only.

    python3 scripts/make-demo.py
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from demo import effects, level, plugin, talk, title, tour, workshop  # noqa: E402

STOPS = (title, talk, effects, workshop, plugin)


def main():
    root = tour.game_folder()
    the_tour = tour.Tour()
    for stop in STOPS:
        stop.contribute(the_tour)
    project = the_tour.apply(level.project())
    level.write_assets(root)
    the_tour.write_assets(root)
    os.makedirs(os.path.join(root, "data"), exist_ok=True)
    with open(os.path.join(root, "data", "project.json"), "w", encoding="utf-8") as out:
        json.dump(project, out, ensure_ascii=False, indent=1)
        out.write("\n")


if __name__ == "__main__":
    main()
