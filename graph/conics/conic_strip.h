// The conic sections application as an e-activity strip: a strip keeps the
// form it last chose and that form's coefficients, which the application
// reads from the letter variables the document shares.
#pragma once
#include "kernel/types.h"

// Leaving the strip: the chosen form's coefficients, read from its letters,
// into the strip's own item of "@CONICS" (none when no form was chosen).
void ConicStripKeep();
// Entering the strip: the coefficients its item holds back into their
// letters. An item that is not as ConicStripKeep writes it changes nothing.
void ConicStripRestore();
