#pragma once

#include "data/ObjectCommandScrollMessageShowData.h"
#include "engine/base/RefPtr.h"
#include "presentation/Gui.h"
#include "presentation/MessageWindowNode.h"
#include "presentation/TextGui.h"

namespace zerv {

// The message of the show-scroll-message command: a text that moves up or
// down through its window a fixed number of pixels a frame (twice as fast
// while an operation key is held) and closes once it has passed through.
// Unlike the message window it has no duration and no close key, keeps the
// fractions of its position, is always centred vertically and, with
// priority type 1, always looks for layer 1 among the scene layers.
class ActionCommandScrollMessageTextUi : public Gui {
public:
    // Null when the text or its font does not exist.
    static engine::RefPtr<ActionCommandScrollMessageTextUi> create(Object* object, Object* lockObject,
                                                                  data::ObjectCommandScrollMessageShowData* data);

    void remove() override;
    bool checkRemove(Object* object) const override;
    bool getObjectStop() const override;
    bool getGameStop() const override;
    // The step is not used: the text moves by frames.
    void update(float dt) override;

    virtual TextGui* getTextGui() const { return _textGui.get(); }
    virtual void setTextGui(TextGui* textGui) { _textGui = textGui; }
    virtual MessageWindowNode* getMessageWindowNode() const { return _messageWindowNode.get(); }
    virtual void setMessageWindowNode(MessageWindowNode* node) { _messageWindowNode = node; }
    virtual data::ObjectCommandScrollMessageShowData* getData() const { return _data.get(); }
    virtual void setData(data::ObjectCommandScrollMessageShowData* data) { _data = data; }

    float getScrollOffset() const { return _scrollOffset; }
    float getScrollEnd() const { return _scrollEnd; }

protected:
    ActionCommandScrollMessageTextUi() = default;
    virtual bool init(Object* object, Object* lockObject, data::ObjectCommandScrollMessageShowData* data);

private:
    // The window box.
    engine::Size windowSize() const;
    // Where the message goes this frame; false when it must close.
    bool messagePosition(engine::Vec2& position);
    // 2 while the armed speed-up key is held, else 1.
    float speedFactor();

    int _actionId = -1;
    // Not retained, as the target.
    Object* _lockObject = nullptr;
    float _scrollOffset = 0.0f;
    float _scrollEnd = 0.0f;
    // False while a key held since the message opened waits to be released.
    bool _speedUpArmed = true;
    engine::RefPtr<TextGui> _textGui;
    engine::RefPtr<MessageWindowNode> _messageWindowNode;
    engine::RefPtr<data::ObjectCommandScrollMessageShowData> _data;
};

}  // namespace zerv
