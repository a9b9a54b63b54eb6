#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/FontData.h"
#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/core/Node.h"
#include "engine/render/RenderTexture.h"
#include "presentation/TextLineNode.h"

namespace zerv {

// A text of several lines in a rectangular box: the text is cut at line
// feeds, each line laid out by a TextLineNode (the markup's size and colour
// carry on from line to line), the lines stacked lineSpace apart, aligned in
// the box, and the box placed around the node's origin by the alignment
// factors and margins.
//
// Two layouts, each towards one of two targets:
// - fitted (seven arguments): the box is the given size, or the measured
//   text when none is given, and holds the block of lines;
// - scrolled (eight arguments): the box keeps the given size and the block
//   moves vertically by an offset; it reads the box of an earlier fitted
//   layout of the same text.
// - updateText: the lines become children of a plain base node (a clipping
//   node above may cut them);
// - updateTextRender: the lines are drawn once into a render texture of the
//   box's size, which follows every transform of its parents.
//
// Alignment factors: alignX / alignY 0.5 put the box right of / above the
// origin, -0.5 left / below, 0 centred on it; lineAlign 0.5 starts each line
// at the box's left edge, 0 centres it, -0.5 ends it at the right edge.
class TextGui : public engine::Node {
public:
    // Null when the project has no font with the id.
    static engine::RefPtr<TextGui> create(int fontId, const engine::Color3B& color, uint8_t opacity);

    // alignX, alignY and lineAlign.
    void setAlign(float x, float y);

    // The text last laid out.
    std::string getString() const { return _text; }

    // Fitted layout (width or height 0: the text's own).
    void updateText(const std::string& text, int letterSpace, int lineSpace, float width, float height,
                    int marginX, int marginY);
    void updateTextRender(const std::string& text, int letterSpace, int lineSpace, float width, float height,
                          int marginX, int marginY);
    // Scrolled layout: the block of lines moved up by offset.
    void updateText(const std::string& text, int letterSpace, int lineSpace, float width, float height,
                    int marginX, int marginY, float offset);
    void updateTextRender(const std::string& text, int letterSpace, int lineSpace, float width, float height,
                          int marginX, int marginY, float offset);

    // Fields that message windows read and write directly.
    engine::Color3B textColor = engine::Color3B::WHITE;
    uint8_t textOpacity = 0;
    float alignX = 0.0f;
    float alignY = 0.0f;
    float lineAlign = 0.0f;
    engine::Size fittedSize;

    data::FontData* getFontData() const { return _fontData.get(); }
    void setFontData(data::FontData* fontData) { _fontData = fontData; }
    const std::vector<engine::RefPtr<TextLineNode>>& getLineNodeList() const { return _lineNodeList; }
    void setLineNodeList(std::vector<engine::RefPtr<TextLineNode>> list) { _lineNodeList = std::move(list); }
    engine::RenderTexture* getRenderTex() const { return _renderTex.get(); }
    void setRenderTex(engine::RenderTexture* renderTex) { _renderTex = renderTex; }
    engine::Node* getBaseNode() const { return _baseNode.get(); }
    void setBaseNode(engine::Node* baseNode) { _baseNode = baseNode; }
    float getWidth() const { return _width; }
    void setWidth(float width) { _width = width; }
    float getHeight() const { return _height; }
    void setHeight(float height) { _height = height; }
    int getLetterSpace() const { return _letterSpace; }
    void setLetterSpace(int letterSpace) { _letterSpace = letterSpace; }
    int getLineSpace() const { return _lineSpace; }
    void setLineSpace(int lineSpace) { _lineSpace = lineSpace; }
    // The height of the block of lines measured by the last fitted layout.
    int getRealHeight() const { return _realHeight; }
    void setRealHeight(int realHeight) { _realHeight = realHeight; }
    // A request to lay the text out again: the owner sets and clears it.
    bool getIsUpdate() const { return _isUpdate; }
    void setIsUpdate(bool isUpdate) { _isUpdate = isUpdate; }

    // The lines of a text as a stream reads them: "a\n\nb" gives a, "" and
    // b; a line feed at the very end adds no empty line.
    static std::vector<std::string> splitLines(const std::string& text);

protected:
    TextGui() = default;
    virtual bool init(int fontId, const engine::Color3B& color, uint8_t opacity);

private:
    enum class Target { BaseNode, RenderTexture };

    // Size and extent of a block of line nodes.
    struct Block {
        float maxWidth = 0.0f;
        float totalHeight = 0.0f;
    };

    void layoutFitted(Target target, const std::string& text, int letterSpace, int lineSpace, float width,
                      float height, int marginX, int marginY);
    void layoutScrolled(Target target, const std::string& text, int letterSpace, int lineSpace, float width,
                        float height, int marginX, int marginY, float offset);
    // Lays the lines out into the line nodes (reusing those there are when
    // reuse is set) and measures them.
    Block layoutLines(const std::string& text, bool reuse);
    // The text's own size: the font size, or an image font's cell height.
    int baseSize() const;

    engine::Node* target(Target target) const;
    // Makes the target of the box W x H, added as a child; false when a
    // render texture of that size cannot be made.
    bool makeTarget(Target target, float width, float height);
    void releaseTarget(Target target);
    // Releases the target and removes every child.
    void clear(Target target);
    // Starts and ends drawing into the render texture.
    void beginLines(Target target);
    void endLines(Target target);
    // Gives the line its opacity and puts it into the target.
    void showLine(Target target, TextLineNode* line);

    std::string _text;
    engine::RefPtr<data::FontData> _fontData;
    std::vector<engine::RefPtr<TextLineNode>> _lineNodeList;
    engine::RefPtr<engine::RenderTexture> _renderTex;
    engine::RefPtr<engine::Node> _baseNode;
    float _width = 0.0f;
    float _height = 0.0f;
    int _letterSpace = 0;
    int _lineSpace = 0;
    int _realHeight = 0;
    bool _isUpdate = false;
};

}  // namespace zerv
