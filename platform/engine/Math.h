/*
 * Small float value types for positions, colours and transforms, passed around by copy. The vector
 * and colour operations are defined here, mostly usable in constant expressions, while the heavier
 * matrix work is only declared. Vectors feed a matrix as translation, angles and scale, and come
 * back transformed.
 */
#pragma once
#include <cmath>
#include <cstdint>

namespace platform::engine {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // Compares components exactly, with no tolerance, so results of rounded arithmetic may differ
    // where they look equal.
    constexpr bool operator==(const Vector2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    // Leaving out z gives 0, which suits flat positions but flattens the z axis when the vector is
    // used as a scale.
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vector3&) const = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
};

struct Color {
    // A default colour is opaque white, not transparent; use Clear() for zero alpha.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // From 0xRRGGBB.
    static constexpr Color FromRgb(std::uint32_t rgb, float a = 1) {
        // 0xFF8000 gives red 1, green 128 / 255 (about 0.502) and blue 0. Bits above the lowest 24
        // are ignored, so alpha comes only from the argument.
        return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
    }
};

// A column-major 4x4 affine matrix, enough for 2D scenes with depth and mirrored figures.
struct Matrix4 {
    // Starts as identity. Each group of four is a column, which puts the translation in m[12] to
    // m[14].
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Matrix4 Identity() { return {}; }
    // Translation * RotationZXY (degrees) * Scale, the order a transform applies.
    static Matrix4 TRS(Vector3 t, Vector3 eulerDegrees, Vector3 s);
    // In a * b, b acts on a point first, then a.
    Matrix4 operator*(const Matrix4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    // False when the matrix cannot be inverted (a scale of 0 on some axis): `out` is untouched.
    bool TryInverse(Matrix4& out) const;
};

}  // namespace platform::engine
