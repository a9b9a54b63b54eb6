#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "imgui.h"

struct GLFWwindow;

namespace engine {

class GLViewImpl;

// The Dear ImGui overlay of the game window: one ImGui context, the draw
// callbacks registered by id, the font atlas, and ImGui's GLFW and OpenGL 3
// backends bound to the director's window.
//
// A frame of ImGui is drawn when the ImGui layer (ImGuiLayer) of the running
// scene runs its render command, after the game has drawn: new frame, every
// callback in the order the ids were first added, render. A callback that
// leaves windows or style stacks open is repaired after its call (with a log
// line) so the frame still ends well.
//
// The backends attach to the window at the first frame; the window's input
// then goes through ImGuiInputRouter (ImGui first, the game unless ImGui
// takes the event). ImGui writes no settings file ("imgui.ini") and no log
// file.
class CCIMGUI {
public:
    using DrawCallback = std::function<void()>;

    static CCIMGUI* getInstance();
    // The instance, or null when none was made.
    static CCIMGUI* peekInstance();
    // Shuts the backends down (when the window still exists) and destroys
    // the ImGui context.
    static void destroyInstance();

    CCIMGUI(const CCIMGUI&) = delete;
    CCIMGUI& operator=(const CCIMGUI&) = delete;

    // --- draw callbacks ------------------------------------------------------------
    // Registers a callback under an id. Adding an id that is registered
    // replaces its callback and keeps its place, so one id draws once per
    // frame. A callback may change the registrations: an id removed during
    // a frame is not called any more, a replaced one is called with its new
    // callback, a new one is first called in the next frame.
    void addImGUI(DrawCallback callback, const std::string& id);
    void removeImGUI(const std::string& id);
    bool hasImGUI(const std::string& id) const;
    size_t getImGUICount() const { return _callbacks.size(); }

    // --- fonts ------------------------------------------------------------------------
    // Adds a TrueType font (a .ttf or a font of a .ttc) read through
    // FileUtils (search paths and the resource layer apply). glyphRanges is
    // ImGui's zero-terminated list of code-point pairs (null: Latin); it and
    // a config's ranges are copied. A missing or broken file, a size that is
    // not positive or a call during a frame is refused with a log line
    // (null). The GPU texture follows at the next frame.
    ImFont* addFontFromFileTTF(const std::string& filename, float sizePixels,
                               const ImFontConfig* config = nullptr, const ImWchar* glyphRanges = nullptr);
    // Builds the atlas now. Should the build fail, the atlas falls back to
    // ImGui's own font (logged) and false is returned.
    bool buildFontAtlas();

    // --- frames ------------------------------------------------------------------------
    // Draws one ImGui frame over the director's window (the ImGui layer's
    // render command). Nothing happens without a GL window or while a frame
    // is being drawn.
    void drawFrame();
    bool isInFrame() const { return _inFrame; }
    // Frames drawn since the instance was made.
    unsigned int getDrawnFrameCount() const { return _drawnFrames; }

    // --- the window ----------------------------------------------------------------------
    // Called before a window closes: when it is the one ImGui uses, the
    // backends are shut down while it still exists.
    void windowWillClose(GLFWwindow* window);
    GLFWwindow* getWindow() const { return _window; }
    ImGuiContext* getContext() const { return _context; }

private:
    struct Entry {
        std::string id;
        std::shared_ptr<DrawCallback> callback;
    };

    CCIMGUI();
    ~CCIMGUI();

    bool bindView(GLViewImpl* view);
    void releaseBackends(bool windowAlive);
    void runCallbacks();
    std::shared_ptr<DrawCallback> findCallback(const std::string& id) const;
    const ImWchar* storeGlyphRanges(const ImWchar* ranges);

    ImGuiContext* _context = nullptr;
    std::vector<Entry> _callbacks;
    // Glyph ranges must outlive the atlas; list nodes never move.
    std::list<std::vector<ImWchar>> _glyphRanges;

    RefPtr<GLViewImpl> _view;
    GLFWwindow* _window = nullptr;
    uint32_t _glGeneration = 0;
    GLFWwindow* _failedWindow = nullptr;
    uint32_t _failedGeneration = 0;
    bool _platformReady = false;
    bool _rendererReady = false;
    bool _deviceReady = false;  // the renderer's GL objects exist
    bool _fontsDirty = false;
    bool _inFrame = false;
    unsigned int _drawnFrames = 0;
};

}  // namespace engine
