/*
 * Holds the settings of one additional display as plain values that are filled once from JSON and
 * can be changed afterwards through setters. Three groups sit side by side: the fixed text, the
 * parameter with its optional maximum, and the placement shared by the whole display. The switches
 * and the values they govern are stored independently, so neither reading nor setting one adjusts
 * another. Code using the record therefore has to look at the switch as well as the value.
 */
#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// One additional display of an object: a text, or a parameter (a variable shown as text or gauge).
class ObjectAdditionalDisplayData : public engine::Ref {
public:
    // Stored as read; the runtime gives the values their meaning.
    enum class EnumParamDisplayType : int32_t {};

    // The way to obtain a record from outside the class, since the default constructor is private.
    // The result is held by a RefPtr, and the JSON value is only read during the call.
    static engine::RefPtr<ObjectAdditionalDisplayData> create(const rapidjson::Value& json);

    // The setting id.
    uint32_t getId() const { return _id; }
    // This id is unsigned while the other ids in the record are signed. Passing -1 here would
    // store 4294967295, so a negative marker cannot be recognised by a test for less than zero.
    void setId(uint32_t id) { _id = id; }
    // A text is shown.
    bool getShowText() const { return _showText; }
    // Switching the text off leaves the text id and colour in place, so switching it on again
    // brings back the same text.
    void setShowText(bool showText) { _showText = showText; }
    // That text.
    int getTextId() const { return _textId; }
    // Does not switch the text on; setShowText has to be called separately.
    void setTextId(int textId) { _textId = textId; }
    // Text colour (low 8 bits of the integer read).
    uint8_t getTextColorR() const { return _textColorR; }
    // The parameter is already 8 bits wide, so a larger integer is reduced at the call: 256
    // arrives as 0 and 511 as 255. Clamp beforehand if saturation is wanted.
    void setTextColorR(uint8_t textColorR) { _textColorR = textColorR; }
    uint8_t getTextColorG() const { return _textColorG; }
    void setTextColorG(uint8_t textColorG) { _textColorG = textColorG; }
    uint8_t getTextColorB() const { return _textColorB; }
    void setTextColorB(uint8_t textColorB) { _textColorB = textColorB; }
    uint8_t getTextColorA() const { return _textColorA; }
    void setTextColorA(uint8_t textColorA) { _textColorA = textColorA; }
    // How the parameter is shown.
    EnumParamDisplayType getParamDisplayType() const { return _paramDisplayType; }
    // Any 32-bit value can be held because the enum has a fixed underlying type and no
    // enumerators; nothing is validated here.
    void setParamDisplayType(EnumParamDisplayType paramDisplayType) { _paramDisplayType = paramDisplayType; }
    // The variable shown.
    int getVariableObjectId() const { return _variableObjectId; }
    // The object id and the variable id together name one variable. Change both when pointing at
    // another object, or the old variable id is combined with the new object.
    void setVariableObjectId(int variableObjectId) { _variableObjectId = variableObjectId; }
    int getVariableId() const { return _variableId; }
    void setVariableId(int variableId) { _variableId = variableId; }
    // The parent object's variable is used.
    bool getUseParentVariable() const { return _useParentVariable; }
    // Leaves the stored object id untouched, so clearing the flag later restores the earlier
    // choice.
    void setUseParentVariable(bool useParentVariable) { _useParentVariable = useParentVariable; }
    // A maximum applies.
    bool getVariableMaxEnabled() const { return _variableMaxEnabled; }
    void setVariableMaxEnabled(bool variableMaxEnabled) { _variableMaxEnabled = variableMaxEnabled; }
    // The variable holding the maximum.
    int getVariableMaxObjectId() const { return _variableMaxObjectId; }
    // Works as a pair with the maximum's variable id, separately from the pair that names the
    // shown variable.
    void setVariableMaxObjectId(int variableMaxObjectId) { _variableMaxObjectId = variableMaxObjectId; }
    int getVariableMaxVariableId() const { return _variableMaxVariableId; }
    void setVariableMaxVariableId(int variableMaxVariableId) {
        _variableMaxVariableId = variableMaxVariableId;
    }
    // The scale follows the maximum.
    bool getVariableMaxAutoScalingEnabled() const { return _variableMaxAutoScalingEnabled; }
    // Independent of setVariableMaxEnabled: setting this flag does not turn the maximum on.
    void setVariableMaxAutoScalingEnabled(bool variableMaxAutoScalingEnabled) {
        _variableMaxAutoScalingEnabled = variableMaxAutoScalingEnabled;
    }
    // The maximum is taken from the parent object.
    bool getVariableMaxUseParent() const { return _variableMaxUseParent; }
    void setVariableMaxUseParent(bool variableMaxUseParent) { _variableMaxUseParent = variableMaxUseParent; }
    // Colour of the parameter text (low 8 bits of the integer read).
    uint8_t getParamTextColorR() const { return _paramTextColorR; }
    // The parameter text has its own colour, so changing the fixed text's colour has no effect on
    // it.
    void setParamTextColorR(uint8_t paramTextColorR) { _paramTextColorR = paramTextColorR; }
    uint8_t getParamTextColorG() const { return _paramTextColorG; }
    void setParamTextColorG(uint8_t paramTextColorG) { _paramTextColorG = paramTextColorG; }
    uint8_t getParamTextColorB() const { return _paramTextColorB; }
    void setParamTextColorB(uint8_t paramTextColorB) { _paramTextColorB = paramTextColorB; }
    uint8_t getParamTextColorA() const { return _paramTextColorA; }
    void setParamTextColorA(uint8_t paramTextColorA) { _paramTextColorA = paramTextColorA; }
    // Font of the parameter text.
    int getParamTextFontId() const { return _paramTextFontId; }
    void setParamTextFontId(int paramTextFontId) { _paramTextFontId = paramTextFontId; }
    // Gauge colour (low 8 bits of the integer read).
    uint8_t getParamGaugeColorR() const { return _paramGaugeColorR; }
    void setParamGaugeColorR(uint8_t paramGaugeColorR) { _paramGaugeColorR = paramGaugeColorR; }
    uint8_t getParamGaugeColorG() const { return _paramGaugeColorG; }
    void setParamGaugeColorG(uint8_t paramGaugeColorG) { _paramGaugeColorG = paramGaugeColorG; }
    uint8_t getParamGaugeColorB() const { return _paramGaugeColorB; }
    void setParamGaugeColorB(uint8_t paramGaugeColorB) { _paramGaugeColorB = paramGaugeColorB; }
    uint8_t getParamGaugeColorA() const { return _paramGaugeColorA; }
    void setParamGaugeColorA(uint8_t paramGaugeColorA) { _paramGaugeColorA = paramGaugeColorA; }
    // Gauge background colour (low 8 bits of the integer read).
    uint8_t getParamGaugeBgColorR() const { return _paramGaugeBgColorR; }
    void setParamGaugeBgColorR(uint8_t paramGaugeBgColorR) { _paramGaugeBgColorR = paramGaugeBgColorR; }
    uint8_t getParamGaugeBgColorG() const { return _paramGaugeBgColorG; }
    void setParamGaugeBgColorG(uint8_t paramGaugeBgColorG) { _paramGaugeBgColorG = paramGaugeBgColorG; }
    uint8_t getParamGaugeBgColorB() const { return _paramGaugeBgColorB; }
    void setParamGaugeBgColorB(uint8_t paramGaugeBgColorB) { _paramGaugeBgColorB = paramGaugeBgColorB; }
    uint8_t getParamGaugeBgColorA() const { return _paramGaugeBgColorA; }
    void setParamGaugeBgColorA(uint8_t paramGaugeBgColorA) { _paramGaugeBgColorA = paramGaugeBgColorA; }
    // Offset.
    double getAdjustX() const { return _adjustX; }
    void setAdjustX(double adjustX) { _adjustX = adjustX; }
    double getAdjustY() const { return _adjustY; }
    void setAdjustY(double adjustY) { _adjustY = adjustY; }
    // Scale.
    double getScaleX() const { return _scaleX; }
    // The two axes are set separately; a uniform scale needs the same value given to both setters.
    void setScaleX(double scaleX) { _scaleX = scaleX; }
    double getScaleY() const { return _scaleY; }
    void setScaleY(double scaleY) { _scaleY = scaleY; }
    // Rotation.
    double getRotation() const { return _rotation; }
    void setRotation(double rotation) { _rotation = rotation; }
    // The display is hidden.
    bool getHide() const { return _hide; }
    void setHide(bool hide) { _hide = hide; }

private:
    // Private so that outside code cannot create a record that skipped init and holds only the
    // zero defaults below.
    ObjectAdditionalDisplayData() = default;
    // Fills the fields by key and returns true on its only path. A check added here that returns
    // false would make create return null, which its callers would then have to handle.
    bool init(const rapidjson::Value& json);

