#!/usr/bin/env python3
"""Derives the step-by-step TM-30 scores of tm30_test.cpp (FluorescentScoresMatchAStepByStep
Evaluation) from the published tables, independently of the C++ engine.

Five lights on the 5 nm grid, each against the reference of the CCT passed in: Planck at 5000 K
and F8 at 5000 K (the blend), F2 at 4230 K and F11 at 4000 K (Planck), F7 at 6500 K (daylight).
The fluorescent spectra are the table values held as floats (as the standard lights are
stored); Planck uses the engine's constants. The method, step by step:

  Samples: CES1..CES99, each figure rounded to four decimals (ties away from zero) and held as
      a float, as the engine's table holds them.
  Reference: Planck up to 4500 K, CIE daylight above 5500 K, in between
      ((5500 - T) P4500 / P4500(560) + (T - 4500) D5500 / D5500(560)) / 1000, the two values at
      560 nm held as floats, and the daylight chromaticity and weights held as floats.
  Tristimulus values: CIE 1964 10° observer at 380, 385, ..., 780 nm. The white is integrated
      by Simpson's 3/8 rule (26 groups of three intervals, then Simpson's rule on the last two):
      k = 100 / ∫ S ȳ, white X = k ∫ S x̄ (Y = 100). The samples are plain sums with the 5 nm
      step: X_j = k Δλ Σ S R_j x̄. This is the engine's own definition, kept by its stored
      results; a sample of reflectance 1 lands a little off the white for a spiky light (about
      1 % in Y for F7), which the device library, integrating both by Simpson's 3/8 rule, does
      not share.
  CIECAM02 under La = 100 cd/m², Yb = 20, average surround (F = 1, c = 0.69, Nc = 1), complete
      adaptation (D = 1), with the model's fixed constants in single precision as the engine
      holds them (0.3333 for the cube root in F_L, 0.42, 27.13, 0.1, 3.8, 50000/13, 1.05, 0.9,
      0.73, 0.29, 1.64); CAM02-UCS J' = 1.7 J / (1 + 0.007 J), M' = ln(1 + 0.0228 M) / 0.0228
      (0.0228, 1/0.0228, 0.007, 1.7 in single precision), a' = M' cos h, b' = M' sin h.
  Fidelity: ΔE' of each sample, Rf = 10 ln(exp((100 - 7.54 ΔE')/10) + 1) of the mean ΔE' and of
      each sample's ΔE' (7.54 in single precision); per hue bin, of the bin's mean ΔE'.
  Hue bins: 16 bins of 22.5° by the reference hue atan2(b'_r, a'_r) in 0..360°. The gamut index
      Rg = 100 · A_test / A_ref, with A the area of the polygon through the bins' mean (a', b')
      in bin order. The graphic's vertex of bin k is (cos h̄ + Δā'/r̄, sin h̄ + Δb̄'/r̄), h̄ the
      mean reference hue of the bin's samples, Δā', Δb̄' the mean test-minus-reference shift and
      r̄ the length of the mean reference (a', b').

Usage: tm30_golden.py [--check] [data folder]
The tables are read (by golden_tables.py beside it) from the engine's table sources in colour/
(the literal data the program ships), or from a folder of the published tables as CSV files
when one is given. It prints each case as C++ initialisers, in the order of the test's Case
struct. With --check it also compares them with the values in tm30_test.cpp beside it, to the
test's 1e-9, and exits with 1 on a difference.
"""
import decimal
import math
import re
import sys

from golden_tables import (CHECK, FLUORESCENT, GRID, NUMBER, TOLERANCE, cases_in_test, daylight,
                           observer, planck, reflectances, show, simpson38_weights, to_float)

INDEX_560 = GRID.index(560.0)


def four_decimals(text):
    """A published CES figure rounded to four decimals, ties away from zero."""
    return float(decimal.Decimal(text).quantize(decimal.Decimal("0.0001"), rounding=decimal.ROUND_HALF_UP))


XBAR, YBAR, ZBAR = observer("cie1964_table.cpp", ("kCie1964XBar", "kCie1964YBar", "kCie1964ZBar"),
                            "cie1964_10deg_1nm.csv", ("xbar10", "ybar10", "zbar10"))
# The source holds each sample as the float literal of its four-decimal figure.
CES = [[to_float(v) for v in row]
       for row in reflectances("ces_table.cpp", "kCes", 99, "tm30_ces99_5nm.csv", "CES%d", four_decimals)]
assert len(CES) == 99 and all(len(row) == 81 for row in CES)


BLEND_LOW, BLEND_HIGH = 4500.0, 5500.0


