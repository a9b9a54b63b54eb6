#pragma once

#include "data/EventTimer.h"
#include "data/ImageData.h"
#include "data/ObjectCommandImageShowData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/render/Sprite.h"
#include "object/Object.h"

namespace zerv {

// One picture shown by a show-image command: a sprite of a project image at
// its object, at a connection point of it or at a place on the screen. It
// follows its object, takes its layer's fade, lasts a time or without limit,
// and knows when it must close (OK pressed, its object changed action). The
// image manager attaches it, updates it and removes it.
class Image : public engine::Ref {
public:
    // OK is operation key 26.
    static constexpr int OK_OPERATION_KEY = 26;

    // Null, with a log line for a file that does not load, when init fails.
    static engine::RefPtr<Image> create(Object* object, data::ObjectCommandImageShowData* showData);
    ~Image() override;

    // Advances the timer, follows the object and takes its layer's alpha.
    virtual void update(float dt);
    // False for an unknown image, a connection point the object does not
    // show now, or a picture that does not load. Holds the objects and the
    // game when the command asks.
    virtual bool init(Object* object, data::ObjectCommandImageShowData* showData);

    // The display time has run out (never without a timer).
    bool isStop() const;
    // OK closes it (the first test after it opened skips the key) or its
    // object changed action.
    bool isClose();
    bool isCloseByOk();
    bool isCloseByChangeAction() const;

    virtual Object* getObject() const { return _object.get(); }
    virtual void setObject(Object* object) { _object = object; }
    virtual data::ObjectCommandImageShowData* getImageShowData() const { return _imageShowData.get(); }
    virtual void setImageShowData(data::ObjectCommandImageShowData* data) { _imageShowData = data; }
    virtual data::ImageData* getImageData() const { return _imageData.get(); }
    virtual void setImageData(data::ImageData* data) { _imageData = data; }
    virtual engine::Sprite* getSprite() const { return _sprite.get(); }
    virtual void setSprite(engine::Sprite* sprite) { _sprite = sprite; }
    // Null when the picture lasts without limit.
    virtual EventTimer* getEventTimer() const { return _eventTimer.get(); }
    virtual void setEventTimer(EventTimer* timer) { _eventTimer = timer; }
    // 0 the scene background, 99999 the menu layer 99999, else a scene layer.
    virtual int getLayerId() const { return _layerId; }
    virtual void setLayerId(int layerId) { _layerId = layerId; }
    virtual const engine::Vec2& getStartObjectPosition() const { return _startObjectPosition; }
    virtual void setStartObjectPosition(const engine::Vec2& position) { _startObjectPosition = position; }
    virtual const engine::Vec2& getStartPosition() const { return _startPosition; }
    virtual void setStartPosition(const engine::Vec2& position) { _startPosition = position; }
    virtual bool getObjectBackside() const { return _objectBackside; }
    virtual void setObjectBackside(bool backside) { _objectBackside = backside; }

protected:
    Image() = default;

private:
    engine::RefPtr<Object> _object;
    engine::RefPtr<data::ObjectCommandImageShowData> _imageShowData;
    engine::RefPtr<data::ImageData> _imageData;
    engine::RefPtr<engine::Sprite> _sprite;
    engine::RefPtr<EventTimer> _eventTimer;
    int _layerId = 0;
    engine::Vec2 _startObjectPosition;
    engine::Vec2 _startPosition;
    bool _objectBackside = false;
    bool _okSkip = false;
    int _actionId = -1;
};

}  // namespace zerv
