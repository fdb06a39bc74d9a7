/*
 * Builds, combines, applies and inverts affine transforms stored by column, where the element at a
 * row and column is m[column * 4 + row]. TRS produces a matrix, the product chains parent and
 * child, and the two multiply methods carry points or directions through the result. The inverse
 * relies on the bottom row being 0, 0, 0, 1.
 */
#include "platform/engine/Math.h"

namespace platform::engine {

Matrix4 Matrix4::TRS(Vector3 t, Vector3 e, Vector3 s) {
    constexpr float kDeg = 3.14159265358979323846f / 180.0f;
    float cx = std::cos(e.x * kDeg), sx = std::sin(e.x * kDeg);
    float cy = std::cos(e.y * kDeg), sy = std::sin(e.y * kDeg);
    float cz = std::cos(e.z * kDeg), sz = std::sin(e.z * kDeg);
    // R = Ry * Rx * Rz (Z first, then X, then Y).
    float r00 = cy * cz + sy * sx * sz, r01 = -cy * sz + sy * sx * cz, r02 = sy * cx;
    float r10 = cx * sz, r11 = cx * cz, r12 = -sx;
    float r20 = -sy * cz + cy * sx * sz, r21 = sy * sz + cy * sx * cz, r22 = cy * cx;
    Matrix4 out;
    // Scale multiplies whole columns of the rotation, which makes it act before the rotation does.
    out.m[0] = r00 * s.x;
    out.m[1] = r10 * s.x;
    out.m[2] = r20 * s.x;
    out.m[3] = 0;
    out.m[4] = r01 * s.y;
    out.m[5] = r11 * s.y;
    out.m[6] = r21 * s.y;
    out.m[7] = 0;
    out.m[8] = r02 * s.z;
    out.m[9] = r12 * s.z;
    out.m[10] = r22 * s.z;
    out.m[11] = 0;
    out.m[12] = t.x;
    out.m[13] = t.y;
    out.m[14] = t.z;
    out.m[15] = 1;
    return out;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float v = 0;
            for (int k = 0; k < 4; ++k) v += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = v;
        }
    return r;
}

Vector3 Matrix4::MultiplyPoint(Vector3 p) const {
    // The last column is added here, so a point moves with the translation; MultiplyVector leaves
    // it out.
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vector3 Matrix4::MultiplyVector(Vector3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

bool Matrix4::TryInverse(Matrix4& out) const {
    // Affine inverse: invert the 3x3 part, then the translation.
    float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    // Also refuses nearly flat matrices: a uniform scale of 0.00001 gives a determinant near
    // 1e-15.
    if (std::fabs(det) < 1e-12f) return false;
    float inv = 1.0f / det;
    Matrix4 r;
    r.m[0] = A * inv;
    r.m[4] = -(b * i - c * h) * inv;
    r.m[8] = (b * f - c * e) * inv;
    r.m[1] = B * inv;
    r.m[5] = (a * i - c * g) * inv;
    r.m[9] = -(a * f - c * d) * inv;
    r.m[2] = C * inv;
    r.m[6] = -(a * h - b * g) * inv;
    r.m[10] = (a * e - b * d) * inv;
    Vector3 t{m[12], m[13], m[14]};
    Vector3 it = r.MultiplyVector(t);
    // Undoes the translation in the inverted axes: scale 2 with translation 6 becomes scale 0.5
    // with translation -3.
    r.m[12] = -it.x;
    r.m[13] = -it.y;
    r.m[14] = -it.z;
    // Written last from a local, so `out` may be the matrix being inverted.
    out = r;
    return true;
}

}  // namespace platform::engine
