#pragma once

#include <memory>

#include "animation/spritestudio/SsbpRecords.h"

namespace ss {

class SsbpData;

// One behaviour of an effect node, holding its type's values (types 1-17,
// one class each). The effect's emitters are set up from them in list order.
class SsEffectElementBase {
public:
    virtual ~SsEffectElementBase() = default;

    // The behaviour type, 1-17.
    int getType() const { return _type; }

    // The element of a behaviour record; null for a type outside 1-17 (such
    // behaviours are skipped).
    static std::unique_ptr<SsEffectElementBase> create(const SsbpData& data,
                                                       const SsBehaviourRecord& behaviour);

protected:
    explicit SsEffectElementBase(int type) : _type(type) {}

private:
    int _type = 0;
};

}  // namespace ss
