// The coefficients a conic sections strip keeps for itself.
#include "graph/conics/conic_strip.h"

#include <cstring>

#include "graph/conics/conic_model.h"
#include "memory/mcs_api.h"
#include "memory/mcs_group.h"
#include "ui/sysvar.h"

namespace {

// "conicoef" of "@CONICS": {u8 form, u8 letter count, u16 0}, then one
// variable slot (24 bytes) per letter of the form, in ConicLetters order.
constexpr char kFolder[] = "@CONICS";
constexpr char kItem[] = "conicoef";
constexpr u32 kHead = 4;
constexpr u32 kSlot = sizeof(Value);
constexpr u32 kMostLetters = 7;

}  // namespace

void ConicStripKeep() {
  McsDeleteInFolder(kFolder, kItem);
  const u32 form = ConicReadMem();
  if (form == 0) return;
  const char *letters = ConicLetters(form);
  const u32 count = static_cast<u32>(std::strlen(letters));
  u8 bytes[kHead + kMostLetters * kSlot] = {static_cast<u8>(form), static_cast<u8>(count), 0, 0};
  for (u32 i = 0; i < count; ++i) {
    Value v;
    SysReadVariable(static_cast<u8>(letters[i]), &v);
    std::memcpy(bytes + kHead + i * kSlot, &v, kSlot);
  }
  // Without room the strip keeps no coefficients of its own: its letters
  // stay as the document has them.
  McsCreateInFolder(kFolder, kItem, kHead + count * kSlot, bytes);
}

void ConicStripRestore() {
  u32 size = 0;
  u8 *data = nullptr;
  if (McsOpenInFolderPtr(kFolder, kItem, &size, &data) != 0 || data == nullptr || size < kHead) return;
  const u32 form = data[0];
  const char *letters = ConicLetters(form);
  const u32 count = static_cast<u32>(std::strlen(letters));
  if (count == 0 || data[1] != count || data[2] != 0 || data[3] != 0 || size != kHead + count * kSlot) return;
  for (u32 i = 0; i < count; ++i)
    if (!McsVariableBytesOk(data + kHead + i * kSlot)) return;
  // Copied out first: a store may move main memory's items.
  Value values[kMostLetters];
  std::memcpy(values, data + kHead, count * kSlot);
  for (u32 i = 0; i < count; ++i) SysStoreVariable(static_cast<u8>(letters[i]), &values[i]);
}
