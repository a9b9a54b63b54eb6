#include <string>

#include "data/ObjectAdditionalDisplayData.h"

#include "data/JsonReader.h"
#include "data/MemberRange.h"

namespace zerv::data {

engine::RefPtr<ObjectAdditionalDisplayData> ObjectAdditionalDisplayData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectAdditionalDisplayData> record(new ObjectAdditionalDisplayData());
    return record->init(json) ? record : nullptr;
}

bool ObjectAdditionalDisplayData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    _id = in.getUint("id");
    const std::string record = "additional display " + std::to_string(_id);
    _showText = in.getBool("showText");
    _textId = in.getInt("textId");
    _textColorR = static_cast<uint8_t>(in.getInt("textColorR"));
    _textColorG = static_cast<uint8_t>(in.getInt("textColorG"));
    _textColorB = static_cast<uint8_t>(in.getInt("textColorB"));
    _textColorA = static_cast<uint8_t>(in.getInt("textColorA"));
    _paramDisplayType = static_cast<EnumParamDisplayType>(in.getInt("paramDisplayType"));
    _variableObjectId = in.getInt("variableObjectId");
    _variableId = in.getInt("variableId");
    _useParentVariable = in.getBool("useParentVariable");
    _variableMaxEnabled = in.getBool("variableMaxEnabled");
    _variableMaxObjectId = in.getInt("variableMaxObjectId");
    _variableMaxVariableId = in.getInt("variableMaxVariableId");
    _variableMaxAutoScalingEnabled = in.getBool("variableMaxAutoScalingEnabled");
    _variableMaxUseParent = in.getBool("variableMaxUseParent");
    _paramTextColorR = static_cast<uint8_t>(in.getInt("paramTextColorR"));
    _paramTextColorG = static_cast<uint8_t>(in.getInt("paramTextColorG"));
    _paramTextColorB = static_cast<uint8_t>(in.getInt("paramTextColorB"));
    _paramTextColorA = static_cast<uint8_t>(in.getInt("paramTextColorA"));
    _paramTextFontId = in.getInt("paramTextFontId");
    _paramGaugeColorR = static_cast<uint8_t>(in.getInt("paramGaugeColorR"));
    _paramGaugeColorG = static_cast<uint8_t>(in.getInt("paramGaugeColorG"));
    _paramGaugeColorB = static_cast<uint8_t>(in.getInt("paramGaugeColorB"));
    _paramGaugeColorA = static_cast<uint8_t>(in.getInt("paramGaugeColorA"));
    _paramGaugeBgColorR = static_cast<uint8_t>(in.getInt("paramGaugeBgColorR"));
    _paramGaugeBgColorG = static_cast<uint8_t>(in.getInt("paramGaugeBgColorG"));
    _paramGaugeBgColorB = static_cast<uint8_t>(in.getInt("paramGaugeBgColorB"));
    _paramGaugeBgColorA = static_cast<uint8_t>(in.getInt("paramGaugeBgColorA"));
    _adjustX = in.getDouble("adjustX");
    _adjustY = in.getDouble("adjustY");
    _scaleX = readDoubleWithin(in, record, "scaleX", -PERCENT_LIMIT, PERCENT_LIMIT, 0.0);
    _scaleY = readDoubleWithin(in, record, "scaleY", -PERCENT_LIMIT, PERCENT_LIMIT, 0.0);
    _rotation = in.getDouble("rotation");
    _hide = in.getBool("hide");
    return true;
}

}  // namespace zerv::data
