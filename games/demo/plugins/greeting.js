// The demo's script plugin: it shows its parameter, a greeting, as a sign in
// the sky of one scene. A small model of a plugin that reads its parameters
// and draws with the cc classes.
//
// Parameters (the "paramValueJson" of its record in the project):
//   text   what the sign says
//   scene  the name of the scene that shows it
//   x, y   where the sign's left end stands, in scene pixels (y down)
//   size   the font size in pixels
//   color  the text colour, [red, green, blue] from 0 to 255
({
  name: 'greeting',

  load: function (id, locale, internal, params) {
    var p = params || {};
    var rgb = Array.isArray(p.color) ? p.color : [255, 255, 255];
    this.sceneId = Zerv.scenes.getIdByName(String(p.scene));
    this.x = Number(p.x) || 0;
    this.y = Number(p.y) || 0;
    this.sign = new cc.LabelTTF(p.text === undefined ? '' : String(p.text), 'Arial', Number(p.size) || 16);
    this.sign.setAnchorPoint(0, 0.5);
    this.sign.setColor(cc.color(rgb[0], rgb[1], rgb[2]));
  },

  // The sign stands on the first layer of its scene. A scene entered again
  // has new layers: the sign then moves onto the new first layer.
  update: function () {
    var scene = Zerv.sceneInstances.getCurrent();
    if (!scene || scene.sceneId !== this.sceneId) return;
    var layer = scene.getLayerByIndex(0);
    if (!layer || this.sign.getParent() === layer) return;
    // Layers are drawn y up from the scene's bottom edge.
    var height = Zerv.scenes.get(this.sceneId).vertScreenCount * Zerv.settings.screenHeight;
    this.sign.removeFromParent();
    this.sign.setPosition(this.x, height - this.y);
    layer.addChild(this.sign);
  },

  unload: function () {
    this.sign.removeFromParent();
  }
})
