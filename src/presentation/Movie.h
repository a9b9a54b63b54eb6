#pragma once

#include "data/MovieData.h"
#include "data/ObjectCommandMovieShowData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "object/Object.h"
#include "presentation/PrimitiveNode.h"
#include "presentation/VideoSprite.h"

namespace zerv {

// One movie shown by a show-movie command: a video sprite of a project movie
// at its object, at a connection point of it or at a place on the screen,
// optionally over a black plate as large as the scene. It follows its
// object, and knows when it has ended or must close (its object changed
// action). The movie manager attaches it, updates it and removes it.
class Movie : public engine::Ref {
public:
    // Null, with a log line naming the movie for a file that cannot be
    // played, when init fails.
    static engine::RefPtr<Movie> create(Object* object, data::ObjectCommandMovieShowData* showData);
    ~Movie() override;

    // Advances the volume and follows the object.
    virtual void update(float dt);
    // False for an unknown movie, a connection point the object does not
    // show now, or a file that cannot be played. Starts playback and holds
    // the objects and the game when the command asks.
    virtual bool init(Object* object, data::ObjectCommandMovieShowData* showData);

    void play();
    void stop();
    void pause();
    void resume();
    // Played to its end (a looping movie only when it failed or stopped
    // without showing a picture).
    bool isEnd() const;
    bool isPause() const;
    // Its object changed action and the command closes it then.
    bool isClose() const;

    virtual Object* getObject() const { return _object.get(); }
    virtual void setObject(Object* object) { _object = object; }
    virtual VideoSprite* getVideoSprite() const { return _videoSprite.get(); }
    virtual void setVideoSprite(VideoSprite* sprite) { _videoSprite = sprite; }
    virtual data::ObjectCommandMovieShowData* getMovieShowData() const { return _movieShowData.get(); }
    virtual void setMovieShowData(data::ObjectCommandMovieShowData* data) { _movieShowData = data; }
    virtual data::MovieData* getMovieData() const { return _movieData.get(); }
    virtual void setMovieData(data::MovieData* data) { _movieData = data; }
    // Null unless the command fills the scene with black.
    virtual PrimitiveNode* getFillBlackNode() const { return _fillBlackNode.get(); }
    virtual void setFillBlackNode(PrimitiveNode* node) { _fillBlackNode = node; }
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
    Movie() = default;

private:
    // The file as libVLC opens it: an absolute path of a readable, plain
    // (not enciphered) file; "" with a log line otherwise.
    std::string playablePath() const;

    engine::RefPtr<Object> _object;
    engine::RefPtr<VideoSprite> _videoSprite;
    engine::RefPtr<data::ObjectCommandMovieShowData> _movieShowData;
    engine::RefPtr<data::MovieData> _movieData;
    engine::RefPtr<PrimitiveNode> _fillBlackNode;
    int _layerId = 0;
    engine::Vec2 _startObjectPosition;
    engine::Vec2 _startPosition;
    bool _objectBackside = false;
    int _actionId = -1;
};

}  // namespace zerv
