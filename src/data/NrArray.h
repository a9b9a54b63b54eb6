#pragma once

#include <vector>

#include "engine/base/Clonable.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

// A list of engine objects that does not retain them: they stay alive
// through their other owners (the scene layers keep the objects listed in
// it). Callers read and change `elements` directly.
class NrArray : public engine::Ref, public engine::Clonable {
public:
    // An empty array with room for 7 elements.
    static engine::RefPtr<NrArray> create();

    // A new array holding copies of the elements that are Clonable, in
    // order; the others are left out. Nothing else owns those copies, so
    // the new array keeps them alive for as long as it lives.
    engine::RefPtr<NrArray> clone() const;
    engine::RefPtr<engine::Ref> cloneRef() const override { return clone(); }

    std::vector<engine::Ref*> elements;

protected:
    NrArray() = default;

private:
    std::vector<engine::RefPtr<engine::Ref>> _ownedClones;
};

// The runtime's name for NrArray::create.
inline engine::RefPtr<NrArray> createNrArray() {
    return NrArray::create();
}

}  // namespace zerv
