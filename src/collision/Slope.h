#pragma once

#include <vector>

#include "data/OthersSlopeData.h"
#include "data/SceneData.h"
#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/core/Node.h"

namespace zerv {

// A straight floor segment placed on a scene layer, one- or two-sided,
// linked to the slopes that continue it at either end.
//
// Not built yet: a slope keeps its record, its layer id and its two ends;
// it has no further geometry and no body, and checkConnect links nothing.
class Slope : public engine::Node {
public:
    using SlopeList = std::vector<engine::RefPtr<Slope>>;

    // The slope of a slope part on layer layerId; null without a record.
    static engine::RefPtr<Slope> create(data::OthersSlopeData* slopeData, int layerId,
                                        data::SceneData* sceneData);

    // Links the slope with the slopes of the list that continue it.
    virtual void checkConnect(const SlopeList& slopes);
    data::OthersSlopeData* getSlopeData() const { return _slopeData.get(); }
    int getLayerId() const { return _layerId; }
    // The ends in scene coordinates, the left one first (the start's x is
    // never greater than the end's).
    const engine::Vec2& getStartPoint() const { return _startPoint; }
    const engine::Vec2& getEndPoint() const { return _endPoint; }
    // The rectangle the slope covers in layer space (y up). Not built yet:
    // the rectangle spanned by the two ends.
    virtual engine::Rect convertToLayerSpaceRect() const;

protected:
    Slope() = default;
    virtual bool init(data::OthersSlopeData* slopeData, int layerId, data::SceneData* sceneData);

private:
    engine::RefPtr<data::OthersSlopeData> _slopeData;
    int _layerId = -1;
    engine::Vec2 _startPoint;
    engine::Vec2 _endPoint;
    engine::Rect _layerSpaceRect;
};

}  // namespace zerv
