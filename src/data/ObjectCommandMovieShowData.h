#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that plays a movie.
class ObjectCommandMovieShowData : public ObjectCommandData {
public:
    // Where it opens: one at the executing object, or one at every object the executing object has locked.
    enum class EnumPosition : int32_t {
        Object = 0,
        LockedObjects = 1,
    };
    // Vertical alignment.
    enum class EnumVertAlign : int32_t {
        Top = 0,
        Center = 1,
        Bottom = 2,
    };
    // Horizontal alignment.
    enum class EnumHorzAlign : int32_t {
        Left = 0,
        Center = 1,
        Right = 2,
    };

    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::MovieShow;

    static engine::RefPtr<ObjectCommandMovieShowData> create(const rapidjson::Value& json);
    static engine::RefPtr<ObjectCommandMovieShowData> create(JSContext* cx, JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // The movie resource; a negative id shows nothing.
    int getMovieId() const { return _movieId; }
    void setMovieId(int movieId) { _movieId = movieId; }
    // Play repeatedly.
    bool getLoop() const { return _loop; }
    void setLoop(bool loop) { _loop = loop; }
    // Playback volume.
    int getVolume() const { return _volume; }
    void setVolume(int volume) { _volume = volume; }
    // Show at the movie's own size.
    bool getDefaultSize() const { return _defaultSize; }
    void setDefaultSize(bool defaultSize) { _defaultSize = defaultSize; }
    // Display width when not at the own size.
    int getWidth() const { return _width; }
    void setWidth(int width) { _width = width; }
    // Display height.
    int getHeight() const { return _height; }
    void setHeight(int height) { _height = height; }
    // Where it plays.
    EnumPosition getPositionType() const { return _positionType; }
    void setPositionType(EnumPosition positionType) { _positionType = positionType; }
    // Place it at a connection point of the object.
    bool getUseConnect() const { return _useConnect; }
    void setUseConnect(bool useConnect) { _useConnect = useConnect; }
    // That connection point.
    int getConnectId() const { return _connectId; }
    void setConnectId(int connectId) { _connectId = connectId; }
    // Vertical alignment.
    EnumVertAlign getVertAlign() const { return _vertAlign; }
    void setVertAlign(EnumVertAlign vertAlign) { _vertAlign = vertAlign; }
    // Horizontal alignment.
    EnumHorzAlign getHorzAlign() const { return _horzAlign; }
    void setHorzAlign(EnumHorzAlign horzAlign) { _horzAlign = horzAlign; }
    // Horizontal offset.
    int getAdjustX() const { return _adjustX; }
    void setAdjustX(int adjustX) { _adjustX = adjustX; }
    // Vertical offset.
    int getAdjustY() const { return _adjustY; }
    void setAdjustY(int adjustY) { _adjustY = adjustY; }
    // Close when the executing object's action changes.
    bool getHideOnObjectActionChange() const { return _hideOnObjectActionChange; }
    void setHideOnObjectActionChange(bool hideOnObjectActionChange) {
        _hideOnObjectActionChange = hideOnObjectActionChange;
    }
    // The executing object stops while the movie plays.
    bool getStopObject() const { return _stopObject; }
    void setStopObject(bool stopObject) { _stopObject = stopObject; }
    // The game stops while the movie plays.
    bool getStopGame() const { return _stopGame; }
    void setStopGame(bool stopGame) { _stopGame = stopGame; }
    // Fill the background with black.
    bool getFillBlack() const { return _fillBlack; }
    void setFillBlack(bool fillBlack) { _fillBlack = fillBlack; }
    // Place it by priorityType instead of at the executing object.
    bool getPriority() const { return _priority; }
    void setPriority(bool priority) { _priority = priority; }
    // With priority: 0 on the top-most layer, 1 above layer 1 of the object's layers, 2 on the menu layer.
    int getPriorityType() const { return _priorityType; }
    void setPriorityType(int priorityType) { _priorityType = priorityType; }

private:
    ObjectCommandMovieShowData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    int _movieId = 0;
    bool _loop = false;
    int _volume = 0;
    bool _defaultSize = false;
    int _width = 0;
    int _height = 0;
    EnumPosition _positionType{};
    bool _useConnect = false;
    int _connectId = 0;
    EnumVertAlign _vertAlign{};
    EnumHorzAlign _horzAlign{};
    int _adjustX = 0;
    int _adjustY = 0;
    bool _hideOnObjectActionChange = false;
    bool _stopObject = false;
    bool _stopGame = false;
    bool _fillBlack = false;
    bool _priority = false;
    int _priorityType = 1;
};

}  // namespace zerv::data
