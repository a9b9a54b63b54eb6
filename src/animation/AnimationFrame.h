#pragma once

#include <cstdint>

#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/render/SpriteFrame.h"

namespace zerv {

namespace data {
class FrameData;
class ResourceInfoData;
}  // namespace data

// One frame of one direction: its definition, the image cell it shows and
// when it begins and ends within the direction (1/300 s).
class AnimationFrame : public engine::Ref {
public:
    // The cell is cut when the resource is a project image the project
    // knows; otherwise the frame has no cell and a zero rectangle.
    static engine::RefPtr<AnimationFrame> create(data::FrameData* frameData,
                                                 data::ResourceInfoData* resourceInfo);

    // The size of one cell of a picture cut into the resource's grid
    // (integer divisions); a column or row count below 1 counts as 1.
    static engine::Size calcCellSize(int textureWidth, int textureHeight,
                                     const data::ResourceInfoData* resourceInfo);

    virtual data::FrameData* getFrameData() const { return _frameData.get(); }
    virtual void setFrameData(data::FrameData* frameData);
    // Null when the frame shows no image cell.
    virtual engine::SpriteFrame* getSpriteFrame() const { return _spriteFrame.get(); }
    virtual void setSpriteFrame(engine::SpriteFrame* spriteFrame);
    // The cell's rectangle in the texture; zero without a cell.
    virtual const engine::Rect& getRect() const { return _rect; }
    virtual void setRect(const engine::Rect& rect) { _rect = rect; }
    virtual uint32_t getStartFrameCount() const { return _startFrameCount; }
    virtual void setStartFrameCount(uint32_t count) { _startFrameCount = count; }
    virtual uint32_t getEndFrameCount() const { return _endFrameCount; }
    virtual void setEndFrameCount(uint32_t count) { _endFrameCount = count; }

    ~AnimationFrame() override;

protected:
    AnimationFrame();
    virtual bool init(data::FrameData* frameData, data::ResourceInfoData* resourceInfo);

private:
    engine::RefPtr<data::FrameData> _frameData;
    engine::RefPtr<engine::SpriteFrame> _spriteFrame;
    engine::Rect _rect;
    uint32_t _startFrameCount = 0;
    uint32_t _endFrameCount = 0;
};

}  // namespace zerv
