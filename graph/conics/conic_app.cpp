// The conic sections application's screens and key loops.
#include "graph/conics/conic_app.h"

#include <cstring>

#include "data/fkey_icon_codes.h"
#include "data/msg_ids.h"
#include "graph/app/graph_funcs.h"
#include "graph/conics/conic_model.h"
#include "graph/engine/graph_draw.h"
#include "graph/engine/graph_plot.h"
#include "graph/memory/gmem_record.h"
#include "graph/memory/gmem_vwin.h"
#include "graph/screen/graph_cursor.h"
#include "graph/screen/graph_screen.h"
#include "graph/screen/graph_tools.h"
#include "graph/screen/graph_trace.h"
#include "graph/screen/vwin_screen.h"
#include "memory/mcs_api.h"
#include "number/numparse.h"
#include "number/numtext.h"
#include "number/realop.h"
#include "ui/edit.h"
#include "ui/errbox.h"
#include "ui/errcode.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/msg.h"
#include "ui/setup.h"
#include "ui/setup_screen.h"
#include "ui/sysvar.h"
#include "ui/text.h"

namespace {

constexpr FkeyItem B{0, kFkeyBlank, 0};
constexpr FkeyItem K(i16 icon, u32 key) { return {icon, kFkeyKeyCode, key}; }

const FkeyItem kEditorPage[6] = {B, B, B, B, B, K(kIconDRAW, kKeyExe)};
const FkeyItem kBlank[6] = {B, B, B, B, B, B};

// The graph screen's OPT holds the picture memories; its SHIFT group, whose
// pages the plain keys also reach, holds the graph tools with the analyses
// of the form's family under G-SLV.
constexpr u16 kGraphOptVariant = 5;

void ReverseRows(i32 first, i32 last) { LcdReverseArea(0, (first - 1) * 8, 127, last * 8 - 1); }

// The equation on a pair of text rows (the second left blank).
void DrawForm(u32 form, i32 row, bool selected) {
  TextLocate(1, row);
  TextPrintField(ConicEquation(form), 21);
  TextLocate(1, row + 1);
  TextPrintField("", 21);
  if (selected) ReverseRows(row, row + 1);
}

BcdReal VarValue(char letter) {
  Value v;
  std::memset(&v, 0, sizeof v);
  SysReadVariable(static_cast<u8>(letter), &v);
  return v.re;
}

void ShowLine(const ConicResult &r) {
  GraphClearReadout();
  const char *label = r.kind == kConicLineX ? "X=" : "Y=";
  GraphShowValue(1, 8, label, &r.value, false);
}

// Draws a line across the graph (X = v or Y = v) into the planes and the
// display.
void DrawLine(GraphContext *ctx, const ConicResult &r) {
  i32 at = 0;
  if (r.kind == kConicLineX) {
    if (GraphXToColumn(&r.value, &at, &ctx->view, ctx->runFlags) != 0) return;
    GraphDrawLine(at, 1, at, kGraphLastRow, ctx->planes, kGraphStyleNormal, ctx->runFlags);
  } else {
    if (GraphYToRow(&r.value, &at, &ctx->view) != 0) return;
    GraphDrawLine(1, at, kGraphLastColumn, at, ctx->planes, kGraphStyleNormal, ctx->runFlags);
  }
}

// The two asymptotes as temporary entries: Y = K +- s (X - H).
u32 DrawAsymptotes(GraphContext *ctx, const ConicResult &r) {
  static u8 texts[2][96];
  for (int k = 0; k < 2; ++k) {
    u8 *p = texts[k];
    auto put = [&](const BcdReal &v) {
      u8 tokens[22];
      NumRealToTokens(&v, tokens);
      for (u8 *t = tokens; *t; ++t) *p++ = *t;
    };
    *p++ = '(';
    put(r.y[0]);
    *p++ = ')';
    *p++ = k == 0 ? kTokAdd : kTokSub;
    *p++ = '(';
    put(r.value);
    *p++ = ')';
    *p++ = kTokMul;
    *p++ = '(';
    *p++ = 'X';
    *p++ = kTokSub;
    *p++ = '(';
    put(r.x[0]);
    *p++ = ')';
    *p++ = ')';
    *p = 0;
  }
  GraphEntry lines[3] = {};
  for (int k = 0; k < 2; ++k) {
    lines[k].text = texts[k];
    lines[k].type = kGraphTypeX | kGraphTypeFunc;
    lines[k].style = ctx->lineStyle ? ctx->lineStyle : u8{kGraphStyleNormal};
  }
  GraphEntry *keep = ctx->entries;
  ctx->entries = lines;
  const u32 e = GraphPlotAll(ctx);
  ctx->entries = keep;
  return e;
}

// The coefficients a picture was drawn with, kept beside it in a work item:
// a picture whose coefficients have changed since (in RUN-MAT, say) is
// drawn again rather than shown.
constexpr const char *kDrawnCoefs = "CONICCF";
constexpr const char kLetters[] = "ABCDHKR";

void CurrentCoefs(BcdReal out[7]) {
  for (int i = 0; i < 7; ++i) out[i] = VarValue(kLetters[i]);
}

void KeepCoefs() {
  BcdReal c[7];
  CurrentCoefs(c);
  McsDeleteByKind(kMcsKindWork, kDrawnCoefs);
  McsCreateByKind(kMcsKindWork, kDrawnCoefs, sizeof c, c);
}

bool CoefsUnchanged() {
  u32 size = 0;
  u8 *data = nullptr;
  if (McsOpenByKindPtr(kMcsKindWork, kDrawnCoefs, &size, &data) != 0 || data == nullptr) return false;
  BcdReal c[7];
  CurrentCoefs(c);
  return size == sizeof c && std::memcmp(data, c, sizeof c) == 0;
}

}  // namespace

