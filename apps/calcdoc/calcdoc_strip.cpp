// The document's strips: running the strip's application on its data, and
// inserting a new strip for an application the user picks.
#include <algorithm>
#include <cstring>

#include "apps/calcdoc/calcdoc.h"
#include "apps/calcdoc/calcdoc_draw.h"
#include "apps/calcdoc/calcdoc_engine_internal.h"
#include "kernel/apps.h"
#include "kernel/task.h"
#include "memory/byte_order.h"
#include "memory/token_len.h"
#include "ui/errbox.h"
#include "ui/errcode.h"
#include "ui/lcd.h"
#include "ui/msg.h"
#include "ui/text.h"

namespace calcdoc {

// Runs the strip at index: its application becomes the CHLD task on the
// strip's data, and the editor comes back here when the user switches back.
void RunStrip(u32 index) {
  const u8 *d = CalcDocEntryData(index);
  if (d == nullptr) return;
  const u16 id = byteorder::Get16(d + 12);
  Doc().modified = 1;
  Doc().strip = index;
  SysChildApp row{};
  if (SysFindChildApp(id, &row) != 1) return;
  TextCursorOff();
  if (SysRunChildApp(&row) != 0) ErrBox(kErrMemory);
  InstallPages();
}

// Asks an application and inserts a strip for it above the current line.
void InsertStrip(u8 kind) {
  SysChildApp row{};
  if (!IsEact() || EactSelectStripApp(&row) != 1) return;
  u32 at = Doc().current;
  if (kind == kDocResult && at > 0) --at;
  CalcDocStripHead head{};
  std::strncpy(head.app, row.name ? row.name : "", sizeof head.app - 1);
  head.id = row.id;
  head.sub = row.sub_id;
  // A new strip is named after the application chosen for it; the user
  // renames it by typing on its bar.
  char caption[40];
  if (!MsgText(static_cast<i32>(row.message), caption)) caption[0] = 0;
  const char *text = caption;
  while (TokCodeAt(text) == kLcdCodeAdvance) text += 2;  // the caption's leading layout codes
  u8 name[kDocStripNameSize] = {};
  std::memcpy(name, text, std::min<size_t>(std::strlen(text), kDocStripNameSize - 1));
  while (CalcDocStripNameColumns(name) > kDocStripNameColumns) name[std::strlen(reinterpret_cast<char *>(name)) - 1] = 0;
  head.name = name;
  if (CalcDocInsertEntry(at, {DocTypeWord(kDocStrip), 128, 12}, &head)) {
    Doc().current = at;
    Doc().modified = 1;
  } else {
    ErrBox(kErrMemory);
  }
}

}  // namespace calcdoc
