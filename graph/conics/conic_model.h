// The conic sections: nine forms whose coefficients live in the variables
// A, B, C, D, H, K and R, their graph entries evaluated by routines of
// their own, the check that a form can be drawn, and the analyses of a drawn
// conic (focus, vertex, directrix, intercepts, ...).
//
// Forms: 1 X=A(Y-K)^2+H, 2 X=AY^2+BY+C, 3 Y=A(X-H)^2+K, 4 Y=AX^2+BX+C,
// 5 (X-H)^2+(Y-K)^2=R^2, 6 AX^2+AY^2+BX+CY+D=0, 7 ellipse, 8 hyperbola
// opening sideways, 9 hyperbola opening up and down.
//
// Calculator thread only.
#pragma once
#include "graph/engine/graph_context.h"
#include "kernel/types.h"
#include "number/real.h"

inline constexpr u32 kConicForms = 9;

// The coefficient letters of a form in editor order ("AKH", "ABCD", ...);
// the empty text outside 1-9.
const char *ConicLetters(u32 form);
// The equation of a form in display characters ("X=A(Y-K)²+H", ...): the
// form list's and the graph label's text; the empty text outside 1-9.
const char *ConicEquation(u32 form);
// 1 when the coefficients cannot be drawn (Ma ERROR), else 0.
u32 ConicCheckCoefficients(u32 form);
// Sets the entry (two for the hyperbolas) of a form; entries must hold
// three. A form outside 1-9 gives only the end entry. The count.
u32 ConicSetupEntry(u32 form, GraphEntry *entries);

// Real operations followed by normalisation.
void ConicAdd(const BcdReal *a, const BcdReal *b, BcdReal *out);
void ConicSub(const BcdReal *a, const BcdReal *b, BcdReal *out);
void ConicMul(const BcdReal *a, const BcdReal *b, BcdReal *out);
void ConicDiv(const BcdReal *a, const BcdReal *b, BcdReal *out);

// The forms as bits: form f is bit f - 1.
constexpr u16 ConicFormBit(u32 form) { return static_cast<u16>(1u << (form - 1)); }
inline constexpr u16 kConicParabolas = 0x00F, kConicCircles = 0x030, kConicEllipse = 0x040, kConicHyperbolas = 0x180;

// The analyses, one row each: X(tag, code, caption, caption column, forms
// that offer it). The code is the graph screen's command (the F-key's code
// in the family's G-SLV menu); kConic<tag> names it; conic_model.cpp works
// the analysis out in Analyze<tag>; the caption is shown above the result
// in the small font at the column. The key itself stands on the family's
// G-SLV page in ui/fkey_groups.cpp (a lower layer, which repeats the
// code); the conic tests check that every row has its key there and that
// no key is left without a row.
#define CONIC_ANALYSES(X)                                                                                   \
  X(Focus, 30248, "FOCUS", 28, kConicParabolas | kConicEllipse | kConicHyperbolas)                          \
  X(Symmetry, 30249, "SYMMETRY", 23, kConicParabolas)                                                       \
  X(Directrix, 30250, "DIRECTRIX", 24, kConicParabolas)                                                     \
  X(Vertex, 30251, "VERTEX", 27, kConicParabolas | kConicEllipse | kConicHyperbolas)                        \
  X(Length, 30252, "LENGTH", 26, kConicParabolas)                                                           \
  X(Eccentricity, 30253, "ECCENTRICITY", 20, kConicParabolas | kConicEllipse | kConicHyperbolas)            \
  X(XIcpt, 30254, "X-ICPT", 27, kConicParabolas | kConicCircles | kConicEllipse | kConicHyperbolas)         \
  X(YIcpt, 30255, "Y-ICPT", 27, kConicParabolas | kConicCircles | kConicEllipse | kConicHyperbolas)         \
  X(Center, 30256, "CENTER", 26, kConicCircles | kConicEllipse | kConicHyperbolas)                          \
  X(Radius, 30257, "RADIUS", 27, kConicCircles)                                                             \
  X(Asymptotes, 30258, "ASYMPTOTES", 22, kConicHyperbolas)

#define CONIC_ANALYSIS_CODE(tag, code, caption, column, forms) kConic##tag = code,
enum ConicAnalysis : u32 { CONIC_ANALYSES(CONIC_ANALYSIS_CODE) };
#undef CONIC_ANALYSIS_CODE

// An analysis' row as CONIC_ANALYSES gives it.
struct ConicAnalysisRow {
  u32 code;
  const char *caption;
  i32 column;
  u16 forms;  // ConicFormBit of each form that offers it
};
// The row of an analysis code; nullptr for a code that is none.
const ConicAnalysisRow *ConicAnalysisOf(u32 code);

// What an analysis found.
enum ConicResultKind : u8 {
  kConicPoints = 1,     // count points (x, y)
  kConicLineX = 2,      // the line X = value
  kConicLineY = 3,      // the line Y = value
  kConicValue = 4,      // a value shown as name "=" and stored in that variable
  kConicAsymptote = 5,  // Y = y[0] +- value (X - x[0])
};
struct ConicResult {
  u8 kind;
  u8 count;
  char name;  // 'L', 'r' (stored in R) or 'e' (stored in E)
  BcdReal x[4], y[4];
  BcdReal value;
};
// One analysis of a form: 0; 3 (Ma ERROR) when a value is an error; 21
// (Not Found) for intercepts that do not exist; 2 when the code is no
// analysis or the form has no such analysis.
u32 ConicAnalyze(u32 code, u32 form, ConicResult *out);

// "conicmem": the form last chosen (1-9), 0 when missing or out of range.
u32 ConicReadMem();
// Whether size bytes read from a file are "conicmem" as written: a form
// 1-9, or 0 for none (a host file's copy carries none), zeros to the
// word's end.
bool ConicMemItemOk(const u8 *data, u32 size);
u32 ConicWriteMem(u32 form);
