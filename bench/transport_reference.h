// The reference of the transport pass's speed: the same arithmetic in the
// same order as the QUICKEST temperature pass of a step (its step work:
// face weights and flux coefficients, interface weights, the implicit
// system and its elimination; then face terms, explicit update and solve),
// fused into one sweep over the columns on raw column pointers formed once
// per column, the face work used where it is formed, the solves two columns
// at a time: nothing but the floating-point work and the loads and stores
// it needs is left inside the loops.
#pragma once

#include "model/model.h"

namespace rv::bench {

// One QUICKEST temperature pass of the current branch (the current indices
// set, the four transport operands aimed), its step work formed.  Writes
// what the step work and the pass write: HORIZONTAL_FACE_FLUX, the vertical
// face terms, the step work of the QUICKEST scheme and the new field.
void ReferenceQuickestPass(Model& m);

}  // namespace rv::bench
