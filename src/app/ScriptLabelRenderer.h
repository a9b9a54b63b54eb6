#pragma once

namespace zerv {

// Gives the script class cc.LabelTTF its drawing: each script label gets a
// glyph label built from its text and font description. Installed once at
// start-up, before the script host runs any script.
class ScriptLabelRenderer {
public:
    static void install();
};

}  // namespace zerv