def reference(cct):
    if cct <= BLEND_LOW:
        return planck(cct)
    if cct > BLEND_HIGH:
        return daylight(cct)
    p, d = planck(BLEND_LOW), daylight(BLEND_HIGH)
    # Each end scaled to 1 at 560 nm (the 560 nm value held as a float), mixed linearly in T.
    p560, d560 = to_float(p[INDEX_560]), to_float(d[INDEX_560])
    share = (cct - BLEND_LOW) / (BLEND_HIGH - BLEND_LOW)
    return [(1.0 - share) * p[k] / p560 + share * d[k] / d560 for k in range(81)]


STEP = 5.0  # nm


SIMPSON38 = simpson38_weights(len(GRID))


def simpson38(y):
    """Simpson's 3/8 rule over the 81 samples: 26 groups of three intervals (380..770 nm), then
    Simpson's rule over the last two (770..780 nm)."""
    return math.fsum(w * v for w, v in zip(SIMPSON38, y))


def tristimulus(light):
    """The light's white X, Y, Z (Y = 100) by Simpson's 3/8 rule and the X, Y, Z of every
    sample under it by the plain sum, on the white's scale."""
    k = 100.0 / simpson38([light[i] * YBAR[i] for i in range(81)])
    white = [k * simpson38([light[i] * c[i] for i in range(81)]) for c in (XBAR, YBAR, ZBAR)]
    white[1] = 100.0

    def xyz(r):
        return [k * STEP * math.fsum(light[i] * r[i] * c[i] for i in range(81)) for c in (XBAR, YBAR, ZBAR)]

    return white, [xyz(r) for r in CES]


# CIECAM02 under the evaluation's viewing conditions.
F32 = to_float
M_CAT02 = [[0.7328, 0.4296, -0.1624], [-0.7036, 1.6975, 0.0061], [0.003, 0.0136, 0.9834]]
M_CAT02_INV = [[1.096124, -0.278869, 0.182745], [0.454369, 0.473533, 0.072098],
               [-0.009628, -0.005698, 1.015326]]
M_HPE = [[0.38971, 0.68898, -0.07868], [-0.22981, 1.1834, 0.04641], [0.0, 0.0, 1.0]]
LA, YB, YW = 100.0, 20.0, 100.0
C_SURROUND, NC = 0.69, 1.0

_k = 1.0 / (5.0 * LA + 1.0)
FL = 0.2 * _k ** 4 * (5.0 * LA) + 0.1 * (1.0 - _k ** 4) ** 2 * (5.0 * LA) ** F32(0.3333)
N = YB / YW
NBB = NCB = 0.725 * (1.0 / N) ** 0.2
Z = 1.48 + math.sqrt(N)


def mul(m, v):
    return [sum(m[i][j] * v[j] for j in range(3)) for i in range(3)]


def adapted_responses(xyz, white_rgb):
    """R'a, G'a, B'a of a sample after von Kries adaptation (D = 1) to the white."""
    rgb = mul(M_CAT02, xyz)
    rgb_c = [YW / white_rgb[i] * rgb[i] for i in range(3)]
    hpe = mul(M_HPE, mul(M_CAT02_INV, rgb_c))
    out = []
    for v in hpe:
        p = (FL * abs(v) / 100.0) ** F32(0.42)
        out.append(math.copysign(400.0 * p / (F32(27.13) + p), v) + F32(0.1))
    return out


def achromatic(ra):
    return (2.0 * ra[0] + ra[1] + ra[2] / 20.0 - 0.305) * NBB


def cam02_ucs(white, xyz):
    white_rgb = mul(M_CAT02, white)
    aw = achromatic(adapted_responses(white, white_rgb))
    ra = adapted_responses(xyz, white_rgb)
    a = ra[0] - 12.0 * ra[1] / 11.0 + ra[2] / 11.0
    b = (ra[0] + ra[1] - 2.0 * ra[2]) / 9.0
    h = math.atan2(b, a)  # radians
    j = 100.0 * (achromatic(ra) / aw) ** (C_SURROUND * Z)
    et = 0.25 * (math.cos(h + 2.0) + F32(3.8))
    t = (F32(50000.0 / 13.0) * NC * NCB * et * math.hypot(a, b)) / (ra[0] + ra[1] + F32(21.0 / 20.0) * ra[2])
    c = t ** F32(0.9) * math.sqrt(j / 100.0) * (F32(1.64) - F32(0.29) ** N) ** F32(0.73)
    m = c * FL ** 0.25
    m_ucs = F32(1.0 / 0.0228) * math.log(1.0 + F32(0.0228) * m)
    j_ucs = F32(1.7) * j / (1.0 + F32(0.007) * j)
    return j_ucs, m_ucs * math.cos(h), m_ucs * math.sin(h)


