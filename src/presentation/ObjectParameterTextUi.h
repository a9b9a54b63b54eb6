#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "presentation/ObjectParameterUi.h"
#include "presentation/TextGui.h"

namespace zerv {

// A text that follows its object: a project text (a name over the head),
// or the value of a variable that is laid out again whenever it changes.
// Scaled with the object and the entry's scale, placed at the object's
// position plus the scaled offset. A project text is shown up to the
// length a window shows (told once naming it), and of its box, fitted to
// the text, only what the screen shows is laid out.
class ObjectParameterTextUi : public ObjectParameterUi {
public:
    // Null when the text or the font does not exist.
    static engine::RefPtr<ObjectParameterTextUi> create(Object* object, data::ObjectAdditionalDisplayData* data);

    void remove() override;
    void update(float dt) override;

    virtual TextGui* getTextGui() const { return _textGui.get(); }
    virtual void setTextGui(TextGui* textGui) { _textGui = textGui; }

    // A whole value with no decimals, any other with two cut (not rounded)
    // from the six-decimal printout; not a number gives the empty text.
    static std::string formatValue(double value);

protected:
    ObjectParameterTextUi() = default;
    virtual bool init(Object* object, data::ObjectAdditionalDisplayData* data);

private:
    void applyTransform();

    engine::RefPtr<TextGui> _textGui;
};

}  // namespace zerv
