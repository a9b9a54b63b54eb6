#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/FontData.h"
#include "engine/base/Color.h"
#include "engine/base/Mat4.h"
#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/core/Node.h"
#include "engine/render/ClippingRectangleNode.h"
#include "engine/render/RenderTexture.h"
#include "engine/text/LayoutScale.h"
#include "engine/text/LetterBudget.h"
#include "presentation/TextLineNode.h"
#include "scene/SceneBudget.h"

namespace zerv {

namespace data {
class ProjectData;
class TextData;
}  // namespace data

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
// - updateTextRender: the lines are drawn into a render texture of the
//   box's size, which follows every transform of its parents (drawn once,
//   and again only when a followed view needs another part). Past the
//   render textures' budget (see SceneBudget's late textures) the lines are
//   drawn straight instead, cut at the box's bounds by a clipping rectangle
//   (which follows scales, not turns), told once a scene.
//
// Alignment factors: alignX / alignY 0.5 put the box right of / above the
// origin, -0.5 left / below, 0 centred on it; lineAlign 0.5 starts each line
// at the box's left edge, 0 centres it, -0.5 ends it at the right edge.
//
// Only the lines in view, and of them only the letters in view, are laid out
// into line nodes and labels: every line is measured, but the cost of a
// layout and its memory grow with what the box shows, not with the text,
// and stay within a fixed number of letters at any zoom or scale (see
// engine::LetterBudget): past it, lines too small to read are thinned and
// legible ones cut, told once for each text with the text's name. Legible
// lines are laid out before the others, so that letters too small to read
// never take the room of legible ones within the bound.
// The box is where the lines can be seen: a render texture holds only it,
// and the base node is meant to be cut at it by a clipping node above. A
// box is seen only where the screen shows it: with setFollowsView, the
// lines of either target are laid out for that part alone, as each draw
// finds it (a render texture keeps the box's size and holds that part),
// and again for a nearer view when the last layout left letters out (see
// engine::LayoutScale), so that a text seen from far is whole again near.
class TextGui : public engine::Node {
public:
    // The longest text a window shows, in bytes after its tags are
    // expanded: far more than any window scrolls through in a game's run.
    static constexpr size_t MAX_TEXT_LENGTH = size_t{1} << 20;
    // Letters laid out at once, at the least: a layout takes as many more
    // as the part it lays out holds in cells of the smallest legible type
    // as it is seen, up to engine::LetterBudget::MOST_LETTERS (see
    // budgetFor). Lines laid out at once: 4,096 lines of that type fill the
    // tallest screen, 32,768 pixels.
    static constexpr size_t MAX_SHOWN_LETTERS = 16384;
    static constexpr size_t MAX_SHOWN_LINES = 4096;
    // The largest side of a box: a text that measures more is shown up to
    // it, told once. Far past any screen (the longest text of 16-pixel
    // letters on one line comes to it), and where positions kept as floats
    // still fall on whole pixels.
    static constexpr float MAX_BOX_SIDE = 16'777'216.0f;

    // The words of a text in the project's main language, its tags expanded
    // (usedTextIds as ProjectData::getExpandedText takes it), as this node
    // shows them: cut at MAX_TEXT_LENGTH (tags past it are not expanded),
    // told once for the node with one line naming the text. The node's
    // other lines name the text so too.
    std::string shownText(const data::ProjectData& project, const data::TextData& text,
                          std::list<int>& usedTextIds);

    // Null when the project has no font with the id.
    static engine::RefPtr<TextGui> create(int fontId, const engine::Color3B& color, uint8_t opacity);

    // alignX, alignY and lineAlign.
    void setAlign(float x, float y);

    // Whether a layout lays out only the part of its box that the screen
    // shows (and a quarter of a screen around it), found at each draw: a
    // fitted layout is made again there (its render texture drawn again)
    // when the screen shows a part the last one left out, a scrolled one
    // (made at each frame) takes it at the next. For a box larger than the
    // screen, or one that nothing cuts, over an object that moves or a
    // camera that scrolls. Before its first draw it takes a screen and a
    // half at the scale the node is shown at: the whole box when that holds
    // it (such a box is laid out once), else the part around its origin.
    void setFollowsView(bool follows) { _followsView = follows; }
    bool getFollowsView() const { return _followsView; }
    // The part of the box that the last layout laid out, in the box's own
    // coordinates (its lower-left corner at 0, 0).
    const engine::Rect& getLaidOutArea() const { return _area; }

    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform,
               uint32_t parentFlags) override;

    // The text last laid out.
    const std::string& getString() const { return _text; }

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
    const std::vector<engine::RefPtr<TextLineNode>>& getLineNodeList() const { return _shown.nodes; }
    void setLineNodeList(std::vector<engine::RefPtr<TextLineNode>> list);
    engine::RenderTexture* getRenderTex() const { return _renderTex.get(); }
    void setRenderTex(engine::RenderTexture* renderTex) {
        _renderTex = renderTex;
        if (!renderTex) _textureShare.release();
    }
    // Whether the render-texture layout draws its lines straight (its
    // texture was past the budget).
    bool isDrawnStraight() const;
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

