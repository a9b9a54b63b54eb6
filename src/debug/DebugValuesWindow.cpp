/*
 * Stores the switch and variable copies that derived windows fill, draw and write back, with index
 * checks in the accessors.
 */
#include "debug/DebugValuesWindow.h"

namespace zerv {

// Earlier values are dropped: make_unique sets the new arrays to false and 0.0, so the values must
// be read in again afterwards.
void DebugValuesWindow::sizeValues(std::size_t switchCount, std::size_t variableCount) {
    _switchCount = switchCount;
    _variableCount = variableCount;
    _switchValues = std::make_unique<bool[]>(_switchCount);
    _variableValues = std::make_unique<double[]>(_variableCount);
}

// An index past the end reads as false; the count is tested first, so the array is not touched.
bool DebugValuesWindow::getSwitchValue(std::size_t index) const {
    return index < _switchCount && _switchValues[index];
}

void DebugValuesWindow::setSwitchValue(std::size_t index, bool value) {
    if (index < _switchCount) _switchValues[index] = value;
}

double DebugValuesWindow::getVariableValue(std::size_t index) const {
    return index < _variableCount ? _variableValues[index] : 0.0;
}

void DebugValuesWindow::setVariableValue(std::size_t index, double value) {
    if (index < _variableCount) _variableValues[index] = value;
}

}  // namespace zerv
