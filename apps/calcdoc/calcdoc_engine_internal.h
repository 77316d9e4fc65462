// What the document engine (calcdoc_engine.cpp) and its line editors
// (calcdoc_line.cpp) share: the open document's state and the current line's
// kind, the key reader, storing the edited text into the current line, and
// the editors the engine hands keys to. Calculator thread only.
#pragma once
#include "apps/calcdoc/calcdoc.h"
#include "apps/calcdoc/calcdoc_store.h"
#include "kernel/types.h"

namespace calcdoc {

inline CalcDocState &Doc() { return *CalcDocGetState(); }

inline u8 KindAt(u32 i) { return DocKindOf(CalcDocEntryType(i)); }
inline u8 CurrentKind() { return KindAt(Doc().current); }

inline bool IsTextKind(u8 k) { return k == kDocText || k == kDocTemplateText; }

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

// Edits the current calculation or text line. `first` is the key that
// started it (a character, an edit key or kKeyEditLine); the result is the
// key or command handed back to the engine.
u32 CalcDocEditLine(u32 first, bool first_is_char, u16 start_cursor);
// Edits the current strip's name inside its bar. `first` is the key that
// started it: a typed character starts a new name, LEFT and RIGHT edit the
// name it has. The result is the key or command handed back to the engine.
u32 CalcDocEditStripName(u32 first, bool first_is_char);

}  // namespace calcdoc
