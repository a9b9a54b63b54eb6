#pragma once

#include <string>

namespace engine {

// The process-wide font-name hook of the script bindings: every font name
// that a script hands to cc.LabelTTF passes through it before the label sees
// it. The font manager installs its resolver while it exists and puts the
// previous hook back when it goes; null (the start value) leaves names as
// they are. Set only while no script runs (start-up and shut-down).
using FontFilePathFunc = std::string (*)(const std::string& fontName);

FontFilePathFunc getFontFilePathFunc();
// Installs a hook (or null) and returns the one installed before.
FontFilePathFunc setFontFilePathFunc(FontFilePathFunc func);
// The name through the current hook, or unchanged without one.
std::string applyFontFilePathFunc(const std::string& fontName);

}  // namespace engine