i32 ConicGSolve(u32 code, u32 form, GraphContext *ctx) {
  FkeyBackToLevelRoot();
  GraphPrepareScreen(ctx);
  ConicResult r;
  const u32 e = ConicAnalyze(code, form, &r);
  if (e == kErrSyntax) return 0;
  if (e != 0) {
    ErrBox(ErrCodeOf(e));
    return kGraphExitExit;
  }
  GraphPointer cursor{};
  u32 at = 0;
  for (;;) {
    GraphPrepareScreen(ctx);
    switch (r.kind) {
      case kConicPoints: {
        GraphStoreVar('X', &r.x[at]);
        GraphStoreVar('Y', &r.y[at]);
        if (ctx->optionFlags & kGraphOptCoord) GraphShowTwoValues(&r.x[at], &r.y[at]);
        i32 col = 0, row = 0;
        const bool onScreen = GraphXToColumn(&r.x[at], &col, &ctx->view, ctx->runFlags) == 0 &&
                              GraphYToRow(&r.y[at], &row, &ctx->view) == 0;
        cursor.col = col;
        cursor.row = row;
        cursor.hidden = onScreen ? 0 : 1;
        break;
      }
      case kConicLineX:
      case kConicLineY:
        DrawLine(ctx, r);
        GraphPrepareScreen(ctx);
        ShowLine(r);
        cursor.hidden = 1;
        break;
      case kConicValue: {
        const u8 var = r.name == 'L' ? 'L' : r.name == 'r' ? 'R' : 'E';
        GraphStoreVar(var, &r.value);
        const char label[3] = {r.name, '=', 0};
        GraphClearReadout();
        GraphShowValue(1, 8, label, &r.value, false);
        cursor.hidden = 1;
        break;
      }
      default:
        if (const u32 de = DrawAsymptotes(ctx, r)) {
          ErrBox(ErrCodeOf(de));
          GmemDeleteGraphRecord();
          return kGraphExitShown;
        }
        GraphPrepareScreen(ctx);
        cursor.hidden = 1;
        break;
    }
    // What the result is: the conic's equation on the top line when labels
    // are shown, and the analysis' caption above the read-out.
    TraceShowLabel(ctx, 0);
    GsolveCaption(code);
    u32 typed = 0;
    const u32 key = GraphCursorKey(&cursor, kCursorPointer, &typed);
    if (r.count > 1 && (key == kKeyRight || key == kKeyDown)) {
      at = (at + 1) % r.count;
      continue;
    }
    if (r.count > 1 && (key == kKeyLeft || key == kKeyUp)) {
      at = (at + r.count - 1) % r.count;
      continue;
    }
    if (key == kKeyExit) return kGraphExitExit;
    if (key == kKeyQuit) return kGraphExitQuit;
    if (key == kKeyAc) return kGraphExitAc;
    if (key == kKeyGraphTable) return kGraphExitShown;
    if (key == kKeyVWindow) {
      if (GraphOpenVwinScreen(0) != 0) return kGraphExitChanged;
      continue;
    }
    if (key == kKeySetup) {
      if (GraphRunSetup() != 0) return kGraphExitChanged;
      continue;
    }
    if (key >= 30000 && key < 30200) continue;
    return static_cast<i32>(key);
  }
}