    // Size and extent of a block of lines.
    struct Block {
        float maxWidth = 0.0f;
        float totalHeight = 0.0f;
    };
    // One line of the text as the last measure found it: where it stands in
    // the text, its content size, and the size and colour in force at its
    // start.
    struct LineMetrics {
        uint32_t begin = 0;
        uint32_t length = 0;
        uint32_t letters = 0;   // drawn
        float meanStep = 0.0f;  // of a drawn letter, before letter spacing
        float width = 0.0f;
        float height = 0.0f;
        int startSize = 0;
        engine::Color3B startColor;
    };
    // The line nodes a layout shows, in line order, and the line and x
    // each shows.
    struct ShownLines {
        std::vector<engine::RefPtr<TextLineNode>> nodes;
        std::vector<size_t> lines;
        std::vector<float> xs;
    };
    // The letters and lines in view, of legible lines and of the others.
    struct Demand {
        double letters = 0.0;
        double lines = 0.0;
        double smallLetters = 0.0;
        double smallLines = 0.0;
    };
    // What may still be laid out in one layout, and which of the lines too
    // small to read it takes.
    struct Budget {
        size_t letters = MAX_SHOWN_LETTERS;
        size_t lines = MAX_SHOWN_LINES;
        bool refused = false;
        // The letters and lines it started with.
        size_t maxLetters = MAX_SHOWN_LETTERS;
        size_t maxLines = MAX_SHOWN_LINES;
        engine::LetterBudget::Stride stride;
        // More is in view than it holds: what is least seen gives way.
        bool overflows = false;
        bool cuts = false;      // legible letters alone overflow it
        bool narrowed = false;  // the part laid out was kept to the screen
        Demand demand;
        // The largest factor of the view's units per pixel at which a line
        // too small to read in view is legible (see
        // engine::LetterBudget::legibleScale).
        double legibleScale = 0.0;
    };
    // A line laid out by a layout, to be shown in line order.
    struct LaidLine {
        engine::RefPtr<TextLineNode> node;
        size_t line = 0;
        float x = 0.0f;
        float top = 0.0f;
    };
    // The smallest type the last measure found.
    struct TypeExtent {
        float narrowestStep = 0.0f;  // a drawn letter's step before spacing
        float lowestLine = 0.0f;     // of the lines with a height
    };
    void layoutFitted(Target target, const std::string& text, int letterSpace, int lineSpace, float width,
                      float height, int marginX, int marginY);
    void layoutScrolled(Target target, const std::string& text, int letterSpace, int lineSpace, float width,
                        float height, int marginX, int marginY, float offset);
    // Lays the measured lines of a fitted layout out into the target, those
    // in _area.
    void placeFitted(Target target);
    // The part of the box a followed view lays out before its first draw,
    // a pixel of the screen there in the box's units, and the part of it
    // the screen is taken to show.
    engine::Rect firstArea(Target target, engine::Vec2& unitsPerPixel, engine::Rect& screenPart) const;
    // This node's units in a pixel of the screen, as it would be drawn now.
    engine::Vec2 unitsPerPixelNow() const;
    // The target this node shows now and the transform from the box's
    // coordinates (its lower-left corner at 0, 0) into this node's; false
    // when it shows none.
    bool shownTarget(Target& target, engine::Mat4& boxToNode) const;
    // Lays the shown target's lines out again when the screen shows a part
    // of the box that the last layout left out.
    void followView(const engine::Mat4& parentTransform);
    // An empty line node, to lay a line out into.
    engine::RefPtr<TextLineNode> newLineNode() const;
    // Hands each line of text, as splitLines cuts it, to line.
    template <typename Line>
    static void forEachLine(std::string_view text, Line&& line) {
        for (size_t start = 0; start < text.size();) {
            const size_t end = std::min(text.find('\n', start), text.size());
            line(text.substr(start, end - start));
            start = end + 1;
        }
    }
    // Measures every line of the text (without labels) into _lines.
    Block measureLines();
    // Hands visit (index, x, top) each line in view, the first line's y
    // being y: xOf gives a line's x, topOf its glyphs' top from its y.
    template <typename XOf, typename TopOf, typename Visit>
    void forEachLineInView(float y, XOf&& xOf, TopOf&& topOf, Visit&& visit) const;
    // The same for the lines a layout under the budget takes: the legible
    // ones first, then the others (letters too small to read get what the
    // legible ones leave).
    template <typename XOf, typename TopOf, typename Visit>
    void forEachLineTaken(float y, XOf&& xOf, TopOf&& topOf, const Budget& budget, Visit&& visit) const;
    // Whether the letters of a line can be read as the layout sees them.
    bool isLegible(const LineMetrics& line) const;
    // The letters of a line placed at x that reach into the laid-out part.
    double lettersInView(const LineMetrics& line, float x) const;
    // Whether a layout under the budget takes line `index`.
    bool takes(size_t index, const Budget& budget) const;
    // Narrows the laid-out part of a followed view to what the screen shows
    // of it (the quarter of a screen around it is not seen) when the legible
    // letters of the wider part overflow the budget; true when it did.
    bool keepToTheScreen(const Budget& budget);
    // Whether a line whose glyphs span [top - height, top] of the box,
    // from x on, can be seen in the laid-out part of the box (a line's
    // height above and below counts too, so that lines scrolling in are
    // ready).
    bool inView(float x, float top, const LineMetrics& line) const;
    // Lays line `index` out into the node with the letters in view of a
    // line placed at x; false when the budget takes no more lines.
    bool layOutLine(TextLineNode* node, size_t index, float x, Budget& budget);
    // Places a laid-out line node with its glyphs' top at top, shows it in
    // the target and adds it to shown.
    void showLineAt(Target target, ShownLines& shown, engine::RefPtr<TextLineNode> node, size_t line, float x,
                    float top);
    // Shows the lines a layout laid out, in line order.
    ShownLines showInLineOrder(Target target, std::vector<LaidLine> laid);
    // Keeps what a layout showed for the next one and ends the layout.
    void endLayout(Target target, ShownLines shown, const Budget& budget);
    // The budget of a layout of the measured text in the laid-out part of
    // the box, the lines placed as forEachLineInView places them: the
    // letters its cells of legible type hold (see engine::LetterBudget),
    // never fewer than MAX_SHOWN_LETTERS, and MAX_SHOWN_LINES. When more
    // are in view, the lines too small to read are thinned to about a
    // letter a cell, in what the legible ones leave.
    template <typename XOf, typename TopOf>
    Budget budgetFor(float y, XOf&& xOf, TopOf&& topOf) const;
    // Tells once for the text that more would be in view than a layout
    // lays out.
    void reportBudget(const Budget& budget);
    // A new text is told of again.
    void startText(const std::string& text);
    // The text as the node's lines name it: its id and name when shownText
    // gave it, else its start.
    std::string nameForLog() const;
    // The start of the text's first line, as lines name a text.
    std::string textStart() const;
    // The text's own size: the font size, or an image font's cell height.
    int baseSize() const;

