#pragma once

#include <map>
#include <memory>
#include <string>

#include "animation/spritestudio/SsEffectModel.h"

namespace ss {

class SsbpData;
class SsCellCache;

// The effects of a data set by name. A later effect with a name already
// taken does not replace the first.
class SsEffectCache {
public:
    static std::unique_ptr<SsEffectCache> create(const SsbpData& data, const SsCellCache& cells);

    // Null when no effect has the name.
    const SsEffectModel* getReference(const std::string& name) const;
    int size() const { return static_cast<int>(_models.size()); }

private:
    SsEffectCache() = default;

    std::map<std::string, std::unique_ptr<SsEffectModel>, std::less<>> _models;
};

}  // namespace ss
