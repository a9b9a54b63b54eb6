#pragma once

#include "engine/base/RefPtr.h"

namespace zerv::data {
class ProjectData;
}

// The central manager of the running game. For now it holds the project
// definition and offers text translation; the project load, the play state,
// the canvas and the frame update join it with the application shell.
class GameManager {
public:
    // The one manager, made on the first call; never null.
    static GameManager* getInstance();
    // Destroys the manager (and releases what it holds); the next
    // getInstance makes a new one.
    static void purge();

    // The project definition of the last successful load; null before one
    // and after the project has been stopped.
    zerv::data::ProjectData* getProjectData() const;
    void setProjectData(engine::RefPtr<zerv::data::ProjectData> projectData);

    // The translation of `text` into the user-interface language under
    // `context`, or the text itself when there is none. No translation
    // tables are loaded yet, so this is always the text itself; callers pass
    // texts that live for the whole run (literals).
    static const char* tr(const char* text, const char* context);

private:
    GameManager();
    ~GameManager();
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    engine::RefPtr<zerv::data::ProjectData> _projectData;
};