    // The initialisers give the fields defined values between construction and init; without them
    // the plain numbers and flags would start indeterminate.
    uint32_t _id = 0;
    bool _showText = false;
    int _textId = 0;
    uint8_t _textColorR = 0;
    uint8_t _textColorG = 0;
    uint8_t _textColorB = 0;
    // Zero in all four channels is only the starting state before the JSON is read.
    uint8_t _textColorA = 0;
    // Empty braces give the underlying value 0, although no enumerator carries that number.
    EnumParamDisplayType _paramDisplayType{};
    int _variableObjectId = 0;
    int _variableId = 0;
    bool _useParentVariable = false;
    bool _variableMaxEnabled = false;
    int _variableMaxObjectId = 0;
    int _variableMaxVariableId = 0;
    bool _variableMaxAutoScalingEnabled = false;
    bool _variableMaxUseParent = false;
    uint8_t _paramTextColorR = 0;
    uint8_t _paramTextColorG = 0;
    uint8_t _paramTextColorB = 0;
    uint8_t _paramTextColorA = 0;
    int _paramTextFontId = 0;
    uint8_t _paramGaugeColorR = 0;
    uint8_t _paramGaugeColorG = 0;
    uint8_t _paramGaugeColorB = 0;
    uint8_t _paramGaugeColorA = 0;
    uint8_t _paramGaugeBgColorR = 0;
    uint8_t _paramGaugeBgColorG = 0;
    uint8_t _paramGaugeBgColorB = 0;
    uint8_t _paramGaugeBgColorA = 0;
    double _adjustX = 0.0;
    double _adjustY = 0.0;
    // The scale starts at 0.0, so code that builds a record in some other way has to set both axes
    // itself.
    double _scaleX = 0.0;
    double _scaleY = 0.0;
    double _rotation = 0.0;
    bool _hide = false;
};

}  // namespace zerv::data
