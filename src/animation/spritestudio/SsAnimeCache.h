#pragma once

#include <map>
#include <memory>
#include <string>

#include "animation/spritestudio/SsAnimeRef.h"

namespace ss {

class SsbpData;

// The animations of a data set by key: pack name, "/", animation name. A
// later animation with a key already taken does not replace the first.
class SsAnimeCache {
public:
    static std::unique_ptr<SsAnimeCache> create(const SsbpData& data);

    // Null when the key is not there.
    const SsAnimeRef* getReference(const std::string& key) const;
    const std::map<std::string, SsAnimeRef>& getReferences() const { return _refs; }
    int size() const { return static_cast<int>(_refs.size()); }

private:
    SsAnimeCache() = default;

    std::map<std::string, SsAnimeRef> _refs;
};

}  // namespace ss
