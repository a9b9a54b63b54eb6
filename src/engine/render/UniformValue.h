#pragma once

#include <array>
#include <cstdint>

#include "engine/base/Color.h"
#include "engine/base/Mat4.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/base/Vec3.h"
#include "engine/render/GL.h"
#include "engine/render/Texture2D.h"

namespace engine {

// One uniform value kept on the CPU until it is uploaded to a program.
class UniformValue {
public:
    enum class Type { Int, Float, Vec2, Vec3, Vec4, Mat4, Texture };

    static UniformValue fromInt(int v);
    static UniformValue fromFloat(float v);
    static UniformValue fromVec2(const Vec2& v);
    static UniformValue fromVec3(const Vec3& v);
    static UniformValue fromVec4(float x, float y, float z, float w);
    static UniformValue fromMat4(const Mat4& m);
    // A sampler bound to the given texture unit.
    static UniformValue fromTexture(Texture2D* texture, int unit);

    Type getType() const { return _type; }
    Texture2D* getTexture() const { return _texture.get(); }
    int getTextureUnit() const { return _int; }
    float getFloat(size_t i = 0) const { return _floats[i]; }
    int getInt() const { return _int; }

    // Uploads to the program in use (textures: the sampler's unit only; the
    // caller binds the texture).
    void upload(GLint location) const;

    bool operator==(const UniformValue& o) const;
    // Mixes the value into a running hash (FNV-1a).
    uint64_t hash(uint64_t seed) const;

private:
    Type _type = Type::Int;
    int _int = 0;
    std::array<float, 16> _floats{};
    RefPtr<Texture2D> _texture;
};

}  // namespace engine
