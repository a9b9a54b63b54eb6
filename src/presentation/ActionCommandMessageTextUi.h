#pragma once

#include <string>

#include "data/ObjectCommandMessageShowData.h"
#include "engine/base/RefPtr.h"
#include "presentation/Gui.h"
#include "presentation/MessageWindowNode.h"
#include "presentation/TextGui.h"

namespace zerv {
namespace data {
class PlayVariableData;
}

// The message window of the show-message command: a text, or a variable's
// value, over a window background near its object, near an object that
// object locked on, or at a fixed place on the screen. It closes after its
// duration, when its object changes action, or on an operation key, and
// while open it may stop the objects or the whole game.
class ActionCommandMessageTextUi : public Gui {
public:
    // Null when the text or its font does not exist.
    static engine::RefPtr<ActionCommandMessageTextUi> create(Object* object, Object* lockObject,
                                                            data::ObjectCommandMessageShowData* data);

    void remove() override;
    // Also true for the locked object the window was opened for.
    bool checkRemove(Object* object) const override;
    bool getObjectStop() const override;
    bool getGameStop() const override;
    void update(float dt) override;

    virtual TextGui* getTextGui() const { return _textGui.get(); }
    virtual void setTextGui(TextGui* textGui) { _textGui = textGui; }
    virtual MessageWindowNode* getMessageWindowNode() const { return _messageWindowNode.get(); }
    virtual void setMessageWindowNode(MessageWindowNode* node) { _messageWindowNode = node; }
    virtual data::ObjectCommandMessageShowData* getData() const { return _data.get(); }
    virtual void setData(data::ObjectCommandMessageShowData* data) { _data = data; }

    // The variable a variable display shows; null for none.
    data::PlayVariableData* getPlayVariableData() const;
    // The text of a variable display for value: whole digits cut or padded
    // to the digit count, commas, and two decimals cut (not rounded) from
    // the six-decimal printout.
    static std::string formatValue(double value, const data::ObjectCommandMessageShowData& format);

protected:
    ActionCommandMessageTextUi() = default;
    virtual bool init(Object* object, Object* lockObject, data::ObjectCommandMessageShowData* data);

private:
    // Lays the command's text out in the window.
    void createMessageTextUi();
    // The fitted layout of text in the window box, towards the target that
    // the clipping state asks for.
    void layoutFitted(const std::string& text, int letterSpace, int lineSpace);
    // Where the window goes this frame; false when it must close.
    bool windowPosition(engine::Vec2& position);
    // Whether the window closes this frame.
    bool checkClose(float dt);

    // Time left in 1/300 s.
    float _remainingDuration300 = 0.0f;
    // The target's action when the window opened.
    int _actionId = -1;
    // Skips the close-key check on the next update, so that the press that
    // opened the window does not close it.
    bool _keyCheckSkip = false;
    // Not retained, as the target.
    Object* _lockObject = nullptr;
    engine::RefPtr<TextGui> _textGui;
    engine::RefPtr<MessageWindowNode> _messageWindowNode;
    engine::RefPtr<data::ObjectCommandMessageShowData> _data;
};

}  // namespace zerv
