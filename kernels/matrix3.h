// 3×3 matrices on a number type T: applied to a vector, and inverted.
#pragma once

namespace kernels {

// The vector may be of another type than the matrix where their products are defined, such as
// the engine's vectors of doubles, which take each entry lane by lane; forced inline so that such
// a vector never crosses a real call.
template <typename M, typename T = M>
[[gnu::always_inline]] inline void Apply3x3(const M (&m)[3][3], const T in[3], T out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
}

template <typename T>
struct Matrix3 {
  T m[3][3];
};

// The inverse by cofactors over the determinant.
template <typename T>
constexpr Matrix3<T> Inverse3x3(const T (&a)[3][3]) {
  const T c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  const T c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
  const T c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  const T det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
  Matrix3<T> r{};
  r.m[0][0] = c00 / det;
  r.m[1][0] = c01 / det;
  r.m[2][0] = c02 / det;
  r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
  r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
  r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
  r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
  r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
  r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
  return r;
}

}  // namespace kernels
