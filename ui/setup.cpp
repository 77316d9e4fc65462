// The SET UP item array: a fresh calculator's settings, access by item
// number, and the graph variable the function type names.
#include "ui/setup.h"

#include <array>

namespace {

std::array<u8, kSetupItemCount> g_setup{};

// A fresh calculator's SET UP, and what a SET UP reset gives back. Every item
// not listed starts at 0, its first choice: Angle Deg, Mode Comp, Func Type
// Y=, Draw Type Connect, Coord and Axes On, Stat Wind Auto, Graph Func On,
// Locus and the recursion sums On, Background and Resid List none, Complex
// Mode Real, Display Norm 1, Variable Range, the table's Dual Screen T+G,
// Sketch Line normal, Y=Draw Speed Norm, Date Mode 365, Auto Calc On, Show
// Cell formula, Move down, Sub Name shown, Input Mode Math, Frac Result d/c,
// cable USB, wakeup On, image set Auto, no key modifier, and the working
// bytes (random generator, evaluator and display state) clear.
struct SetupDefaultEntry {
  u8 item;
  u8 value;
};

constexpr SetupDefaultEntry kNonZeroDefaults[] = {
    {kSetupInsertMode, 2},  // insert: typing never overwrites what is there
    {kSetupDerivative, 1},  // Off: a new table shows the function columns only
    {kSetupGrid, 1},        // Off: a new graph screen is clear of grid dots
    {kSetupLabel, 1},       // Off: no axis letters over the graph
    {kSetupDualScreen, 3},  // Off: a new graph is one whole screen, not split
    {kSetupSimulGraph, 1},  // Off: the functions are drawn one after another
    {kSetupPayment, 1},     // End: loans are paid at the end of each period
    {kSetupListFile, 1},    // list file 1 (0 would name no file)
};

constexpr std::array<u8, kSetupItemCount> MakeDefaults() {
  std::array<u8, kSetupItemCount> d{};
  for (const SetupDefaultEntry &e : kNonZeroDefaults) d[e.item] = e.value;
  return d;
}

constexpr std::array<u8, kSetupItemCount> kDefaults = MakeDefaults();

}  // namespace

u8 SetupGetByte(u8 n) { return n < kSetupItemCount ? g_setup[n] : 0; }

void SetupSetByte(u8 n, u8 value) {
  if (n < kSetupItemCount) g_setup[n] = value;
}

u8 SetupGetItem(u8 item) { return SetupGetByte(item); }

void SetupSetItem(u8 item, u8 value) { SetupSetByte(item, value); }

u8 *SetupItemAddress(u8 n) { return n < kSetupItemCount ? &g_setup[n] : nullptr; }

u8 SetupGetAngle() { return g_setup[kSetupAngle]; }

u16 SetupGraphVarChar() {
  switch (g_setup[kSetupFuncType]) {
    case 1:
      return 0xCE;  // theta
    case 2:
      return 'T';
    default:
      return 'X';
  }
}

void SetupResetAll() { g_setup = kDefaults; }

u8 SetupDefault(u8 n) { return n < kSetupItemCount ? kDefaults[n] : 0; }
