// Stirling's series in the extended form, shared by the special functions
// and the densities that are formed without large logarithms.
#pragma once
#include "number/real_value.h"

// S(z) = ln Gamma(z) - (z - 1/2) ln z + z - ln(2 pi)/2 for z >= 10.
realvalue::Ext StatXStirlingTail(const realvalue::Ext &z);
// ln(2 pi) / 2.
realvalue::Ext StatXHalfLn2Pi();
