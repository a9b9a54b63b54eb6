/*
 * Builds empty lists and deep copies. A copy records each cloned element twice, as a bare pointer
 * in elements and as a counted reference in _ownedClones.
 */
#include "data/NrArray.h"

#include <algorithm>

namespace zerv {

engine::RefPtr<NrArray> NrArray::create() {
    engine::RefPtr<NrArray> array(new NrArray());
    array->elements.reserve(7);
    return array;
}

engine::RefPtr<NrArray> NrArray::clone() const {
    engine::RefPtr<NrArray> copy(new NrArray());
    copy->elements.reserve(std::max<size_t>(1, elements.size()));
    for (engine::Ref* element : elements) {
        // A null entry casts to null and is skipped too, so positions in the copy can differ from
        // the source.
        const auto* clonable = dynamic_cast<const engine::Clonable*>(element);
        if (!clonable) continue;
        engine::RefPtr<engine::Ref> elementCopy = clonable->cloneRef();
        if (!elementCopy) continue;
        // The bare pointer is taken before the move below empties elementCopy.
        copy->elements.push_back(elementCopy.get());
        copy->_ownedClones.push_back(std::move(elementCopy));
    }
    return copy;
}

}  // namespace zerv
