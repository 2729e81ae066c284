// The reference of the transport pass's speed: the same arithmetic in the
// same order as the QUICKEST pass (face terms, explicit update, implicit
// coefficients, tridiagonal solve), over raw column pointers formed once per
// column, so that nothing but the floating-point work and the loads it needs
// is left inside the face loops.
#pragma once

#include "model/model.h"

namespace rv::bench {

// One QUICKEST pass of the current branch (the current indices set, the
// four transport operands aimed), with the coefficients formed.  Writes what
// the pass writes: HORIZONTAL_FACE_FLUX, the vertical face fluxes, the
// tridiagonal work and the new field.
void ReferenceQuickestPass(Model& m);

}  // namespace rv::bench