    engine::Node* target(Target target) const;
    // Makes the target of the box W x H, added as a child: past the budget
    // (or when no render texture of that size can be made) the render
    // texture's is a node drawn straight under a clipping rectangle.
    bool makeTarget(Target target, float width, float height);
    void makeStraightTarget(float width, float height);
    void releaseTarget(Target target);
    // Releases the target and removes every child.
    void clear(Target target);
    // Starts and ends drawing into the render texture.
    void beginLines(Target target);
    void endLines(Target target);
    // Gives the line its opacity and puts it into the target.
    void showLine(Target target, TextLineNode* line);

    std::string _text;
    std::string _name;  // `text <id> "<name>"`, from shownText
    engine::RefPtr<data::FontData> _fontData;
    // The line nodes of the lines in view.
    ShownLines _shown;
    std::vector<LineMetrics> _lines;
    TypeExtent _type;
    int _measuredLetterSpace = 0;
    TextLineNode::LetterSizes _letterSizes;
    // What was told of the text laid out, and which text was told to be cut
    // (its id and words).
    bool _budgetReported = false;
    std::optional<size_t> _cutReported;
    bool _boxReported = false;
    // The part of the box laid out, and a pixel of the screen there in the
    // box's units (a pixel a unit unless the view is followed).
    engine::Rect _area;
    engine::Rect _screenPart;  // of _area, what the screen shows
    engine::Vec2 _unitsPerPixel{1.0f, 1.0f};
    // The scale the last layout saw, to lay a nearer view out again.
    engine::LayoutScale _scale;
    bool _followsView = false;
    // What the last draw found of the box on the screen (with a quarter of
    // a screen around it, and without), and a pixel there; before a draw
    // finds it, what a scrolled layout took first.
    engine::Rect _viewArea;
    engine::Rect _viewScreenPart;
    engine::Vec2 _viewUnitsPerPixel{1.0f, 1.0f};
    bool _viewFound = false;
    bool _scrolled = false;      // the last layout was a scrolled one
    // The part the last scrolled layout laid out, a pixel there, and its
    // thinning.
    engine::Rect _scrolledArea;
    engine::Vec2 _scrolledUnitsPerPixel;
    engine::LetterBudget::Stride _scrolledStride;
    engine::RefPtr<engine::RenderTexture> _renderTex;
    // The render texture's part of what its scene draws after the plan.
    SceneBudget::Share _textureShare;
    // The render texture's stand-in past the budget: the lines' node, cut
    // at the box by the clipping rectangle above it.
    engine::RefPtr<engine::ClippingRectangleNode> _straightClip;
    engine::RefPtr<engine::Node> _straightNode;
    engine::RefPtr<engine::Node> _baseNode;
    float _width = 0.0f;
    float _height = 0.0f;
    int _letterSpace = 0;
    int _lineSpace = 0;
    int _realHeight = 0;
    bool _isUpdate = false;
};

}  // namespace zerv
