// A strip's own settings as its data in "EACT1" keeps them, and the one
// record of the settings the work areas hold for the strips: the base the
// strips' blocks are written against, and the settings of the strip
// entered last (memory/mcs_workarea.h tells the blocks' form).
#pragma once
#include <vector>

#include "kernel/types.h"

// The 16-byte header of a folder block and of an item record in the work
// areas' data.
inline constexpr u32 kMcsWorkFolderHead = 16;
inline constexpr u32 kMcsWorkItemHead = 16;

// The base: the file's SET UP as it was opened or last saved (SET UP as it
// is when first asked, where none was set).
const u8 *McsStripSetupBase();
// Appends the settings block of `setup` written against `base`: nothing
// where they agree on every setting.
void McsStripSetupAppend(const u8 *setup, const u8 *base, std::vector<u8> *out);
// The length of the settings block at h (size bytes left), 0 when it is
// unsound. With `base` and `setup` given, the settings it gives on `base`
// go to *setup (0 also when they are unsound); without them only its form
// is checked.
u32 McsStripSetupRead(const u8 *h, u32 size, const u8 *base = nullptr, u8 *setup = nullptr);
// A strip entered: its settings are those its block (null: none) gives on
// the base; a strip left before without a block has the base's; a strip
// never left has none. False when the block's settings are unsound.
bool McsStripSetupEnter(const u8 *block, u32 size, bool left);
// No strip's settings held (a file opened or emptied).
void McsStripSetupForget();
// The settings of the strip entered last, or false.
bool McsStripSetupHeld(const u8 **setup);
