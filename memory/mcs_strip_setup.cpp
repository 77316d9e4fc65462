// A strip's own settings in its data: a block of the settings where the
// strip differs from the file's, read and written against the base the
// work areas hold.
#include "memory/mcs_strip_setup.h"

#include <cstring>

#include "memory/byte_order.h"
#include "memory/mcs_group.h"
#include "memory/mcs_group_internal.h"
#include "memory/mcs_workarea.h"
#include "ui/setup.h"
#include "ui/setup_screen.h"

namespace {

using byteorder::Get16;
using byteorder::Get32;
using byteorder::Put16;
using byteorder::Put32;

// The block "$GLOBAL" (the folder that stands for the system's areas in
// files). Of flags 1: in rising order a u8 pair (SET UP item, value) for
// each setting where the strip differs from the base, zeros filling its
// last word (the document's entries keep sizes of whole words). Of flags 0,
// the form of the build before: the one item "SETUP", the whole SET UP
// array as the strip was left.
constexpr char kSetupItem[] = "SETUP";
constexpr u32 kWholeBlock = kMcsWorkFolderHead + kMcsWorkItemHead + kMcsSetupSize;
constexpr u8 kSetupPairs = 1;

// The settings the work areas hold for the strips.
struct StripSetups {
  u8 base[kMcsSetupSize];
  bool base_held = false;
  u8 strip[kMcsSetupSize];
  bool strip_held = false;
};
StripSetups g_setups;

// The data length of a block of `count` pairs: whole words.
u32 PairsLength(u32 count) { return (2 * count + 3) & ~3u; }

}  // namespace

const u8 *McsStripSetupBase() {
  if (!g_setups.base_held) std::memcpy(g_setups.base, SetupItemAddress(0), kMcsSetupSize);
  g_setups.base_held = true;
  return g_setups.base;
}

void McsStripSetupAppend(const u8 *setup, const u8 *base, std::vector<u8> *out) {
  std::vector<u8> pairs;
  for (u8 item = 0; item < kMcsSetupSize; ++item) {
    if (!SetupIsSetting(item) || setup[item] == base[item]) continue;
    pairs.push_back(item);
    pairs.push_back(setup[item]);
  }
  if (pairs.empty()) return;
  u8 h[kMcsWorkFolderHead] = {};
  std::memcpy(h, kMcsGlobalFolder, std::strlen(kMcsGlobalFolder));
  h[8] = kSetupPairs;
  const u32 count = static_cast<u32>(pairs.size() / 2);
  Put16(h + 10, static_cast<u16>(count));
  pairs.resize(PairsLength(count), 0);
  Put32(h + 12, static_cast<u32>(pairs.size()));
  out->insert(out->end(), h, h + kMcsWorkFolderHead);
  out->insert(out->end(), pairs.begin(), pairs.end());
}

u32 McsStripSetupRead(const u8 *h, u32 size, const u8 *base, u8 *setup) {
  constexpr u32 kHead = kMcsWorkFolderHead;
  if (size < kHead || std::memcmp(h, kMcsGlobalFolder, std::strlen(kMcsGlobalFolder) + 1) != 0) return 0;
  u8 s[kMcsSetupSize];
  if (base != nullptr) std::memcpy(s, base, kMcsSetupSize);
  u32 len = 0;
  if (h[8] == kSetupPairs) {
    const u32 n = Get16(h + 10);
    len = kHead + PairsLength(n);
    if (h[9] != 0 || n == 0 || Get32(h + 12) != PairsLength(n) || size < len) return 0;
    for (u32 i = kHead + 2 * n; i < len; ++i)
      if (h[i] != 0) return 0;
    for (u32 i = 0; i < n; ++i) {
      const u8 item = h[kHead + 2 * i];
      if (item >= kMcsSetupSize || !SetupIsSetting(item)) return 0;
      if (i > 0 && item <= h[kHead + 2 * i - 2]) return 0;
      s[item] = h[kHead + 2 * i + 1];
    }
  } else {
    len = kWholeBlock;
    if (size < len || Get16(h + 8) != 0 || Get16(h + 10) != 1 || Get32(h + 12) != kMcsWorkItemHead + kMcsSetupSize)
      return 0;
    const u8 *it = h + kHead;
    if (std::memcmp(it, kSetupItem, sizeof kSetupItem) != 0 || Get32(it + 8) != kMcsSetupSize || Get32(it + 12) != 0)
      return 0;
    for (u32 i = sizeof kSetupItem; i < 8; ++i)
      if (it[i] != 0) return 0;
    if (!McsSetupItemOk(it + kMcsWorkItemHead, kMcsSetupSize)) return 0;
    std::memcpy(s, it + kMcsWorkItemHead, kMcsSetupSize);
  }
  if (base == nullptr || setup == nullptr) return len;
  if (!McsSetupItemOk(s, kMcsSetupSize)) return 0;
  std::memcpy(setup, s, kMcsSetupSize);
  return len;
}

bool McsStripSetupEnter(const u8 *block, u32 size, bool left) {
  g_setups.strip_held = left;
  if (block != nullptr) {
    if (McsStripSetupRead(block, size, McsStripSetupBase(), g_setups.strip) == 0) {
      g_setups.strip_held = false;
      return false;
    }
  } else if (left) {
    std::memcpy(g_setups.strip, McsStripSetupBase(), kMcsSetupSize);
  }
  return true;
}

void McsStripSetupForget() { g_setups.strip_held = false; }

bool McsStripSetupHeld(const u8 **setup) {
  *setup = g_setups.strip;
  return g_setups.strip_held;
}

bool McsWorkStripSettings(u8 *out) {
  if (g_setups.strip_held) std::memcpy(out, g_setups.strip, kMcsSetupSize);
  return g_setups.strip_held;
}

void McsWorkKeepStripSettings(const u8 *setup) {
  std::memcpy(g_setups.strip, setup, kMcsSetupSize);
  g_setups.strip_held = true;
}

void McsWorkStripBase(u8 *out) { std::memcpy(out, McsStripSetupBase(), kMcsSetupSize); }

void McsWorkSetStripBase(const u8 *base) {
  std::memcpy(g_setups.base, base, kMcsSetupSize);
  g_setups.base_held = true;
}
