#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

namespace data {
class ProjectData;
}

// The values of the Game screen page: the stored settings (current), the
// project's initial ones (default) and the ones on the page (edit), each
// with full screen, window magnify, magnification (2 to 4) and language (a
// position in the project's language list, -1 when not in it).
class DebugDisplayData : public engine::Ref {
public:
    struct Values {
        bool fullScreen = false;
        bool magnify = false;
        int magnification = 2;
        int language = 0;
    };

    // Null when no scene runs or there is no project. The edit values are
    // filled when the page opens.
    static engine::RefPtr<DebugDisplayData> create(const data::ProjectData* project);
    ~DebugDisplayData() override;
    virtual bool init(const data::ProjectData* project);

    const Values& getCurrent() const { return _current; }
    void setCurrent(const Values& values) { _current = values; }
    const Values& getDefault() const { return _default; }
    void setDefault(const Values& values) { _default = values; }
    const Values& getEdit() const { return _edit; }
    void setEdit(const Values& values) { _edit = values; }

protected:
    DebugDisplayData() = default;

private:
    Values _current;
    Values _default;
    Values _edit;
};

}  // namespace zerv
