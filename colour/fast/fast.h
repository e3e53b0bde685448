// The engine's fast path: the same steps as the plain evaluation, taken over whole rows of
// samples on vectors (colour/fast/vec4.h), with vector forms of the transcendental functions
// (vector_math.h). The plain evaluation in colour/ is the reference that the fast path is held
// to, field by field; the switch between them is here.
#pragma once

#include "colour/fast/cam02_rows.h"
#include "colour/fast/planck_rows.h"
#include "colour/fast/rendering_rows.h"
#include "colour/fast/simd_path.h"
#include "colour/fast/tlci_rows.h"
#include "colour/fast/tm30_rows.h"
#include "colour/fast/vector_math.h"

namespace fast {

// True unless the plain evaluation was chosen (SimdPath::kScalar).
inline bool RowsActive() { return ActiveSimdPath() != SimdPath::kScalar; }

}  // namespace fast
