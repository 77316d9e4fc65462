/*
 * Boots the calculator in math input and presses a key sequence, printing the current entry's
 * bytes with the mprint level and backup flag after each step. It then measures a fixed byte run
 * before and after cutting four bytes out of it.
 */
#include <gtest/gtest.h>
#include <string>
#include <cstdio>
#include <cstring>
#include "apps/calcdoc/calcdoc_store.h"
#include "kernel/calc_ram.h"
#include "tests/support/harness.h"
#include "tests/support/key_screens.h"
#include "tests/support/list_values.h"
#include "tests/support/screen_reader.h"
#include "ui/keycodes.h"
#include "ui/mprint.h"

static void Dump() {
  const u8 *t = CalcDocEntryText(CalcDocGetState()->current);
  // Stops at a null pointer or the first zero byte.
  for (; t && *t; ++t) std::printf("%02X ", *t);
  std::printf(" level=%u valid=%u\n", MprintGetState()->level_bytes, MprintGetState()->backup_valid);
}

TEST(Scratch, Item5) {
  HostFreeCalcRam();
  CalcUseMathInput();
  CalcStart();
  ASSERT_TRUE(CalcBootToMenu());
  ASSERT_TRUE(CalcPress("EXE"));
  for (const char *k : {"SHIFT ln", "LEFT", "RIGHT", "F4 F6 F1", "F4 F1 F2", "UP", "F4 F1 F2", "SHIFT log", "F4 F1 F1", "SHIFT ^", "^", "^2", "RIGHT"}) {
    ASSERT_TRUE(CalcPress(k));
    std::printf("%-10s ", k);
    Dump();
  }
  const char *hex = "A5 1D 1A 8D 1A 8D 1A 7F 29 1A 1C 1C 1C 8D 1A 7F 29 1A B5 1D 1A 8D 1A 8D 1A B8 1D 1A A8 1A A8 1A 32 1B 1B 1B 1A 1B 1E 1C 1C 1B 1C 1C 1B 1B 1E 1C 1C 1C 1B 1C 1C 1B 1B 1C 1C 1B 1C 1C 1B 1B 1E";
  u8 buf[300] = {};
  int n = 0;
  // strtol skips the space before each pair and moves p past it. The zeroed buffer leaves the
  // parsed run zero-ended.
  for (const char *p = hex; *p; ) { buf[n++] = (u8)strtol(p, (char **)&p, 16); }
  u16 w = 0; u8 h = 0;
  std::printf("measure=%d w=%d h=%d\n", MprintMeasure(buf, &w, &h), w, h);
  // Removes bytes 29 to 32 by shifting the tail down; the extra byte carries the zero terminator
  // along.
  std::memmove(buf + 29, buf + 33, n - 33 + 1);
  std::printf("measure2=%d w=%d h=%d\n", MprintMeasure(buf, &w, &h), w, h);
  CalcStop();
}
