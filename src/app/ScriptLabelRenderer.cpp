/*
 * Turns a script label's text, font, size and alignment into an engine label. install() registers
 * makeLabel() with engine::LabelTTF, and two helpers map the script's alignment constants to the
 * engine's.
 */
#include "app/ScriptLabelRenderer.h"

#include "engine/script/LabelTTF.h"
#include "engine/text/Label.h"

namespace zerv {
namespace {

engine::TextHAlignment horizontal(int alignment) {
    switch (alignment) {
        case engine::LabelTTF::CENTER: return engine::TextHAlignment::CENTER;
        case engine::LabelTTF::RIGHT: return engine::TextHAlignment::RIGHT;
        // Values other than CENTER and RIGHT end up left-aligned.
        default: return engine::TextHAlignment::LEFT;
    }
}

engine::TextVAlignment vertical(int alignment) {
    switch (alignment) {
        case engine::LabelTTF::MIDDLE: return engine::TextVAlignment::CENTER;
        case engine::LabelTTF::BOTTOM: return engine::TextVAlignment::BOTTOM;
        // Values other than MIDDLE and BOTTOM end up top-aligned.
        default: return engine::TextVAlignment::TOP;
    }
}

engine::RefPtr<engine::Node> makeLabel(const engine::LabelTTF& source) {
    const engine::LabelTTF::TextDefinition& definition = source.getTextDefinition();
    engine::RefPtr<engine::Label> label =
        engine::Label::create(source.getString(), definition.fontName, definition.fontSize, definition.dimensions,
                              horizontal(definition.alignment), vertical(definition.verticalAlignment));
    // Alpha is fixed at 255, fully opaque. If create() gives null, colouring is skipped and null
    // is returned.
    if (label) label->setTextColor(engine::Color4B(definition.fillColor, 255));
    return label;
}

}  // namespace

void ScriptLabelRenderer::install() { engine::LabelTTF::setRenderer(makeLabel); }

}  // namespace zerv
