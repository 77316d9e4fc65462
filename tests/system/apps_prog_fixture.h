// Programs as the system tests make and read them: a new program opened in
// the editor from the main menu by keys, its token text read back from the
// program item; and the lines of a calculation document (RUN-MAT's Math
// input, e-ACT) read back from its item.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "memory/mcs_api.h"
#include "memory/mcs_store.h"
#include "memory/token_len.h"
#include "tests/support/harness.h"
#include "ui/keycodes.h"

// Bytes as hexadecimal pairs ("7F 00"), for messages that show them.
inline std::string Hex(const std::string &s) {
  static const char *d = "0123456789ABCDEF";
  std::string o;
  for (unsigned char c : s) {
    if (!o.empty()) o += ' ';
    o += d[c >> 4];
    o += d[c & 15];
  }
  return o;
}

// The bytes of a one- or two-byte token as a program holds them.
inline std::string TokenBytes(u32 token) {
  std::string b;
  if (token > 0xFF) b += static_cast<char>(token >> 8);
  b += static_cast<char>(token & 0xFF);
  return b;
}

// The token text of a program up to its terminator: a 0 that starts a
// character (the second byte of Xmin, 7F 00, is not one). "<none>" when the
// program does not exist.
inline std::string ProgramText(const char *name) {
  u32 size = 0;
  u8 *data = nullptr;
  if (McsOpenByKindPtr(kMcsKindProgram, name, &size, &data) != 0 || !data || size < 10) return "<none>";
  std::string t;
  for (u32 i = 10; i < size && data[i] != 0;) {
    const u32 w = TokStepIn(data + i, size - i);
    t.append(reinterpret_cast<char *>(data) + i, w);
    i += w;
  }
  return t;
}

// Index of the last entry of a calculation document, for DocEntryText.
inline constexpr u32 kDocLastEntry = 0xFFFFFFFF;

// The text of entry i (kDocLastEntry: the last one, the line being edited)
// of an open calculation document item (folder, name), walked token by
// token; "<none>" when there is none.
inline std::string DocEntryText(const char *folder, const char *name, u32 index) {
  u32 size = 0;
  u8 *data = nullptr;
  if (McsOpenInFolderPtr(folder, name, &size, &data) != 0 || !data || size < 8) return "<none>";
  u32 n = 0;
  std::memcpy(&n, data, 4);
  if (index == kDocLastEntry && n != 0) index = n - 1;
  if (index >= n) return "<none>";
  u32 word = 0;
  std::memcpy(&word, data + 4 + 4 * index, 4);
  const u32 off = word & 0xFFFFFF;
  const u8 kind = static_cast<u8>(word >> 24);
  const u32 at = off + (kind == 0x03 ? 8 : 0);
  std::string t;
  for (u32 i = at; i < size && data[i] != 0;) {
    const u32 w = TokStepIn(data + i, size - i);
    t.append(reinterpret_cast<char *>(data) + i, w);
    i += w;
  }
  return t;
}

// From the main menu: PROG (ALPHA X,theta,T), NEW, BASE for a Base-N
// program, the name, EXE: the editor on the new, empty program.
inline testing::AssertionResult NewProgramByKeys(const std::string &name, bool baseN) {
  testing::AssertionResult r = CalcPress("A");
  if (r && CalcTitle() != "@PROG") return testing::AssertionFailure() << "title " << CalcTitle();
  if (r) r = CalcPress("F3");
  if (r && baseN) r = CalcPress("F2");
  // The name field takes letters at once, as the PC keyboard posts them.
  for (size_t i = 0; r && i < name.size(); ++i) r = CalcPostCodes({static_cast<u16>(name[i] | kKeyTypedAlphaOnce)});
  if (r) r = CalcPress("EXE");
  if (r && CalcRow(1).rfind("======" + name, 0) != 0) return testing::AssertionFailure() << CalcScreenText();
  return r;
}
