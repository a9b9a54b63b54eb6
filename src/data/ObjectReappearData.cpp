/*
 * Creates a reappearance record holding defaults, for setters to fill.
 */
#include "data/ObjectReappearData.h"

namespace zerv::data {

engine::RefPtr<ObjectReappearData> ObjectReappearData::create() {
    return engine::RefPtr<ObjectReappearData>(new ObjectReappearData());
}

}  // namespace zerv::data
