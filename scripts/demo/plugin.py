"""The tour's plugin stop: a script plugin (games/demo/plugins/greeting.js,
copied from scripts/demo/plugins) that shows its parameter, a greeting, as a
sign in the field's sky."""

from . import base, tour

GREETING_PLUGIN = tour.ids("plugin")
GREETING = {"text": "Hello from a script plugin!", "scene": "Field", "x": 44, "y": 18, "size": 18,
            "color": [255, 230, 60]}


def contribute(the_tour):
    the_tour.add("pluginList", {
        "id": GREETING_PLUGIN, "name": "greeting", "folder": False, "filename": "plugins/greeting.js",
        "srcFilename": "greeting.js", "enabled": True, "paramValueJson": GREETING})
    the_tour.asset(lambda root: base.copy_plugin(root, "greeting.js"))
