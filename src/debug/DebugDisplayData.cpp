/*
 * Reads the screen page's current and default values from the project, pairing each stored setting
 * with its initial counterpart. The edit values are left as they are.
 */
#include "debug/DebugDisplayData.h"

#include "app/GameManager.h"
#include "data/GameInformationData.h"
#include "data/ProjectData.h"

namespace zerv {

engine::RefPtr<DebugDisplayData> DebugDisplayData::create(const data::ProjectData* project) {
    engine::RefPtr<DebugDisplayData> data(new DebugDisplayData());
    return data->init(project) ? data : nullptr;
}

DebugDisplayData::~DebugDisplayData() = default;

bool DebugDisplayData::init(const data::ProjectData* project) {
    // Checked before any value is written; create turns the false into null.
    if (!project || !GameManager::hasInstance() || !GameManager::getInstance()->getCurrentScene()) return false;
    const data::GameInformationData* information = project->getGameInformation();
    // The screen setting is a number here, and any value but 0 counts as full screen.
    _current.fullScreen = project->getScreenSettings() != 0;
    _default.fullScreen = project->getInitScreenSettings() != 0;
    _current.magnify = project->getMagnifyWindow();
    _default.magnify = project->getInitMagnifyWindow();
    _current.magnification = project->getWindowMagnification();
    _default.magnification = project->getInitWindowMagnification();
    // Without game information both languages read as not in the list.
    _current.language = information ? information->getMainLanguageId() : -1;
    _default.language = information ? information->getInitMainLanguageId() : -1;
    return true;
}

}  // namespace zerv
