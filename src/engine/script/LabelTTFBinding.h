#pragma once

#include <jsapi.h>

#include "engine/script/LabelTTF.h"

namespace engine {

class NodeBinding;

// The script class cc.LabelTTF (a cc.Node). Its three font entry points,
// initWithString, initWithStringAndTextDefinition and setFontName, pass the
// font name through the font-name hook before the label sees it; so do the
// constructor and cc.LabelTTF.create, which initialise through the same path.
class LabelTTFBinding {
public:
    static bool registerClass(JSContext* cx, JS::HandleObject cc, NodeBinding& binding);

    // Reads a font-definition object (fontName, fontSize, textAlign,
    // verticalAlign, fillStyle, boundingWidth, boundingHeight, shadowEnabled,
    // shadowOffsetX, shadowOffsetY, shadowBlur, shadowOpacity, strokeEnabled,
    // strokeStyle, lineWidth; each optional). Every field is read even when
    // an earlier one fails, so the font name is always taken; false when any
    // present field has the wrong kind.
    static bool textDefinitionFromScript(JSContext* cx, JS::HandleValue value, LabelTTF::TextDefinition& out);
};

}  // namespace engine
