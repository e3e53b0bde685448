// Numeric helpers shared by every computation of the colour engine.
#pragma once

// Resamples the curve (x[k], y[k]), k < n, onto m ascending targets by straight lines; a
// target outside [x[0], x[n-1]] gets 0. Writes m doubles to out and returns m.
int ResampleLinear(const double* x, const double* y, int n, const double* targets, double* out,
                   int m);

// Finds target in the monotonic table of n values by bisection and writes the parallel value
// interpolated linearly at that point to *out (extrapolated from the end interval outside the
// table's range); 0 when the bracketing table values are equal.
void LookupInterpolate(const double* table, const double* values, int n, double target,
                       double* out);

enum IntegrationRule {
  kIntegrateSum = 0,  // plain sum of the products, no spacing factor
  kIntegrateTrapezoid = 1,
  kIntegrateSimpson = 2,
  kIntegrateSimpson38 = 3,
};

// Integral over x of a(x)·b(x) over n samples. Any rule code other than 1..3 gives the plain sum.
double IntegrateProduct(const double* x, const double* a, const double* b, int n, int rule);

// The three rules assume equal spacing and take it from the end points.
double TrapezoidRule(const double* x, const double* y, int n);
double SimpsonRule(const double* x, const double* y, int n);
double Simpson38Rule(const double* x, const double* y, int n);

// First occurrence of the smallest / largest value. *value starts at values[0]; *index is
// written only when a later element wins, so the caller presets it.
void FindMinIndex(const double* values, int n, int* index, double* value);
void FindMaxIndex(const double* values, int n, int* index, double* value);

// Stores each value as a float, limited to ±FLT_MAX; NaN passes through.
void DoublesToFloatsClamped(const double* src, float* dst, int n);
void FloatsToDoubles(const float* src, double* dst, int n);

// The integrals of a(x)·b[j](x), j < k, by the Simpson 3/8 rule in one pass over the samples:
// each results[j] has exactly the digits of IntegrateProduct(x, a, b[j], n, kIntegrateSimpson38).
// The engine evaluates several weightings of one spectrum at a time; interleaving them lets
// the independent sums run side by side. k is at most kMaxIntegrands.
inline constexpr int kMaxIntegrands = 8;
void IntegrateProductsSimpson38(const double* x, const double* a, const double* const* b, int k,
                                int n, double* results);
