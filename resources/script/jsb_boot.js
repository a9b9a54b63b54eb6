// Engine boot script of the Zerv Player.
//
// Completes the cc namespace that the native bindings start: type tests,
// formatted logging, the class system (cc.Class.extend), property helpers,
// point / size / rect helpers and cc.sys. Plugins of the game rely on these
// names; the player runs this file first, then "script/jsb.js".

var cc = cc || {};
var jsb = jsb || {};
var sys = sys || {};

cc.isNumber = function (v) { return typeof v === "number" || v instanceof Number; };
cc.isString = function (v) { return typeof v === "string" || v instanceof String; };
cc.isFunction = function (v) { return typeof v === "function"; };
cc.isArray = function (v) { return Array.isArray(v); };
cc.isObject = function (v) { return v !== null && typeof v === "object" && !Array.isArray(v); };
cc.isUndefined = function (v) { return typeof v === "undefined"; };

// cc.formatStr("%s has %d", a, b): %s, %d, %i and %f are replaced in order;
// arguments left over are appended, separated by blanks.
cc.formatStr = function () {
    var args = Array.prototype.slice.call(arguments);
    if (args.length === 0) return "";
    var text = args.shift();
    if (!cc.isString(text)) {
        args.unshift(text);
        return args.map(String).join(" ");
    }
    text = text.replace(/%([sdif])/g, function (match, kind) {
        if (args.length === 0) return match;
        var value = args.shift();
        if (kind === "d" || kind === "i") return String(parseInt(value, 10));
        if (kind === "f") return String(parseFloat(value));
        return String(value);
    });
    return args.length ? text + " " + args.map(String).join(" ") : text;
};

(function () {
    if (cc.log && cc.log._formats) return;
    var nativeLog = cc.log || function () {};
    cc.log = function () { nativeLog(cc.formatStr.apply(cc, arguments)); };
    cc.log._formats = true;
    cc.warn = function () { nativeLog("warning: " + cc.formatStr.apply(cc, arguments)); };
    cc.error = function () { nativeLog("error: " + cc.formatStr.apply(cc, arguments)); };
    cc.assert = function (condition) {
        if (!condition) {
            var rest = Array.prototype.slice.call(arguments, 1);
            cc.error(rest.length ? cc.formatStr.apply(cc, rest) : "assertion failed");
        }
    };
})();

// Copies the own enumerable properties of the sources onto the target.
cc.extend = function (target) {
    for (var i = 1; i < arguments.length; ++i) {
        var source = arguments[i];
        if (source) for (var key in source) if (Object.prototype.hasOwnProperty.call(source, key)) target[key] = source[key];
    }
    return target;
};

// Defines an accessor property; getter and setter may be functions or the
// names of methods of the object.
cc.defineGetterSetter = function (proto, name, getter, setter) {
    var get = cc.isString(getter) ? proto[getter] : getter;
    var set = cc.isString(setter) ? proto[setter] : setter;
    var descriptor = { configurable: true, enumerable: false };
    if (get) descriptor.get = get;
    if (set) descriptor.set = set;
    Object.defineProperty(proto, name, descriptor);
};

// The class system: Base.extend({ ctor: function (...) { this._super(); },
// method: ... }) makes a subclass. Only the most derived class runs ctor;
// a method that mentions _super reaches the parent's method of its name
// through this._super. Subclasses of native classes (cc.Node and the rest)
// make their native object through the native constructor.
cc.Class = function () {};
cc.Class.extend = function (props) {
    var Base = this;
    var parentProto = Base.prototype;
    var Sub = class extends Base {
        constructor() {
            super();
            if (new.target === Sub && typeof this.ctor === "function") this.ctor.apply(this, arguments);
        }
    };
    var usesSuper = /\b_super\b/;
    props = props || {};
    Object.keys(props).forEach(function (name) {
        var value = props[name];
        if (typeof value === "function" && usesSuper.test(String(value))) {
            Sub.prototype[name] = function () {
                var saved = this._super;
                this._super = parentProto[name];
                try {
                    return value.apply(this, arguments);
                } finally {
                    this._super = saved;
                }
            };
        } else {
            Sub.prototype[name] = value;
        }
    });
    Sub.extend = cc.Class.extend;
    return Sub;
};
cc.Class.prototype.ctor = function () {};

[cc.Node, cc.Layer, cc.LabelTTF].forEach(function (Native) {
    if (typeof Native === "function") Native.extend = cc.Class.extend;
});
if (cc.Node) cc.Node.prototype.ctor = function () {};
if (cc.LabelTTF) {
    // new Sub(text, fontName, fontSize [, dimensions, hAlign, vAlign]) or
    // new Sub(text, fontDefinition) for subclasses made with extend.
    cc.LabelTTF.prototype.ctor = function (text, font) {
        if (arguments.length >= 3) this.initWithString.apply(this, arguments);
        else if (arguments.length === 2 && cc.isObject(font)) this.initWithStringAndTextDefinition(text, font);
        else if (arguments.length === 1) this.setString(text);
    };
}

// Points, sizes and rectangles.
cc.pAdd = function (a, b) { return cc.p(a.x + b.x, a.y + b.y); };
cc.pSub = function (a, b) { return cc.p(a.x - b.x, a.y - b.y); };
cc.pMult = function (a, s) { return cc.p(a.x * s, a.y * s); };
cc.pNeg = function (a) { return cc.p(-a.x, -a.y); };
cc.pDot = function (a, b) { return a.x * b.x + a.y * b.y; };
cc.pLength = function (a) { return Math.sqrt(a.x * a.x + a.y * a.y); };
cc.pDistance = function (a, b) { return cc.pLength(cc.pSub(a, b)); };
cc.pointEqualToPoint = function (a, b) { return !!a && !!b && a.x === b.x && a.y === b.y; };
cc.sizeEqualToSize = function (a, b) { return !!a && !!b && a.width === b.width && a.height === b.height; };
cc.rectEqualToRect = function (a, b) {
    return !!a && !!b && a.x === b.x && a.y === b.y && a.width === b.width && a.height === b.height;
};
cc.rectContainsPoint = function (r, p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
};
cc.rectIntersectsRect = function (a, b) {
    return !(a.x + a.width < b.x || b.x + b.width < a.x || a.y + a.height < b.y || b.y + b.height < a.y);
};

// Text alignment values of cc.LabelTTF.
cc.TEXT_ALIGNMENT_LEFT = 0;
cc.TEXT_ALIGNMENT_CENTER = 1;
cc.TEXT_ALIGNMENT_RIGHT = 2;
cc.VERTICAL_TEXT_ALIGNMENT_TOP = 0;
cc.VERTICAL_TEXT_ALIGNMENT_CENTER = 1;
cc.VERTICAL_TEXT_ALIGNMENT_BOTTOM = 2;

// The system the game runs on.
cc.sys = cc.sys || {};
cc.extend(cc.sys, {
    isNative: true,
    isMobile: false,
    OS_WINDOWS: "Windows",
    OS_LINUX: "Linux",
    OS_OSX: "OS X",
    os: "Linux",
    LINUX: 5,
    platform: 5,
    LANGUAGE_ENGLISH: "en",
    LANGUAGE_JAPANESE: "ja",
    LANGUAGE_CHINESE: "zh",
    localStorage: sys.localStorage
});
