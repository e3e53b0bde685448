#!/usr/bin/env python3
"""Derives the step-by-step scores of rendering_test.cpp (FluorescentScoresMatchAStepByStep
Evaluation) from the published tables, independently of the C++ engine.

Two fluorescent lights are scored with the engine's settings: F11 against Planck at 4000 K and
F7 against CIE daylight at 6500 K. Their 5 nm samples are the table values held as floats (as
the standard lights are stored), the observer is CIE 1931 2° at 380, 385, ..., 780 nm, and:

  CRI (CIE 13.3, with R15): samples TCS01..TCS15, tristimulus sums by Simpson's 3/8 rule,
      von Kries adaptation in (c, d), U*V*W* differences, R = 100 - 4.6 ΔE.
  CQS (NIST 9.0): samples VS1..VS15, plain sums, CMCCAT2000 (D = 1), CIELAB without the linear
      segment (exponent 0.3333), a chroma gain not held against the source, the soft floor
      10·ln(exp(x/10) + 1) of both Q1..Q15 and the RMS-based Qa.
  GAI: polygon area in (u', v') of samples 1..8 against the equal-energy area (1 / 0.007354),
      and of 1..8 and 1..15 against the reference, in percent.

Usage: rendering_golden.py [--check] [data folder]
The tables are read (by golden_tables.py beside it) from the engine's table sources in colour/
(the literal data the program ships), or from a folder of the published tables as CSV files
when one is given. It prints each case as C++ initialisers, in the order of the test's Case
struct. With --check it also compares them with the values in rendering_test.cpp beside it, to the
test's 1e-9, and exits with 1 on a difference.
"""
import math
import re
import sys

from golden_tables import (CHECK, FLUORESCENT, NUMBER, TOLERANCE, cases_in_test, daylight,
                           observer, planck, reflectances, show, simpson38_weights, to_float)

XBAR, YBAR, ZBAR = observer("cie1931_table.cpp", ("kCie1931XBar", "kCie1931YBar", "kCie1931ZBar"),
                            "cie1931_2deg_1nm.csv", ("xbar", "ybar", "zbar"))
TCS = reflectances("tcs_table.cpp", "kTcs", 15, "cie13_3_tcs01_15_5nm.csv", "TCS%02d")
VS = reflectances("cqs_table.cpp", "kCqs", 15, "nist_cqs_v9_0_vs1_15_5nm.csv", "VS%d")


def reference(cct):
    return daylight(cct) if cct > 5000.0 else planck(cct)


def lit(weights, light, samples):
    """X, Y, Z of the light itself and of each sample under it."""
    wl = [[weights[k] * light[k] * c[k] for k in range(81)] for c in (XBAR, YBAR, ZBAR)]
    white = tuple(sum(row) for row in wl)
    under = [tuple(sum(row[k] * r[k] for k in range(81)) for row in wl) for r in samples]
    return white, under


def uv(t, v_scale):
    s = t[0] + t[1] + t[2]
    x, y = t[0] / s, t[1] / s
    d = -2.0 * x + 12.0 * y + 3.0
    return 4.0 * x / d, v_scale * y / d


def cd(u, v):
    return (4.0 - u - 10.0 * v) / v, (1.708 * v + 0.404 - 1.481 * u) / v


def cri(ref, test):
    (ref_white, ref_samples), (test_white, test_samples) = ref, test
    k_ref, k_test = 100.0 / ref_white[1], 100.0 / test_white[1]
    uv_ref, uv_test = uv(ref_white, 6.0), uv(test_white, 6.0)
    cd_ref, cd_test = cd(*uv_ref), cd(*uv_test)
    r = []
    for i in range(15):
        under_ref = [v * k_ref for v in ref_samples[i]]
        under_test = [v * k_test for v in test_samples[i]]
        u_ref, v_ref = uv(under_ref, 6.0)
        c_s, d_s = cd(*uv(under_test, 6.0))
        c = cd_ref[0] / cd_test[0] * c_s
        d = cd_ref[1] / cd_test[1] * d_s
        denom = 16.518 + 1.481 * c - d
        u_adapted = (10.872 + 0.404 * c - 4.0 * d) / denom
        v_adapted = 5.52 / denom
        w_ref = 25.0 * under_ref[1] ** 0.333333 - 17.0
        w_test = 25.0 * under_test[1] ** 0.333333 - 17.0
        du = 13.0 * w_ref * (u_ref - uv_ref[0]) - 13.0 * w_test * (u_adapted - uv_ref[0])
        dv = 13.0 * w_ref * (v_ref - uv_ref[1]) - 13.0 * w_test * (v_adapted - uv_ref[1])
        dw = w_ref - w_test
        r.append(100.0 - 4.6 * math.sqrt(du * du + dv * dv + dw * dw))
    return sum(r[:8]) * 0.125, r + [sum(r) * (1.0 / 15.0)]


