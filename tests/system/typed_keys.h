// Keys as a user presses them, where a name is typed as the PC keyboard
// posts its letters: a word "=TEXT" in a key string types TEXT letter by
// letter (each read as ALPHA for that key only, so a dialog's alpha lock
// stays as it is), every other word is a key name of CalcPress.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "tests/support/harness.h"
#include "ui/keycodes.h"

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
