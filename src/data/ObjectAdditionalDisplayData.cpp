/*
 * Turns one JSON object into an additional display record. The create function allocates an empty
 * record and lets init fill it in a single pass, each member read under its own key with a number
 * kind that tells the reader what sort of value to expect. No combination of members is checked
 * here, so a record can, for example, hold a text id while its text is switched off.
 */
#include <string>

#include "data/ObjectAdditionalDisplayData.h"

#include "data/JsonReader.h"
#include "data/NumberKind.h"

namespace zerv::data {

engine::RefPtr<ObjectAdditionalDisplayData> ObjectAdditionalDisplayData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectAdditionalDisplayData> record(new ObjectAdditionalDisplayData());
    // The null branch follows the pattern of the other records; init has no failing path here, so
    // a record comes back whenever reading completes.
    return record->init(json) ? record : nullptr;
}

bool ObjectAdditionalDisplayData::init(const rapidjson::Value& json) {
    JsonReader in(json, "additional display");
    _id = in.getUint(NumberKind::Id, "id");
    // The id has to be read before this call, which passes it to the reader ahead of the remaining
    // members.
    in.setRecordId(_id);
    _showText = in.getBool("showText");
    _textId = in.getInt(NumberKind::Id, "textId");
    // The cast keeps the value modulo 256, so 255 stays 255, 300 would become 44 and -1 would
    // become 255.
    _textColorR = static_cast<uint8_t>(in.getInt(NumberKind::Bits, "textColorR"));
    _textColorG = static_cast<uint8_t>(in.getInt(NumberKind::Bits, "textColorG"));
    _textColorB = static_cast<uint8_t>(in.getInt(NumberKind::Bits, "textColorB"));
    _textColorA = static_cast<uint8_t>(in.getInt(NumberKind::Bits, "textColorA"));
    // The enum has no named values, so an integer outside the expected choices is carried through
    // unchanged rather than rejected.
    _paramDisplayType = static_cast<EnumParamDisplayType>(in.getInt(NumberKind::Selector, "paramDisplayType"));
    _variableObjectId = in.getInt(NumberKind::Id, "variableObjectId");
    _variableId = in.getInt(NumberKind::Id, "variableId");
    _useParentVariable = in.getBool("useParentVariable");
    _variableMaxEnabled = in.getBool("variableMaxEnabled");
    _variableMaxObjectId = in.getInt(NumberKind::Id, "variableMaxObjectId");
    _variableMaxVariableId = in.getInt(NumberKind::Id, "variableMaxVariableId");
    _variableMaxAutoScalingEnabled = in.getBool("variableMaxAutoScalingEnabled");
    _variableMaxUseParent = in.getBool("variableMaxUseParent");
    _paramTextColorR = static_cast<uint8_t>(in.getInt(NumberKind::Bits, "paramTextColorR"));
    _paramTextColorG = static_cast<uint8_t>(in.getInt(NumberKind::Bits, "paramTextColorG"));
    _paramTextColorB = static_cast<uint8_t>(in.getInt(NumberKind::Bits, "paramTextColorB"));
    _paramTextColorA = static_cast<uint8_t>(in.getInt(NumberKind::Bits, "paramTextColorA"));
    _paramTextFontId = in.getInt(NumberKind::Id, "paramTextFontId");
    _paramGaugeColorR = static_cast<uint8_t>(in.getInt(NumberKind::Bits, "paramGaugeColorR"));
    _paramGaugeColorG = static_cast<uint8_t>(in.getInt(NumberKind::Bits, "paramGaugeColorG"));
    _paramGaugeColorB = static_cast<uint8_t>(in.getInt(NumberKind::Bits, "paramGaugeColorB"));
    _paramGaugeColorA = static_cast<uint8_t>(in.getInt(NumberKind::Bits, "paramGaugeColorA"));
    _paramGaugeBgColorR = static_cast<uint8_t>(in.getInt(NumberKind::Bits, "paramGaugeBgColorR"));
    _paramGaugeBgColorG = static_cast<uint8_t>(in.getInt(NumberKind::Bits, "paramGaugeBgColorG"));
    _paramGaugeBgColorB = static_cast<uint8_t>(in.getInt(NumberKind::Bits, "paramGaugeBgColorB"));
    _paramGaugeBgColorA = static_cast<uint8_t>(in.getInt(NumberKind::Bits, "paramGaugeBgColorA"));
    _adjustX = in.getDouble(NumberKind::Coordinate, "adjustX");
    _adjustY = in.getDouble(NumberKind::Coordinate, "adjustY");
    // Both scales pass 0.0 explicitly, which is also the value the fields start with, not a
    // neutral 1.0.
    _scaleX = in.getDouble(NumberKind::Scaling, "scaleX", 0.0);
    _scaleY = in.getDouble(NumberKind::Scaling, "scaleY", 0.0);
    _rotation = in.getDouble(NumberKind::Angle, "rotation");
    _hide = in.getBool("hide");
    return true;
}

}  // namespace zerv::data
