/*
 * Keeps a label's text and font description and turns them into one child node through a renderer
 * shared by all labels. The setters and the init functions store their values and then call
 * updateContent, which throws away the old child, asks the renderer for a new one and takes over
 * its size. The renderer gets the label itself, so the members must hold the new values before
 * that call.
 */
#include "engine/script/LabelTTF.h"

#include <cmath>

namespace engine {

namespace {
LabelTTF::Renderer& renderer() {
    // Made at the first call, so a renderer can be installed even during static initialisation.
    static LabelTTF::Renderer r;
    return r;
}
}  // namespace

LabelTTF::Renderer LabelTTF::setRenderer(Renderer r) {
    Renderer previous = std::move(renderer());
    renderer() = std::move(r);
    return previous;
}

RefPtr<LabelTTF> LabelTTF::create() {
    RefPtr<LabelTTF> label(new LabelTTF());
    if (!label->init()) return nullptr;
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The label's colour and opacity tint its text, which its render child
    // draws.
    label->setCascadeColorEnabled(true);
    label->setCascadeOpacityEnabled(true);
    return label;
}

RefPtr<LabelTTF> LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                                  const Size& dimensions, int alignment, int verticalAlignment) {
    RefPtr<LabelTTF> label = create();
    // On failure the reference goes out of scope and the half-made label with it.
    if (!label || !label->initWithString(text, fontName, fontSize, dimensions, alignment, verticalAlignment))
        return nullptr;
    return label;
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, int alignment, int verticalAlignment) {
    // Starts from the current definition, so fill colour, shadow and stroke survive a new text and
    // font.
    TextDefinition definition = _definition;
    definition.fontName = fontName;
    definition.fontSize = fontSize;
    definition.dimensions = dimensions;
    definition.alignment = alignment;
    definition.verticalAlignment = verticalAlignment;
    return initWithStringAndTextDefinition(text, definition);
}

bool LabelTTF::initWithStringAndTextDefinition(const std::string& text, const TextDefinition& definition) {
    // Tested before anything is stored: a refused size leaves the label as it was.
    if (std::isnan(definition.fontSize) || definition.fontSize < 0) return false;
    _text = text;
    _definition = definition;
    updateContent();
    return true;
}

void LabelTTF::setString(const std::string& text) {
    // Unchanged text keeps the present child and saves a rebuild.
    if (text == _text) return;
    _text = text;
    updateContent();
}

void LabelTTF::setFontName(const std::string& fontName) {
    if (fontName == _definition.fontName) return;
    _definition.fontName = fontName;
    updateContent();
}

void LabelTTF::setFontSize(float fontSize) {
    if (std::isnan(fontSize) || fontSize < 0 || fontSize == _definition.fontSize) return;
    _definition.fontSize = fontSize;
    updateContent();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    _definition.dimensions = dimensions;
    updateContent();
}

void LabelTTF::setTextDefinition(const TextDefinition& definition) {
    _definition = definition;
    updateContent();
}

void LabelTTF::updateContent() {
    if (_renderNode) {
        // The member still holds a reference while the child is being removed.
        removeChild(_renderNode.get(), true);
        _renderNode = nullptr;
    }
    if (!renderer()) {
        setContentSize(Size());
        return;
    }
    _renderNode = renderer()(*this);
    if (!_renderNode) {
        setContentSize(Size());
        return;
    }
    // The label takes the child's size, and with its anchor and position at zero the child covers
    // the label's content area exactly.
    const Size size = _renderNode->getContentSize();
    setContentSize(size);
    _renderNode->setAnchorPoint(Vec2(0, 0));
    _renderNode->setPosition(Vec2(0, 0));
    addChild(_renderNode.get());
}

}  // namespace engine
