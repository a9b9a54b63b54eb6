#pragma once

#include <string>

#include "debug/DebugExecuteLogWindow.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

class Object;

// The settings and debug menu drawn over the game. Made and initialised on
// the first getInstance, released by purge.
//
// So far this is the life cycle, the menu font, the window operations the
// start-up uses (full screen and magnification) and the action log console;
// the menu itself is not drawn yet.
class DebugManager : public engine::Ref {
public:
    static DebugManager* getInstance();
    static bool hasInstance();
    static void purge();

    ~DebugManager() override;
    virtual bool init();

    // The menu font: "fonts/<name>.ttf" ("fonts/ARIALUNI.TTF" until set).
    static void setFontName(const std::string& name);
    static const std::string& getFontName();

    // Full screen, or back to a window of the project's screen size at its
    // magnification. Nothing without a window.
    void setFullScreen(bool fullScreen);
    // The window frame becomes width x height at zoom; the design resolution
    // becomes width x height (show all) and the content scale 1.
    void setWindowMagnify(float zoom, float width, float height);

    // While set, a scene change shows the project's loading scene for 2 s
    // even when nothing is left to load. Off until the menu sets it.
    bool getForceLoadingDisplay() const { return _forceLoadingDisplay; }
    void setForceLoadingDisplay(bool force) { _forceLoadingDisplay = force; }
    // The action log console, where every part of the runtime writes its
    // diagnostic lines.
    DebugExecuteLogWindow* getDebugExecuteLogWindow() const { return _debugExecuteLogWindow.get(); }
    // Closes the object-information windows that show the object (there
    // are none until the debug windows are drawn).
    void removeObjectInfoWindow(Object* object);

private:
    DebugManager() = default;

    bool _forceLoadingDisplay = false;
    engine::RefPtr<DebugExecuteLogWindow> _debugExecuteLogWindow;
};

}  // namespace zerv
