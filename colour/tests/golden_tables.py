"""The tables and lights that the step-by-step derivations beside this file (rendering_golden.py,
tm30_golden.py) share, read independently of the C++ engine.

Each derivation takes [--check] [data folder] on its command line. Without a folder the tables
are read from the engine's table sources in colour/ (the literal data the program ships); with
one, from the published tables as CSV files in it. Either way they come at 380, 385, ..., 780 nm.
"""
import csv
import math
import os
import re
import struct
import sys

ARGS = [a for a in sys.argv[1:] if a != "--check"]
CHECK = "--check" in sys.argv[1:]
DATA = ARGS[0] if ARGS else None
COLOUR_SOURCES = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The tests' tolerance for the derived values.
TOLERANCE = 1e-9
GRID = [380.0 + 5 * i for i in range(81)]
NUMBER = r"-?\d+(?:\.\d*)?(?:[eE][-+]?\d+)?"


def to_float(v):
    """v held in single precision, as the engine holds its table and light values."""
    return struct.unpack("f", struct.pack("f", v))[0]


def read_columns(name):
    """Columns of a CSV table of the data folder by header, each value kept as its text."""
    with open(os.path.join(DATA, name), newline="") as f:
        rows = [r for r in csv.reader(f) if r and not r[0].startswith("#")]
    header, body = rows[0], rows[1:]
    return {h: [r[k] for r in body] for k, h in enumerate(header)}


def at_5nm(cols, key):
    """The texts of column `key` at the 5 nm grid."""
    table = dict(zip((float(w) for w in cols["nm"]), cols[key]))
    return [table[w] for w in GRID]


def read_array(source, name):
    """The numbers of the array `name` in one of the engine's table sources, row after row (a
    float literal's suffix dropped)."""
    with open(os.path.join(COLOUR_SOURCES, source)) as f:
        text = f.read()
    start = text.index("const double %s[" % name)
    body = text[text.index("{", start) : text.index("};", start)]
    body = re.sub(r"//[^\n]*", "", body)
    return [float(v) for v in re.findall(NUMBER, body)]


def read_rows(source, name, count):
    """An array of `count` rows at 5 nm from the table sources."""
    values = read_array(source, name)
    assert len(values) == count * len(GRID), name
    return [values[k * len(GRID) : (k + 1) * len(GRID)] for k in range(count)]


def observer(source, names, table, keys):
    """The three functions of an observer at 5 nm: from its 1 nm arrays `names` in `source`, or
    from the columns `keys` of the CSV `table`."""
    if DATA is None:
        functions = []
        for name in names:
            values = read_array(source, name)
            assert len(values) == 5 * (len(GRID) - 1) + 1, name
            functions.append(values[::5])
        return functions
    cmf = read_columns(table)
    return [[float(v) for v in at_5nm(cmf, k)] for k in keys]


def reflectances(source, name, count, table, key, convert=float):
    """`count` reflectance samples at 5 nm: the rows of `name` in `source`, or the columns
    key % 1, key % 2, ... of the CSV `table`, each text through `convert`."""
    if DATA is None:
        return read_rows(source, name, count)
    cols = read_columns(table)
    return [[convert(v) for v in at_5nm(cols, key % j)] for j in range(1, count + 1)]


if DATA is None:
    FLUORESCENT = {"F%d" % (k + 1): row
                   for k, row in enumerate(read_rows("illuminant_tables.cpp", "kIlluminantF", 12))}
    S0, S1, S2 = (read_rows("daylight_table.cpp", k, 1)[0]
                  for k in ("kDaylightS0", "kDaylightS1", "kDaylightS2"))
else:
    fl = read_columns("cie_f1_f12_5nm.csv")
    FLUORESCENT = {"F%d" % j: [float(v) for v in at_5nm(fl, "F%d" % j)] for j in range(1, 13)}
    day = read_columns("cie_daylight_s0s1s2_5nm.csv")
    S0, S1, S2 = ([float(v) for v in at_5nm(day, k)] for k in ("S0", "S1", "S2"))

# Planck's law in W/m³ with the engine's constants (8πhc, hc and 1/k).
EIGHT_PI_HC = 4.992580806119508e-24
HC = 1.9864847851995999e-25
INVERSE_BOLTZMANN = 7.242702976750924e22


def planck(t):
    out = []
    for w in GRID:
        lam = w * 1e-9
        lam2 = lam * lam
        out.append((EIGHT_PI_HC / (lam2 * lam2 * lam)) / (math.exp(HC / lam * INVERSE_BOLTZMANN / t) - 1.0))
    return out


def daylight(t):
    """CIE daylight at t from S0, S1 and S2."""
    t2 = t * t
    t3 = t2 * t
    if 4000.0 < t < 7000.0:
        xd = -4.607e9 / t3 + 2.9678e6 / t2 + 99.11 / t + 0.244063
    else:
        xd = -2.0064e9 / t3 + 1.9018e6 / t2 + 247.48 / t + 0.23704
    # The daylight chromaticity and weights are held in single precision.
    xd = to_float(xd)
    yd = to_float(-3.0 * xd * xd + 2.87 * xd - 0.275)
    m = to_float(0.0241 + 0.2562 * xd - 0.7341 * yd)
    m1 = to_float((-1.3515 - 1.7703 * xd + 5.9114 * yd) / m)
    m2 = to_float((0.03 - 31.4424 * xd + 30.0717 * yd) / m)
    return [S0[k] + m1 * S1[k] + m2 * S2[k] for k in range(81)]


def simpson38_weights(n):
    """The weight of each of the first n grid points in Simpson's 3/8 rule: groups of three
    intervals, then one interval by the trapezoid rule or two by Simpson's rule."""
    w = [0.0] * n
    left = (n - 1) % 3
    m = n - left
    h = (GRID[m - 1] - GRID[0]) / (m - 1)
    c = 3.0 * h / 8.0
    for i in range(0, m - 1, 3):
        w[i] += c
        w[i + 1] += 3.0 * c
        w[i + 2] += 3.0 * c
        w[i + 3] += c
    if left == 1:
        h = GRID[n - 1] - GRID[n - 2]
        w[n - 2] += h / 2.0
        w[n - 1] += h / 2.0
    elif left == 2:
        h = (GRID[n - 1] - GRID[n - 3]) / 2.0
        w[n - 3] += h / 3.0
        w[n - 2] += 4.0 * h / 3.0
        w[n - 1] += h / 3.0
    return w


def cases_in_test(test):
    """The initialisers of the case table of FluorescentScoresMatchAStepByStepEvaluation in the
    test source `test` beside this file, comments taken out."""
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), test)) as f:
        text = f.read()
    start = text.index("FluorescentScoresMatchAStepByStepEvaluation")
    first = text.index("const Case cases[] = {", start)
    block = text[first + len("const Case cases[] = {") : text.index("\n  };", first)]
    return re.sub(r"//[^\n]*", "", block)


def show(values):
    """values as a C++ initialiser list."""
    return "{" + ", ".join(repr(v) for v in values) + "}"