CMCCAT2000 = [[0.7982, 0.3389, -0.1371], [-0.5918, 1.5512, 0.0406], [0.0008, 0.0239, 0.9753]]


def inverse(a):
    c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1]
    c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2]
    c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0]
    det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02
    return [
        [c00 / det, (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det, (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det],
        [c01 / det, (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det, (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det],
        [c02 / det, (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det, (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det],
    ]


CMCCAT2000_INVERSE = inverse(CMCCAT2000)


def apply(m, v):
    return [m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2] for i in range(3)]


def cqs_lab(t, white):
    f = [max(t[c] / white[c], 0.0) ** 0.3333 for c in range(3)]
    return 116.0 * f[1] - 16.0, 500.0 * (f[0] - f[1]), 200.0 * (f[1] - f[2])


def cqs_scale(x):
    return 10.0 * math.log(math.exp(x / 10.0) + 1.0)


def cqs(ref, test):
    (ref_white_raw, ref_samples), (test_white_raw, test_samples) = ref, test
    k_ref, k_test = 100.0 / ref_white_raw[1], 100.0 / test_white_raw[1]
    ref_white = [v * k_ref for v in ref_white_raw]
    test_white = [v * k_test for v in test_white_raw]
    rgb_k, rgb_r = apply(CMCCAT2000, test_white), apply(CMCCAT2000, ref_white)
    q, sum_squares = [], 0.0
    for i in range(15):
        under_ref = [v * k_ref for v in ref_samples[i]]
        rgb_s = apply(CMCCAT2000, [v * k_test for v in test_samples[i]])
        ratio = test_white[1] / ref_white[1]
        adapted = apply(CMCCAT2000_INVERSE, [rgb_r[c] / rgb_k[c] * ratio * rgb_s[c] for c in range(3)])
        lr, lt = cqs_lab(under_ref, ref_white), cqs_lab(adapted, ref_white)
        de = math.sqrt(sum((lt[c] - lr[c]) ** 2 for c in range(3)))
        dc = math.hypot(lt[1], lt[2]) - math.hypot(lr[1], lr[2])
        if dc >= 0.0:
            de = math.sqrt(max(de * de - dc * dc, 0.0))
        q.append(cqs_scale(100.0 - 3.2 * de))
        sum_squares += de * de
    return cqs_scale(100.0 - 3.2 * math.sqrt(sum_squares / 15.0)), q


def area(points):
    n = len(points)
    total = sum((points[k + 1][0] - points[k][0]) * (points[k + 1][1] + points[k][1]) * 0.5 for k in range(n - 1))
    return total + (points[0][0] - points[n - 1][0]) * (points[0][1] + points[n - 1][1]) * 0.5


def gamut(test, ref):
    t = [uv(s, 9.0) for s in test[1]]
    r = [uv(s, 9.0) for s in ref[1]]
    equal_energy_scale = 135.98041881968996  # 1 / 0.007354
    return [
        abs(area(t[:8]) * equal_energy_scale * 100.0),
        abs(area(t[:8]) / area(r[:8]) * 100.0),
        abs(area(t) / area(r) * 100.0),
    ]


def evaluate(light, cct):
    ref_light = reference(cct)
    simpson = simpson38_weights(81)
    plain = [1.0] * 81
    ra, r = cri(lit(simpson, ref_light, TCS), lit(simpson, light, TCS))
    qa, q = cqs(lit(plain, ref_light, VS), lit(plain, light, VS))
    # The gamut reference switches at 5000 K like the CRI's, so at these CCTs it is the same.
    g = gamut(lit(simpson, light, TCS), lit(simpson, ref_light, TCS))
    return ra, r, qa, q, g


def values_in_test():
    """The numbers of each case in the test, after the light index and the CCT."""
    numbers = [float(v) for v in re.findall(NUMBER, cases_in_test("rendering_test.cpp"))]
    per_case = 2 + 1 + 16 + 1 + 15 + 3
    return [numbers[k + 2 : k + per_case] for k in range(0, len(numbers), per_case)]


derived = []
for name, cct, comment in (("F11", 4000.0, "Planck reference"), ("F7", 6500.0, "daylight reference")):
    light = [to_float(v) for v in FLUORESCENT[name]]
    ra, r, qa, q, g = evaluate(light, cct)
    derived.append([ra] + r + [qa] + q + g)
    print("// %s, %s at %g K" % (name, comment, cct))
    print(repr(ra))
    print(show(r))
    print(repr(qa))
    print(show(q))
    print(show(g))

if CHECK:
    expected = values_in_test()
    worst = max(abs(a - b) for want, got in zip(expected, derived) for a, b in zip(want, got))
    same_shape = len(expected) == len(derived) and all(len(a) == len(b) for a, b in zip(expected, derived))
    print("largest difference from rendering_test.cpp: %.3g" % worst)
    sys.exit(0 if same_shape and worst <= TOLERANCE else 1)
