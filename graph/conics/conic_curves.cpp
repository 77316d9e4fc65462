// The conic sections drawn: each form's graph entries and the routines
// that evaluate them on the coefficients the variables hold.
#include <cstring>

#include "graph/conics/conic_model.h"
#include "graph/conics/conic_model_internal.h"
#include "number/real_value.h"
#include "number/realop.h"
#include "ui/errcode.h"

using namespace conics;

namespace {

using realvalue::Int;

BcdReal Sq(const BcdReal *v) {
  BcdReal r;
  ConicMul(v, v, &r);
  return r;
}

BcdReal Sqrt(const BcdReal *v) {
  BcdReal r;
  RealSqrt(v, &r);
  RealNormalize(&r, &r);
  return r;
}

// ---- the evaluation routines ------------------------------------------------

// Forms 1 and 3: x of y (K inside, H added) or y of x (H inside, K added).
u32 EvalVertexForm(const BcdReal *v, BcdReal *out, GraphContext *ctx, i32 idx) {
  const Coef c = Read();
  const bool xOfY = (ctx->entries[idx].type & kGraphTypeY) != 0;
  BcdReal t;
  ConicSub(v, xOfY ? &c.k : &c.h, &t);
  t = Sq(&t);
  ConicMul(&c.a, &t, &t);
  ConicAdd(&t, xOfY ? &c.h : &c.k, out);
  return 0;
}

// Forms 2 and 4: A v^2 + B v + C.
u32 EvalPolyForm(const BcdReal *v, BcdReal *out, GraphContext *, i32) {
  const Coef c = Read();
  BcdReal t, u;
  t = Sq(v);
  ConicMul(&c.a, &t, &t);
  ConicMul(&c.b, v, &u);
  ConicAdd(&t, &u, &t);
  ConicAdd(&t, &c.c, out);
  return 0;
}

// centre - radius (cos T, sin T) in the context's angle unit.
void Around(const BcdReal *cx, const BcdReal *cy, const BcdReal *rx, const BcdReal *ry, const BcdReal *t,
            BcdReal *x, BcdReal *y, GraphContext *ctx, bool minus) {
  BcdReal co, si;
  RealCos(t, &co, GraphAngleUnit(ctx));
  RealSin(t, &si, GraphAngleUnit(ctx));
  RealNormalize(&co, &co);
  RealNormalize(&si, &si);
  ConicMul(rx, &co, &co);
  ConicMul(ry, &si, &si);
  if (minus) {
    ConicSub(cx, &co, x);
    ConicSub(cy, &si, y);
  } else {
    ConicAdd(cx, &co, x);
    ConicAdd(cy, &si, y);
  }
}

u32 EvalCircle(const BcdReal *t, BcdReal *x, BcdReal *y, GraphContext *ctx, i32) {
  const Coef c = Read();
  Around(&c.h, &c.k, &c.r, &c.r, t, x, y, ctx, true);
  return 0;
}

// Form 6 is drawn around the centre and with the radius its analyses work
// out scaled: coefficients whose squares or products leave the range
// still draw.
// Every point of one curve shares the centre and radius, which cost more
// than the point: those of the last coefficients drawn are kept with them
// (calculator thread only) and worked out again when a coefficient differs.
struct CircleMemo {
  bool valid;
  BcdReal a, b, c, d;
  u32 error;
  ConicResult centre, radius;
};
CircleMemo g_circleMemo{};

bool SameBytes(const BcdReal &x, const BcdReal &y) { return std::memcmp(&x, &y, sizeof x) == 0; }

u32 EvalGeneralCircle(const BcdReal *t, BcdReal *x, BcdReal *y, GraphContext *ctx, i32) {
  const Coef c = Read();
  CircleMemo &m = g_circleMemo;
  if (!m.valid || !SameBytes(m.a, c.a) || !SameBytes(m.b, c.b) || !SameBytes(m.c, c.c) || !SameBytes(m.d, c.d)) {
    m.error = GeneralCircle(c, &m.centre, &m.radius);
    m.a = c.a;
    m.b = c.b;
    m.c = c.c;
    m.d = c.d;
    m.valid = true;
  }
  const ConicResult &centre = m.centre, &radius = m.radius;
  if (m.error != 0) {
    RealMakeError(kErrMa, x);
    RealMakeError(kErrMa, y);
    return 0;
  }
  Around(&centre.x[0], &centre.y[0], &radius.value, &radius.value, t, x, y, ctx, false);
  return 0;
}

u32 EvalEllipse(const BcdReal *t, BcdReal *x, BcdReal *y, GraphContext *ctx, i32) {
  const Coef c = Read();
  Around(&c.h, &c.k, &c.a, &c.b, t, x, y, ctx, true);
  return 0;
}

// centre +- A sqrt((v - shift)^2 / B^2 + 1).
void Branch(const BcdReal *v, const BcdReal *shift, const BcdReal *centre, const Coef &c, bool minus, BcdReal *out) {
  BcdReal t, one = Int(1);
  ConicSub(v, shift, &t);
  t = Sq(&t);
  BcdReal b2 = Sq(&c.b);
  ConicDiv(&t, &b2, &t);
  ConicAdd(&t, &one, &t);
  t = Sqrt(&t);
  ConicMul(&c.a, &t, &t);
  if (minus) {
    ConicSub(centre, &t, out);
  } else {
    ConicAdd(centre, &t, out);
  }
}

u32 EvalHyperX1(const BcdReal *v, BcdReal *out, GraphContext *, i32) {
  const Coef c = Read();
  Branch(v, &c.k, &c.h, c, false, out);
  return 0;
}
u32 EvalHyperX2(const BcdReal *v, BcdReal *out, GraphContext *, i32) {
  const Coef c = Read();
  Branch(v, &c.k, &c.h, c, true, out);
  return 0;
}
u32 EvalHyperY1(const BcdReal *v, BcdReal *out, GraphContext *, i32) {
  const Coef c = Read();
  Branch(v, &c.h, &c.k, c, false, out);
  return 0;
}
u32 EvalHyperY2(const BcdReal *v, BcdReal *out, GraphContext *, i32) {
  const Coef c = Read();
  Branch(v, &c.h, &c.k, c, true, out);
  return 0;
}

}  // namespace

