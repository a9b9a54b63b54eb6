#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The parameters of one filter or screen effect, shared by the object and
// scene effect commands, an object's damage and invincibility settings and a
// scene's filter-effect list. Strengths and transparency are percentages.
//
// The two roads give different values for what they are not told: from the
// project file a missing number reads as 0; from a script object the
// strengths default to 100, imageId to -1, the fill colour to opaque white
// and duration300 to 300.
class FilterEffect : public engine::Ref {
public:
    enum class EnumEffectType : int32_t {
        Noise = 0,
        Mosaic = 1,
        Monochrome = 2,
        Sepia = 3,
        NegaPosiReverse = 4,
        Defocus = 5,
        ChromaticAberration = 6,
        Darkness = 7,
        Image = 8,
        FillColor = 9,
    };
    // How the image of an Image effect is placed, as the editor stores it;
    // the place that shows the effect decides what each value means.
    enum class EnumPlacementType : int32_t {};

    static engine::RefPtr<FilterEffect> create(const rapidjson::Value& json);
    // The object may be null: the record then has the script defaults.
    static engine::RefPtr<FilterEffect> create(JSContext* cx, JS::HandleObject object);

    EnumEffectType getEffectType() const { return _effectType; }
    void setEffectType(EnumEffectType type) { _effectType = type; }
    int getNoise() const { return _noise; }
    void setNoise(int value) { _noise = value; }
    int getMosaic() const { return _mosaic; }
    void setMosaic(int value) { _mosaic = value; }
    int getMonochrome() const { return _monochrome; }
    void setMonochrome(int value) { _monochrome = value; }
    int getSepia() const { return _sepia; }
    void setSepia(int value) { _sepia = value; }
    int getNegaPosiReverse() const { return _negaPosiReverse; }
    void setNegaPosiReverse(int value) { _negaPosiReverse = value; }
    int getDefocus() const { return _defocus; }
    void setDefocus(int value) { _defocus = value; }
    int getChromaticAberration() const { return _chromaticAberration; }
    void setChromaticAberration(int value) { _chromaticAberration = value; }
    int getDarkness() const { return _darkness; }
    void setDarkness(int value) { _darkness = value; }
    // The image resource an Image effect shows.
    int getImageId() const { return _imageId; }
    void setImageId(int id) { _imageId = id; }
    int getImageTransparency() const { return _imageTransparency; }
    void setImageTransparency(int value) { _imageTransparency = value; }
    EnumPlacementType getImagePlacement() const { return _imagePlacement; }
    void setImagePlacement(EnumPlacementType placement) { _imagePlacement = placement; }
    // The colour of a FillColor effect, 0 to 255 each.
    int getFillA() const { return _fillA; }
    void setFillA(int value) { _fillA = value; }
    int getFillR() const { return _fillR; }
    void setFillR(int value) { _fillR = value; }
    int getFillG() const { return _fillG; }
    void setFillG(int value) { _fillG = value; }
    int getFillB() const { return _fillB; }
    void setFillB(int value) { _fillB = value; }
    // Time over which the effect reaches its strength, in 1/300 s.
    int getDuration300() const { return _duration300; }
    void setDuration300(int value) { _duration300 = value; }

private:
    FilterEffect() = default;
    bool init(const rapidjson::Value& json);
    bool init(JSContext* cx, JS::HandleObject object);

    EnumEffectType _effectType = EnumEffectType::Noise;
    int _noise = 0;
    int _mosaic = 0;
    int _monochrome = 0;
    int _sepia = 0;
    int _negaPosiReverse = 0;
    int _defocus = 0;
    int _chromaticAberration = 0;
    int _darkness = 0;
    int _imageId = 0;
    int _imageTransparency = 0;
    EnumPlacementType _imagePlacement{};
    int _fillA = 0;
    int _fillR = 0;
    int _fillG = 0;
    int _fillB = 0;
    int _duration300 = 0;
};

}  // namespace zerv::data
