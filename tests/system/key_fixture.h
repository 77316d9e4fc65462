// A system-test fixture on a fresh calculator, and keys as a user presses
// them where a name is typed as the PC keyboard posts its letters: a word
// "=TEXT" in a key string types TEXT letter by letter (each read as ALPHA
// for that key only, so a dialog's alpha lock stays as it is), every other
// word is a key name of CalcPress.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "kernel/calc_ram.h"
#include "kernel/host.h"
#include "tests/support/harness.h"
#include "ui/keycodes.h"

// Empty main memory and formatted storage memory (e-activity and the
// spreadsheet keep files there), booted to the main menu. Base is
// testing::Test or a testing::TestWithParam.
template <typename Base>
class CalcFreshBoot : public Base {
 protected:
  void SetUp() override {
    // Main memory outlives CalcStop within a process.
    HostFreeCalcRam();
    CalcStart(true);
    ASSERT_TRUE(CalcBootToMenu());
  }
  void TearDown() override { CalcStop(); }
};

inline testing::AssertionResult CalcTypeName(const std::string &name) {
  for (char c : name) {
    testing::AssertionResult r = CalcPostCodes({static_cast<u16>(c | kKeyTypedAlphaOnce)});
    if (!r) return r;
  }
  return testing::AssertionSuccess();
}

inline testing::AssertionResult CalcKeys(const std::string &keys) {
  size_t at = 0;
  while (at < keys.size()) {
    size_t end = keys.find(' ', at);
    if (end == std::string::npos) end = keys.size();
    const std::string word = keys.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    testing::AssertionResult r = word[0] == '=' ? CalcTypeName(word.substr(1)) : CalcPress(word);
    if (!r) return r;
  }
  return testing::AssertionSuccess();
}

// Posts the keys named (as CalcPress names them) all at once and waits until
// the calculator is idle after the last: a round's keys queue up as a quick
// typist's would, each read by the key wait of the screen it lands in.
inline testing::AssertionResult CalcTypeAhead(const std::string &keys) {
  size_t at = 0;
  while (at < keys.size()) {
    size_t end = keys.find(' ', at);
    if (end == std::string::npos) end = keys.size();
    const std::string name = keys.substr(at, end - at);
    at = end + 1;
    i32 column = 0, row = 0;
    bool known = CalcKeyPosition(name, &column, &row);
    if (!known && name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
      if (!CalcKeyPosition("ALPHA", &column, &row) || !CalcPost(column, row)) return testing::AssertionFailure();
      known = CalcLetterPosition(name[0], &column, &row);
    }
    if (!known || !CalcPost(column, row)) return testing::AssertionFailure() << "key " << name;
  }
  return CalcWaitIdle();
}

// Opens a screen afresh from wherever the calculator is: the main menu (MENU
// unless it is shown; MENU there would go back to the application), EQUA,
// the main menu again and then `open` (CalcKeys words, from the main menu).
// An application chosen again from the main menu goes on where it was left;
// EQUA in between starts it anew.
inline testing::AssertionResult CalcOpenFresh(const std::string &open) {
  if (!CalcMainMenuShown()) {
    if (auto r = CalcPress("MENU"); !r) return r;
  }
  if (auto r = CalcPress("9 MENU"); !r) return r;
  return CalcKeys(open);
}

// The window's paste of `text` from the PC clipboard (SHIFT 9 on the PC's
// text), waiting until the calculator is idle after it.
inline testing::AssertionResult CalcPastePc(const std::string &text) {
  HostClipboardPut(text.c_str());
  if (!CalcPost(-1, -1, kKeyPaste)) return testing::AssertionFailure() << "paste refused";
  return CalcWaitIdle();
}