def fidelity(delta_e):
    return 10.0 * math.log(math.exp((100.0 - F32(7.54) * delta_e) / 10.0) + 1.0)


def polygon_area(points):
    n = len(points)
    return 0.5 * sum(points[i][0] * points[(i + 1) % n][1] - points[(i + 1) % n][0] * points[i][1]
                     for i in range(n))


def evaluate(light, cct):
    test_white, test_xyz = tristimulus(light)
    ref_white, ref_xyz = tristimulus(reference(cct))
    test = [cam02_ucs(test_white, s) for s in test_xyz]
    ref = [cam02_ucs(ref_white, s) for s in ref_xyz]
    delta_e = [math.dist(t, r) for t, r in zip(test, ref)]
    hues = [math.degrees(math.atan2(r[2], r[1])) % 360.0 for r in ref]
    bins = [[j for j in range(99) if int(hues[j] // 22.5) == k] for k in range(16)]
    assert sum(len(b) for b in bins) == 99 and all(bins)

    def mean(values):
        return math.fsum(values) / len(values)

    rf_hue, hue, vertex, test_mean, ref_mean = [], [], [], [], []
    for members in bins:
        rf_hue.append(fidelity(mean([delta_e[j] for j in members])))
        at, bt = mean([test[j][1] for j in members]), mean([test[j][2] for j in members])
        ar, br = mean([ref[j][1] for j in members]), mean([ref[j][2] for j in members])
        h = math.radians(mean([hues[j] for j in members]))
        radius = math.hypot(ar, br)
        hue.append((math.cos(h), math.sin(h)))
        vertex.append((math.cos(h) + (at - ar) / radius, math.sin(h) + (bt - br) / radius))
        test_mean.append((at, bt))
        ref_mean.append((ar, br))
    rf = fidelity(mean(delta_e))
    rg = 100.0 * polygon_area(test_mean) / polygon_area(ref_mean)
    rf_ces = [fidelity(d) for d in delta_e]
    return [rf, rg] + rf_hue + [rf_ces[0], rf_ces[49], rf_ces[98]] + list(hue[0]) + list(vertex[0]) + list(vertex[8])


# Light (a standard-light name or "Planck"), CCT, and the reference it calls for.
CASES = (
    ("Planck", 5000.0, "the 4500..5500 K blend"),
    ("F2", 4230.0, "Planck"),
    ("F11", 4000.0, "Planck"),
    ("F8", 5000.0, "the 4500..5500 K blend"),
    ("F7", 6500.0, "daylight"),
)
PER_CASE = 2 + 16 + 3 + 6


def values_in_test():
    """The cases of the test by (light, CCT): the numbers after the light and the CCT."""
    block = cases_in_test("tm30_test.cpp")
    cases = {}
    for light, cct, rest in re.findall(r"\{\s*(kPlanck|\d+)\s*,\s*(" + NUMBER + r")f\s*,(.*?)\}\s*\}", block, re.S):
        name = "Planck" if light == "kPlanck" else "F%d" % (int(light) - 7)
        cases[(name, float(cct))] = [float(v) for v in re.findall(NUMBER, rest)]
    return cases


derived = []
for name, cct, what in CASES:
    light = planck(cct) if name == "Planck" else [to_float(v) for v in FLUORESCENT[name]]
    values = evaluate(light, cct)
    derived.append(values)
    print("// %s at %g K, against %s" % (name, cct, what))
    print(repr(values[0]) + ", " + repr(values[1]) + ",")
    print(show(values[2:18]) + ",")
    print(", ".join(repr(v) for v in values[18:21]) + ",")
    print(show(values[21:23]) + ", " + show(values[23:25]) + ", " + show(values[25:27]))

if CHECK:
    expected = values_in_test()
    worst, complete = 0.0, len(expected) == len(CASES)
    for (name, cct, _), got in zip(CASES, derived):
        want = expected.get((name, cct))
        if want is None or len(want) != PER_CASE:
            print("%s at %g K: not in tm30_test.cpp" % (name, cct))
            complete = False
            continue
        difference = max(abs(a - b) for a, b in zip(want, got))
        worst = max(worst, difference)
        print("%s at %g K: largest difference %.3g (Rf %r in the test, %r here)" % (name, cct, difference, want[0], got[0]))
    print("largest difference from tm30_test.cpp: %.3g" % worst)
    sys.exit(0 if complete and worst <= TOLERANCE else 1)
