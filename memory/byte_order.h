// 16- and 32-bit numbers read from and written to a byte buffer at any
// alignment. Main memory keeps its items in the machine's own order (Get16,
// Put32 ...); host files and the storage memory's records keep them
// big-endian (Get16Be, Put32Be ...); a backup file says by its header which
// of the two it holds (the forms taking `big`).
#pragma once
#include <cstring>

#include "kernel/types.h"

namespace byteorder {

inline u16 Get16(const u8 *p) {
  u16 v;
  std::memcpy(&v, p, 2);
  return v;
}
inline u32 Get32(const u8 *p) {
  u32 v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void Put16(u8 *p, u16 v) { std::memcpy(p, &v, 2); }
inline void Put32(u8 *p, u32 v) { std::memcpy(p, &v, 4); }

inline u16 Get16Be(const u8 *p) { return static_cast<u16>(p[0] << 8 | p[1]); }
inline u32 Get32Be(const u8 *p) { return u32{p[0]} << 24 | u32{p[1]} << 16 | u32{p[2]} << 8 | p[3]; }
inline void Put16Be(u8 *p, u16 v) {
  p[0] = static_cast<u8>(v >> 8);
  p[1] = static_cast<u8>(v);
}
inline void Put32Be(u8 *p, u32 v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (24 - 8 * i));
}

inline u16 Get16(const u8 *p, bool big) { return big ? Get16Be(p) : Get16(p); }
inline u32 Get32(const u8 *p, bool big) { return big ? Get32Be(p) : Get32(p); }
inline void Put16(u8 *p, u16 v, bool big) { big ? Put16Be(p, v) : Put16(p, v); }
inline void Put32(u8 *p, u32 v, bool big) { big ? Put32Be(p, v) : Put32(p, v); }

}  // namespace byteorder