namespace {

// The stored image of the last drawing shown again: false when there is
// none.
bool ConicRedraw(GraphContext *ctx) {
  if (GmemReadScreen(ctx->planes) != 0) return false;
  GraphPrepareScreen(ctx);
  return true;
}

// Draws the form's curve on a cleared image and records it as drawn: 0, or
// the plot's error code (the drawn graph then forgotten).
u32 ConicDraw(GraphContext *ctx, u32 form) {
  GraphClearBuffer(ctx);
  if (const u32 e = GraphPlotAll(ctx)) {
    GmemDeleteGraphRecord();
    return e;
  }
  GmemWriteGraphMode(static_cast<u8>(form));
  KeepCoefs();
  return 0;
}

// The graph screen's keys over the drawn curve with the form's menus; the
// analyses run here. The graph screen's result.
i32 ConicRunGraphLoop(GraphContext *ctx, u32 form) {
  GraphMenuFrame menus;
  GraphMenuEnter(&menus, ctx, kGraphOptVariant, ConicShiftVariant(form), 0);
  i32 r = 0;
  u32 key = 0;
  for (;;) {
    r = GraphKeyLoop(ctx, key);
    key = 0;
    if (r > 0 && ConicAnalysisOf(static_cast<u32>(r)) != nullptr) {
      const i32 g = ConicGSolve(static_cast<u32>(r), form, ctx);
      GmemReadScreen(ctx->planes);  // the analysis' lines go with it
      if (g == 0) continue;          // no such analysis for this form
      // EXIT (or an error box) at a result leaves the graph as from the graph.
      if (g < 0) {
        r = g;
        break;
      }
      key = static_cast<u32>(g);
      continue;
    }
    break;
  }
  GraphMenuLeave(&menus);
  return r;
}

}  // namespace

i32 ConicGraphScreen(u32 form, i32 mode) {
  static GraphContext ctx;
  static GraphEntry entries[3];
  std::memset(&ctx, 0, sizeof ctx);
  GraphInitContext(&ctx);
  // A single screen.
  ctx.screenFlags = static_cast<u8>(ctx.screenFlags & ~kGraphScreenModeMask);
  // The slope read-out follows CONICS's own Slope setting alone (the
  // Derivative setting of GRAPH is not on CONICS's SET UP list).
  if (SetupGetItem(kSetupSlope) == 0) {
    ctx.optionFlags |= kGraphOptDerivative;
  } else {
    ctx.optionFlags = static_cast<u8>(ctx.optionFlags & ~kGraphOptDerivative);
  }
  if (GmemEnsureGraphMode() != 0) {
    return GraphShowError(kErrMemory);
  }
  if (mode == kGraphShowLast && GmemReadGraphMode() != form) return kGraphExitNothing;
  if (const u32 e = GraphLoadVwin(&ctx, 1)) {
    return GraphShowError(e);
  }
  ConicSetupEntry(form, entries);
  ctx.entries = entries;
  if (mode == kGraphDrawFuncs && GmemReadGraphMode() == form) mode = kGraphShowLast;
  if (mode == kGraphShowLast && !CoefsUnchanged()) mode = kGraphDrawFuncs;
  const bool redrawn = mode == kGraphShowLast && ConicRedraw(&ctx);
  if (!redrawn) {
    if (const u32 e = ConicDraw(&ctx, form)) {
      return GraphShowError(e);
    }
  }
  GmemWriteScreen(ctx.planes);
  return ConicRunGraphLoop(&ctx, form);
}

i32 ConicSelectForm(u32 *top, u32 *cursor) {
  FkeySetPage(1, kBlank);
  FkeyPushLevel(1);
  i32 result = -2;
  for (;;) {
    TextClearRows(1, 7);
    char title[40];
    MsgText(kMsgSelectEquation, title);
    TextLocate(1, 1);
    TextPrintField(title, 21);
    for (u32 i = 0; i < 3; ++i) DrawForm(*top + i, 2 + 2 * static_cast<i32>(i), *top + i == *cursor);
    if (*top > 1) {
      TextLocate(21, 2);
      TextPrint(kTextArrowUp);
    }
    if (*top + 2 < kConicForms) {
      TextLocate(21, 7);
      TextPrint(kTextArrowDown);
    }
    FkeyDrawRow();
    u32 key = 0;
    if (KeyGetKey(&key) != 0) continue;
    if (key == kKeyDown) {
      if (*cursor == kConicForms) {
        *cursor = 1;
        *top = 1;
      } else {
        ++*cursor;
        if (*cursor > *top + 2) ++*top;
      }
    } else if (key == kKeyUp) {
      if (*cursor == 1) {
        *cursor = kConicForms;
        *top = kConicForms - 2;
      } else {
        --*cursor;
        if (*cursor < *top) --*top;
      }
    } else if (key == kKeyExe) {
      result = static_cast<i32>(*cursor);
      break;
    } else if (key == kKeyQuit) {
      *top = *cursor = 1;
    } else if (key == kKeyVWindow) {
      GraphOpenVwinScreen(0);  // a change forgets the drawn graph
    } else if (key == kKeySetup) {
      u32 changed = 0;
      SetupScreen("@CONICS", &changed);
      if (changed) GmemDeleteGraphRecord();
    }
  }
  FkeyPopLevel();
  ConicWriteMem(*cursor);
  return result;
}

