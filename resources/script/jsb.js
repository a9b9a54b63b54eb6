// Engine script of the Zerv Player, run after "script/jsb_boot.js".
//
// Gives the native node classes their property form (node.x = 10,
// label.string = "...") next to the getter and setter methods.

(function () {
    if (!cc.Node) return;
    var node = cc.Node.prototype;
    var define = cc.defineGetterSetter;
    define(node, "x", node.getPositionX, node.setPositionX);
    define(node, "y", node.getPositionY, node.setPositionY);
    // Through the receiver's own methods: a scene layer's setVisible also
    // sets the layer's own flag, which its render step applies each frame.
    define(node, "visible",
        function () { return this.isVisible(); },
        function (v) { this.setVisible(v); });
    define(node, "opacity", node.getOpacity, node.setOpacity);
    define(node, "color", node.getColor, node.setColor);
    define(node, "scale", node.getScale, node.setScale);
    define(node, "scaleX", node.getScaleX, node.setScaleX);
    define(node, "scaleY", node.getScaleY, node.setScaleY);
    define(node, "rotation", node.getRotation, node.setRotation);
    define(node, "tag", node.getTag, node.setTag);
    define(node, "name", node.getName, node.setName);
    define(node, "zIndex", node.getLocalZOrder, node.setLocalZOrder);
    define(node, "parent", node.getParent);
    define(node, "children", node.getChildren);
    define(node, "childrenCount", node.getChildrenCount);
    define(node, "width",
        function () { return this.getContentSize().width; },
        function (w) { this.setContentSize(w, this.getContentSize().height); });
    define(node, "height",
        function () { return this.getContentSize().height; },
        function (h) { this.setContentSize(this.getContentSize().width, h); });
    define(node, "anchorX",
        function () { return this.getAnchorPoint().x; },
        function (x) { this.setAnchorPoint(x, this.getAnchorPoint().y); });
    define(node, "anchorY",
        function () { return this.getAnchorPoint().y; },
        function (y) { this.setAnchorPoint(this.getAnchorPoint().x, y); });

    if (cc.LabelTTF) {
        var label = cc.LabelTTF.prototype;
        define(label, "string", label.getString, label.setString);
        define(label, "fontName", label.getFontName, label.setFontName);
        define(label, "fontSize", label.getFontSize, label.setFontSize);
    }
})();
