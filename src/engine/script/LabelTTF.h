#pragma once

#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/core/Node.h"

namespace engine {

// The label node behind the script class cc.LabelTTF: a node that keeps the
// text and its font description. Drawing is the text library's: it installs
// a renderer that turns a label's description into a child node (a glyph
// label); until one is installed the label is an empty node of size zero.
// Any change of text or font rebuilds that child.
class LabelTTF : public Node {
public:
    // Alignment values as scripts pass them.
    enum HAlignment : int { LEFT = 0, CENTER = 1, RIGHT = 2 };
    enum VAlignment : int { TOP = 0, MIDDLE = 1, BOTTOM = 2 };

    struct TextDefinition {
        std::string fontName = "Arial";
        float fontSize = 12.0f;
        int alignment = LEFT;
        int verticalAlignment = TOP;
        Size dimensions;  // 0 x 0: as large as the text
        Color3B fillColor = Color3B::WHITE;
        bool shadowEnabled = false;
        Vec2 shadowOffset;
        float shadowBlur = 0.0f;
        float shadowOpacity = 0.0f;
        bool strokeEnabled = false;
        Color3B strokeColor = Color3B::BLACK;
        float strokeSize = 0.0f;
    };

    // Builds the node that draws a label's current text and definition.
    using Renderer = std::function<RefPtr<Node>(const LabelTTF& label)>;
    // Installs the renderer (the text library does at start-up); returns the
    // previous one.
    static Renderer setRenderer(Renderer renderer);

    static RefPtr<LabelTTF> create();
    static RefPtr<LabelTTF> create(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions = Size(), int alignment = LEFT,
                                   int verticalAlignment = TOP);

    virtual bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                                const Size& dimensions = Size(), int alignment = LEFT,
                                int verticalAlignment = TOP);
    virtual bool initWithStringAndTextDefinition(const std::string& text, const TextDefinition& definition);

    virtual void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    virtual void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return _definition.fontName; }
    virtual void setFontSize(float fontSize);
    float getFontSize() const { return _definition.fontSize; }
    virtual void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return _definition.dimensions; }
    virtual void setTextDefinition(const TextDefinition& definition);
    const TextDefinition& getTextDefinition() const { return _definition; }

    // The child made by the renderer, or null.
    Node* getRenderNode() const { return _renderNode.get(); }

protected:
    LabelTTF() = default;
    // Replaces the render child from the current text and definition.
    virtual void updateContent();

private:
    std::string _text;
    TextDefinition _definition;
    RefPtr<Node> _renderNode;
};

}  // namespace engine
