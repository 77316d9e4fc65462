// The function-memory keys on a line's token text: the line copied into a
// buffer the dialogue may grow, and the tokens it put in at the cursor
// read back as codes.
#include "apps/calc/runmat_fmem.h"

#include <cstring>
#include <vector>

#include "graph/app/graph_fmem.h"
#include "memory/token_len.h"

u32 RunMatFmemTokens(u32 key, const u8 *line, u32 len, u32 cursor, u16 *out) {
  return RunMatFmemTokensRoom(key, line, len, cursor, 255, out);
}

u32 RunMatFmemTokensRoom(u32 key, const u8 *line, u32 len, u32 cursor, u32 room, u16 *out) {
  if (len > room) len = room;
  // At most 255 bytes come in, so that out holds every token.
  if (room > len + 255) room = len + 255;
  // Static storage, filled afresh here: the pop-up waits for keys, and MENU
  // may leave it there. The line is copied before the pop-up can move main
  // memory.
  static std::vector<u8> g_buf;
  std::vector<u8> &buf = g_buf;
  buf.assign(room + 1, 0);
  if (len != 0) std::memcpy(buf.data(), line, len);  // an empty text may come without a buffer
  if (cursor > len) cursor = len;
  const u32 before = cursor;
  GraphFmemPopup(GraphFmemModeOfKey(key), buf.data(), &cursor, room);
  u32 n = 0;
  for (u32 i = before; i < cursor;) {
    out[n++] = static_cast<u16>(TokCodeAt(&buf[i]));
    // A zero byte the dialogue left in the text steps on like any other.
    i += TokLenAt(&buf[i]) == 2 ? 2 : 1;
  }
  return n;
}
