/*
 * Checks the key map: KeyMapPosition turns a key's column, row and modifier state into an action
 * kind and code, the kKeyLayout table must be free of repeated positions and cover all letters,
 * KeyNextModifier gives the state after a SHIFT, ALPHA or other key, and the modifier and insert
 * mode are kept as setup items that also choose the cursor shape. Only the setup test changes
 * shared state, and it resets setup before and after so the other tests see the defaults.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "ui/keys.h"
#include "ui/setup.h"

namespace {

// One expected mapping: a key position and modifier state, and the action kind and code the key
// reader should see; a position with no key expects kActNone with code 0.
struct MapCase {
  i32 column;
  i32 row;
  u8 modifier;
  KeyActionKind kind;
  u32 code;
};

// (position, modifier) -> what the key reader sees.
TEST(KeyMap, PositionAndModifierToCode) {
  // Besides plain, SHIFT and ALPHA results, the table covers the fallbacks: SHIFT on a key without
  // a shifted function and ALPHA on a key without a letter give the plain action, and lower-case
  // states lower only letters (theta stays theta).
  const MapCase cases[] = {
      // plain keys
      {4, 8, kModNone, kActKey, kKeyExit},
      {4, 9, kModNone, kActKey, kKeyMenu},
      {3, 2, kModNone, kActKey, kKeyExe},
      {1, 1, kModNone, kActKey, kKeyAc},
      {7, 10, kModNone, kActKey, kKeyF1},
      {2, 10, kModNone, kActKey, kKeyF6},
      {2, 9, kModNone, kActKey, kKeyUp},
      {3, 9, kModNone, kActKey, kKeyLeft},
      {2, 8, kModNone, kActKey, kKeyRight},
      {3, 8, kModNone, kActKey, kKeyDown},
      {4, 5, kModNone, kActKey, kKeyDel},
      {6, 9, kModNone, kActKey, kKeyOptn},
      {5, 9, kModNone, kActKey, kKeyVars},
      {7, 7, kModNone, kActKey, kKeyXThetaT},
      {6, 6, kModNone, kActKey, kKeyFracDec},
      {4, 12, kModNone, kActKey, kKeyTest},
      {7, 2, kModNone, kActChar, '0'},
      {7, 3, kModNone, kActChar, '1'},
      {5, 5, kModNone, kActChar, '9'},
      {6, 2, kModNone, kActChar, '.'},
      {5, 2, kModNone, kActChar, kTokExpMark},
      {4, 2, kModNone, kActChar, kTokNegSign},
      {4, 3, kModNone, kActChar, kTokAdd},
      {3, 3, kModNone, kActChar, kTokSub},
      {4, 4, kModNone, kActChar, kTokMul},
      {3, 4, kModNone, kActChar, kTokDiv},
      {4, 7, kModNone, kActChar, kTokSin},
      {6, 7, kModNone, kActChar, kTokLog},
      {5, 7, kModNone, kActChar, kTokLn},
      {7, 6, kModNone, kActChar, kTokFracBar},
      {2, 6, kModNone, kActChar, kTokAssign},
      {6, 8, kModNone, kActChar, kTokSquared},
      {5, 8, kModNone, kActChar, kTokPow},
      // SHIFT gives the function above the key
      {4, 8, kModShift, kActKey, kKeyQuit},
      {4, 9, kModShift, kActKey, kKeySetup},
      {5, 9, kModShift, kActKey, kKeyPrgm},
      {6, 5, kModShift, kActKey, kKeyClip},
      {5, 5, kModShift, kActKey, kKeyPaste},
      {7, 4, kModShift, kActKey, kKeyCatalog},
      {6, 6, kModShift, kActKey, kKeyFracForm},
      {2, 9, kModShift, kActKey, kKeyPageUp},
      {3, 8, kModShift, kActKey, kKeyPageDown},
      {4, 5, kModShift, kActKey, kKeyInsert},
      {4, 7, kModShift, kActChar, kTokSinInv},
      {6, 7, kModShift, kActChar, kTok10Pow},
      {4, 2, kModShift, kActChar, kTokAns},
      {5, 2, kModShift, kActChar, kTokPi},
      {7, 2, kModShift, kActChar, kTokImag},
      {7, 3, kModShift, kActChar, kTokList},
      {6, 3, kModShift, kActChar, kTokMat},
      {3, 2, kModShift, kActChar, kTokNewline},
      {6, 8, kModShift, kActChar, kTokSqrt},
      // SHIFT on a key without a shifted function gives the key itself
      {5, 4, kModShift, kActChar, '6'},
      {3, 9, kModShift, kActKey, kKeyLeft},
      // ALPHA gives the letter; keys without one stay as they are
      {7, 7, kModAlpha, kActChar, 'A'},
      {6, 7, kModAlpha, kActChar, 'B'},
      {7, 6, kModAlpha, kActChar, 'G'},
      {6, 6, kModAlpha, kActChar, 'H'},
      {7, 5, kModAlpha, kActChar, 'M'},
      {3, 3, kModAlphaLock, kActChar, 'Y'},
      {7, 2, kModAlphaLock, kActChar, 'Z'},
      {6, 2, kModAlpha, kActChar, kChrSpace},
      {5, 2, kModAlpha, kActChar, kChrQuote},
      {6, 8, kModAlpha, kActChar, kTokVarR},
      {5, 8, kModAlpha, kActChar, kTokTheta},
      {3, 2, kModAlpha, kActKey, kKeyExe},
      {4, 8, kModAlphaLock, kActKey, kKeyExit},
      {6, 9, kModAlphaLock, kActKey, kKeyTestGate},
      // lower-case alpha: the letter's lower case, other characters as ALPHA
      {7, 7, kModLower, kActChar, 'a'},
      {3, 3, kModLowerLock, kActChar, 'y'},
      {5, 8, kModLower, kActChar, kTokTheta},
      // CLIP: the arrows select, SHIFT keeps the state
      {2, 9, kModClip, kActKey, kKeyClipUp},
      {3, 9, kModClip, kActKey, kKeyClipLeft},
      {2, 8, kModClip, kActKey, kKeyClipRight},
      {3, 8, kModClip, kActKey, kKeyClipDown},
      {7, 9, kModClip, kActKey, kKeyClipShift},
      {3, 2, kModClip, kActKey, kKeyExe},
      // no key at the position
      {1, 2, kModNone, kActNone, 0},
      {6, 11, kModNone, kActNone, 0},
      {-1, -1, kModShift, kActNone, 0},
  };
  // Kind and code are checked apart, so a right code under the wrong kind still fails; the
  // modifier is printed as int because a u8 would stream as a character.
  for (const MapCase &c : cases) {
    const KeyAction a = KeyMapPosition(c.column, c.row, c.modifier);
    EXPECT_EQ(a.kind, c.kind) << c.column << "," << c.row << " mod " << int(c.modifier);
    EXPECT_EQ(a.code, c.code) << c.column << "," << c.row << " mod " << int(c.modifier);
  }
}

// Every key has its own position, and every plain action is a key code or a
// character with a legend for the window.
TEST(KeyMap, LayoutIsConsistent) {
  // insert() reports false for a position already in the set, which flags two layout rows sharing
  // one key.
  std::set<std::pair<int, int>> positions;
  for (const KeyLayoutRow &k : kKeyLayout) {
    EXPECT_TRUE(positions.insert({k.column, k.row}).second) << k.column << "," << k.row;
    EXPECT_NE(k.plain.kind, kActNone);
    EXPECT_NE(k.plain.legend[0], '\0');
    // Plain key codes must be 30001 or more, the range the key reader treats as key codes rather
    // than characters.
    if (k.plain.kind == kActKey) {
      EXPECT_GE(k.plain.code, 30001u);
    }
  }
  // Pins the table length, so adding or dropping a key must update this count.
  EXPECT_EQ(kKeyLayoutCount, 51);
  // The 26 letters each come from exactly one key.
  std::set<u16> letters;
  // Only ALPHA actions that are characters from 'A' to 'Z' are gathered; a set of size 26 means
  // every capital letter is reachable.
  for (const KeyLayoutRow &k : kKeyLayout)
    if (k.alpha.kind == kActChar && k.alpha.code >= 'A' && k.alpha.code <= 'Z') letters.insert(k.alpha.code);
  EXPECT_EQ(letters.size(), 26u);
}

// One modifier transition: the state before, the key pressed and the state expected after.
struct ModCase {
  u8 from;
  u32 key;
  u8 to;
};

TEST(KeyMap, ShiftAndAlphaStateChanges) {
  // For example SHIFT then ALPHA gives alpha lock, SHIFT inside an alpha state switches case and
  // keeps the lock, ALPHA from any alpha state returns to none, SHIFT keeps CLIP, and EXE leaves
  // the state unchanged.
  const ModCase cases[] = {
      {kModNone, kKeyShift, kModShift},       {kModShift, kKeyShift, kModNone},
      {kModNone, kKeyAlpha, kModAlpha},       {kModAlpha, kKeyAlpha, kModNone},
      {kModShift, kKeyAlpha, kModAlphaLock},  {kModAlphaLock, kKeyAlpha, kModNone},
      {kModAlpha, kKeyShift, kModLower},      {kModLower, kKeyShift, kModAlpha},
      {kModAlphaLock, kKeyShift, kModLowerLock}, {kModLowerLock, kKeyShift, kModAlphaLock},
      {kModLower, kKeyAlpha, kModNone},       {kModLowerLock, kKeyAlpha, kModNone},
      {kModClip, kKeyShift, kModClip},        {kModClip, kKeyAlpha, kModAlpha},
      {kModAlpha, kKeyExe, kModAlpha},
  };
  for (const ModCase &c : cases)
    EXPECT_EQ(KeyNextModifier(c.from, c.key), c.to) << int(c.from) << " " << c.key;
}

// The modifier and insert mode are read and written through setup items, so a setup reset also
// resets them; alpha lock reads back as the raw byte 132.
TEST(KeyMap, ModifierAndInsertModeLiveInSetup) {
  SetupResetAll();
  EXPECT_EQ(KeyGetModifier(), kModNone);
  EXPECT_EQ(KeyGetInsertMode(), kInsertInsert);
  KeySetModifier(kModAlphaLock);
  EXPECT_EQ(SetupGetItem(kSetupKeyModifier), 132);
  // Two toggles must return to insert, so the toggle flips between exactly the two modes.
  KeyToggleInsertMode();
  EXPECT_EQ(SetupGetItem(kSetupInsertMode), kInsertOverwrite);
  KeyToggleInsertMode();
  EXPECT_EQ(KeyGetInsertMode(), kInsertInsert);
  SetupResetAll();
}

// In every listed case the overwrite shape is the insert shape plus 6 (SHIFT: 1 and 7), and each
// lock state shares its shape with the one-key state.
TEST(KeyMap, CursorShapeFollowsModifierAndInsertMode) {
  const struct {
    u8 modifier;
    i32 insertShape;
    i32 overwriteShape;
  } cases[] = {
      {kModNone, 0, 6},     {kModShift, 1, 7},     {kModClip, 5, 11},
      {kModAlpha, 3, 9},    {kModAlphaLock, 3, 9}, {kModLower, 4, 10},
      {kModLowerLock, 4, 10},
  };
  // Each modifier is checked in both insert modes with the same call.
  for (const auto &c : cases) {
    EXPECT_EQ(KeyCursorShape(c.modifier, kInsertInsert), c.insertShape) << int(c.modifier);
    EXPECT_EQ(KeyCursorShape(c.modifier, kInsertOverwrite), c.overwriteShape) << int(c.modifier);
  }
}

}  // namespace
