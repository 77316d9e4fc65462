// What the conic sections' parts share (conic_model.cpp: the analyses;
// conic_curves.cpp: the curves drawn): the coefficients as the variables
// hold them, and the centre and radius of form 6 both work with.
// Calculator thread only.
#pragma once
#include <cstring>

#include "graph/conics/conic_model.h"
#include "kernel/types.h"
#include "number/real.h"
#include "number/value.h"
#include "ui/sysvar.h"

namespace conics {

struct Coef {
  BcdReal a, b, c, d, h, k, r;
};

inline BcdReal Var(char letter) {
  Value v;
  std::memset(&v, 0, sizeof v);
  SysReadVariable(static_cast<u8>(letter), &v);
  BcdReal out = v.re;
  out.b[0] = static_cast<u8>(out.b[0] & 0x7F);  // the real part of a complex value
  return out;
}

inline Coef Read() {
  return Coef{Var('A'), Var('B'), Var('C'), Var('D'), Var('H'), Var('K'), Var('R')};
}

// The centre and radius of form 6 as its analyses give them: 0, or Ma
// ERROR where either is an error.
u32 GeneralCircle(const Coef &c, ConicResult *centre, ConicResult *radius);

}  // namespace conics
