// What the parts of the document engine share: the key loop and commands
// (calcdoc_engine.cpp), results and their conversions (calcdoc_result.cpp),
// execution of calculation lines (calcdoc_exec.cpp), strips
// (calcdoc_strip.cpp) and the line editors (calcdoc_line.cpp). The open
// document's state and the current line's kind, the key reader, storing the
// edited text into the current line, and what each part offers the others.
// Calculator thread only.
#pragma once
#include <cstring>

#include "apps/calcdoc/calcdoc.h"
#include "apps/calcdoc/calcdoc_store.h"
#include "kernel/types.h"
#include "number/value.h"

namespace calcdoc {

inline CalcDocState &Doc() { return *CalcDocGetState(); }

inline u8 KindAt(u32 i) { return DocKindOf(CalcDocEntryType(i)); }
inline u8 CurrentKind() { return KindAt(Doc().current); }

inline bool IsTextKind(u8 k) { return k == kDocText || k == kDocTemplateText; }

inline bool EmptyText(u32 i) {
  const u8 *t = CalcDocEntryText(i);
  return t == nullptr || t[0] == 0;
}

inline bool IsRun() { return std::strcmp(Doc().name, kDocNameRun) == 0; }
inline bool IsEact() { return std::strcmp(Doc().name, kDocNameEact) == 0; }

// Reads a key as KeyGetKey does. In the e-activity editor SHIFT -> is the
// strip switch: before any strip has run the kernel hands it on to the
// editor, where it switches nothing and so does nothing. Read as its plain
// arrow it would type one, or start the current strip's name afresh and take
// the next EXE to store it: it comes back as character 0, which the readers
// take as no key.
u32 ReadKey(u32 *key);

// The entry word, width and height a line of `kind` with `text` is stored with.
CalcDocLineInfo LineInfo(u8 kind, const u8 *text);
// Stores the edited text into the current line; false when memory is short.
bool StoreLine(const u8 *text);

// Measures the text lines again when a document starts, for the sizes an
// earlier build stored (calcdoc_line.cpp says why); the document counts as
// unchanged.
void CalcDocMeasureOlderLines();

// Edits the current calculation or text line. `first` is the key that
// started it (a character, an edit key or kKeyEditLine); the result is the
// key or command handed back to the engine.
u32 CalcDocEditLine(u32 first, bool first_is_char, u16 start_cursor);
// Edits the current strip's name inside its bar. `first` is the key that
// started it: a typed character starts a new name, LEFT and RIGHT edit the
// name it has. The result is the key or command handed back to the engine.
u32 CalcDocEditStripName(u32 first, bool first_is_char);

// ---- the engine (calcdoc_engine.cpp) ----

// Installs the document's pages and menu groups (calcdoc_engine.cpp says
// when open_level is wanted).
void InstallPages(bool open_level = false);

// ---- results and conversions (calcdoc_result.cpp) ----

// Whether a result is laid out in textbook form under its line.
bool FitsTextbook(const Value &v);
// Lays a result out and stores it below line i (replacing the result there).
bool StoreResult(u32 i, Value *v, u16 form);
// F<>D, the fraction form, the sexagesimal and engineering keys on the
// result at index.
void CalcDocConvertResult(u32 index, u32 key);
// Opens the viewer of the list or matrix result at index.
void CalcDocViewResult(u32 index);
// Opens the viewer of List Ans (kind list) or Mat Ans (kind matrix).
void CalcDocViewAns(int kind);

// ---- execution (calcdoc_exec.cpp) ----

// The outcome of an execution: the line to edit at an error (-1 none) and
// its cursor; view when the last result opens its viewer.
struct ExecOutcome {
  i32 edit_line = -1;
  u16 cursor = 0;
  bool view = false;
  // The line's list or matrix result stands as List Ans or Mat Ans (with
  // whatever the line stored) but the document had no room for its copy:
  // the viewer shows it from Ans. The value kind, or 0.
  int view_ans = 0;
};
// Executes the calculation lines from line `from` down to the next stop line.
ExecOutcome CalcDocExecuteFrom(u32 from);

// ---- strips (calcdoc_strip.cpp) ----

// Runs the strip at index as the child application.
void RunStrip(u32 index);
// Asks an application and inserts a strip for it above the current line.
void InsertStrip(u8 kind);

}  // namespace calcdoc