i32 ConicEditCoefficients(u32 form) {
  const char *letters = ConicLetters(form);
  const u32 count = static_cast<u32>(std::strlen(letters));
  u32 line = 0;
  FkeySetPage(1, kEditorPage);
  FkeyPushLevel(1);
  i32 result = -2;
  for (;;) {
    TextClearRows(1, 7);
    DrawForm(form, 1, false);
    for (u32 i = 0; i < count; ++i) {
      const i32 row = 3 + static_cast<i32>(i);
      Value v;
      std::memset(&v, 0, sizeof v);
      v.re = VarValue(letters[i]);
      char cell[32];
      NumFormatCell10(&v, cell);
      const char *shown = cell;
      while (*shown == ' ') ++shown;
      char text[40] = {letters[i], '=', 0};
      std::strcat(text, shown);
      TextLocate(1, row);
      TextPrintField(text, 21);
      if (i == line) ReverseRows(row, row);
    }
    FkeyDrawRow();
    u32 key = 0;
    u32 isChar = KeyGetKeyTypingX(&key);
    if (isChar || key == kKeyRight) {
      BcdReal v = VarValue(letters[line]);
      const char prompt[3] = {letters[line], '=', 0};
      const i32 r = EditReadNumber(isChar ? 1 : 0, &key, 3 + static_cast<i32>(line), &v, prompt);
      if (r == -1) {
        result = -1;
        break;
      }
      if (r != 0) continue;
      Value value;
      std::memset(&value, 0, sizeof value);
      RealFracToDecimal(&v, &value.re);
      SysStoreVariable(static_cast<u8>(letters[line]), &value);
      GmemDeleteGraphRecord();
      if (line + 1 < count) ++line;
      continue;
    }
    if (key == kKeyUp && line > 0) --line;
    if (key == kKeyDown && line + 1 < count) ++line;
    if (key == kKeyExe || key == kKeyGraphTable) {
      if (ConicCheckCoefficients(form) != 0) {
        GmemDeleteGraphRecord();
        ErrBox(kErrMa);
        continue;
      }
      result = key == kKeyExe ? kGraphDrawFuncs : kGraphShowLast;
      break;
    }
    if (key == kKeyExit) break;
    if (key == kKeyQuit) {
      result = -1;
      break;
    }
  }
  FkeyPopLevel();
  return result;
}

u32 ConicAppMain(u32 fromMainMenu, u16 submode) {
  KeySetMenuMask(231);
  FkeySetPage(0, kBlank);
  FkeyPushLevel(0);
  KeyForgetDrawnRow();
  u32 top = 1, cursor = 1, form = 1;
  enum State { kList, kEditor, kGraph } state = kList;
  i32 mode = kGraphDrawFuncs;
  if (fromMainMenu == 0) {
    // Back from another application: the last chosen form's graph at once.
    // The editor strip (submode 1) opens its list on the form it chose.
    const u32 mem = ConicReadMem();
    if (mem != 0) {
      form = cursor = mem;
      top = mem <= 3 ? 1 : mem - 2;
      if (top > kConicForms - 2) top = kConicForms - 2;
      if (submode == 0) {
        state = kGraph;
        mode = kGraphShowLast;
      }
    }
  }
  for (;;) {
    if (state == kList) {
      const i32 r = ConicSelectForm(&top, &cursor);
      if (r > 0) {
        form = static_cast<u32>(r);
        state = kEditor;
      }
      continue;
    }
    if (state == kEditor) {
      const i32 r = ConicEditCoefficients(form);
      if (r == kGraphDrawFuncs || r == kGraphShowLast) {
        mode = r;
        state = kGraph;
      } else {
        if (r == -1) top = cursor = 1;
        state = kList;
      }
      continue;
    }
    if (ConicCheckCoefficients(form) != 0) {
      GmemDeleteGraphRecord();
      ErrBox(kErrMa);
      state = kEditor;
      continue;
    }
    i32 r = ConicGraphScreen(form, mode);
    if (r == kGraphExitNothing && mode == kGraphShowLast) r = ConicGraphScreen(form, kGraphDrawFuncs);
    if (r == kGraphExitQuit) {
      top = cursor = 1;
      state = kList;
    } else {
      state = kEditor;
    }
    mode = kGraphDrawFuncs;
  }
}

u16 ConicShiftVariant(u32 form) {
  if (form <= 4) return 11;
  if (form <= 6) return 7;
  return form == 7 ? 12 : 13;
}
