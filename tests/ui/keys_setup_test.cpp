#include <gtest/gtest.h>

#include "ui/setup.h"

namespace {

// A reset gives a fresh calculator's settings: the graph decorations that
// clutter a first graph (grid, labels), the table's derivative columns and
// drawing all functions at once are off, FINANCE pays at the end of each
// period, typing inserts, list file 1 is current and a graph is one whole
// screen; every other item starts at 0.
TEST(SetupDefaults, ResetValues) {
  struct Case {
    u8 item;
    u8 value;
  };
  const Case kCases[] = {
      {kSetupInsertMode, 2}, {kSetupDerivative, 1}, {kSetupGrid, 1},   {kSetupLabel, 1},
      {kSetupDualScreen, 3}, {kSetupSimulGraph, 1}, {kSetupPayment, 1}, {kSetupListFile, 1},
      {kSetupCoord, 0},      {kSetupAxes, 0},       {kSetupAngle, 0},   {kSetupDrawType, 0},
  };
  for (int n = 0; n < kSetupItemCount; ++n) SetupSetByte(static_cast<u8>(n), 0x5A);
  SetupResetAll();
  for (const Case &c : kCases) EXPECT_EQ(SetupGetItem(c.item), c.value) << int{c.item};
  for (int n = 0; n < kSetupItemCount; ++n) {
    bool listed = false;
    for (const Case &c : kCases) listed = listed || c.item == n;
    if (!listed) {
      EXPECT_EQ(SetupGetByte(static_cast<u8>(n)), 0) << n;
    }
  }
}

}  // namespace