void ConicAdd(const BcdReal *a, const BcdReal *b, BcdReal *out) {
  RealAdd(a, b, out);
  RealNormalize(out, out);
}
void ConicSub(const BcdReal *a, const BcdReal *b, BcdReal *out) {
  RealSub(a, b, out);
  RealNormalize(out, out);
}
void ConicMul(const BcdReal *a, const BcdReal *b, BcdReal *out) {
  RealMul(a, b, out);
  RealNormalize(out, out);
}
void ConicDiv(const BcdReal *a, const BcdReal *b, BcdReal *out) {
  RealDiv(a, b, out);
  RealNormalize(out, out);
}

u32 ConicSetupEntry(u32 form, GraphEntry *entries) {
  entries[0] = GraphEntry{};
  if (form < 1 || form > kConicForms) return 0;
  GraphEntry e{};
  e.style = kGraphStyleNormal;
  e.slot = static_cast<i32>(form);
  e.labelKind = 12;
  e.label = 4;
  e.labelText = ConicEquation(form);
  // Every form's trace shows the point's X and Y, and with Slope on its
  // slope dY/dX as "m=": the parameter T of a circle or an ellipse is the
  // drawing's own, not one of the equation.
  e.readoutKind = 4;
  const u32 xOfY = kGraphTypeBuiltin | kGraphTypeY | kGraphTypeFunc;
  const u32 yOfX = kGraphTypeBuiltin | kGraphTypeX | kGraphTypeFunc;
  const u32 param = kGraphTypeBuiltin | kGraphTypeT | kGraphTypeParam | kGraphTypeFunc;
  u32 n = 1;
  switch (form) {
    case 1: e.type = xOfY; e.builtin = EvalVertexForm; break;
    case 2: e.type = xOfY; e.builtin = EvalPolyForm; break;
    case 3: e.type = yOfX; e.builtin = EvalVertexForm; break;
    case 4: e.type = yOfX; e.builtin = EvalPolyForm; break;
    case 5: e.type = param; e.builtinParam = EvalCircle; break;
    case 6: e.type = param; e.builtinParam = EvalGeneralCircle; break;
    case 7: e.type = param; e.builtinParam = EvalEllipse; break;
    case 8:
      e.type = xOfY;
      e.builtin = EvalHyperX1;
      entries[1] = e;
      entries[1].builtin = EvalHyperX2;
      n = 2;
      break;
    default:
      e.type = yOfX;
      e.builtin = EvalHyperY1;
      entries[1] = e;
      entries[1].builtin = EvalHyperY2;
      n = 2;
      break;
  }
  entries[0] = e;
  entries[n] = GraphEntry{};
  return n;
}
