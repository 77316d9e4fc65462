// The calculator's error codes (CalcErrorCode): what an error value carries
// (its second byte), what the evaluator, the interpreter and the
// applications return, and what the error box (ui/errbox.h) turns into its
// message. One name per code; the comment is the box's English line.
//
// Each code is a CalcErrorCode, a record whose number is private. The type
// holds the rule that a code is written by its name:
//   - a CalcErrorCode is made from a number in this file only (its names
//     below): CalcErrorCode(4), a CalcErrorCode built by a macro, a template
//     or std::optional's in-place constructor anywhere else stops the
//     compiler at that line, and a bare number (ErrBox(4), ErrBox(2 * 2),
//     ErrBox(kSomeOtherConstant)) is no CalcErrorCode at all;
//   - its number is read, never written (code.value = 4 has no field);
//   - a code compared with a number written out (code == 4) or used in
//     arithmetic with one (kErrMa + 1) does not compile: codes compare with
//     codes, with numbers held in variables, and with the unsigned results
//     (u8, u16, u32) functions return codes in; a function's int result is
//     held in a variable first.
// The names still read as the plain integers they are wherever a code is
// stored, compared or returned (an error value's byte, a function's
// result). A code carried in such a number becomes a CalcErrorCode again
// through ErrCodeOf, the one conversion; it takes an integer, never a
// character, a truth value or an enumerator. What the compiler cannot tell
// (ErrCodeOf(4), a header's constant holding a number, ValErrorCode(v) == 4,
// case 4:) is read by scripts/check-codes.sh.
#pragma once
#include <compare>
#include <type_traits>

#include "kernel/types.h"

// Not constexpr: a CalcErrorCode made from a number outside ui/errcode.h
// calls it while being compiled, and the compiler stops there.
void ErrCodeMadeOutsideUiErrcodeH();

// True when file (as the compiler names it) is ui/errcode.h.
consteval bool ErrCodeInTableFile(const char *file) {
  const char kTable[] = "ui/errcode.h";
  const i32 table = sizeof kTable - 1;
  i32 n = 0;
  while (file[n] != 0) ++n;
  if (n < table) return false;
  for (i32 k = 0; k < table; ++k) {
    if (file[n - table + k] != kTable[k] && !(kTable[k] == '/' && file[n - table + k] == '\\')) return false;
  }
  return n == table || file[n - table - 1] == '/' || file[n - table - 1] == '\\';
}

// Types of numbers written out (4, 4L, 'x', true): a code meets none unless a variable holds it. The
// unsigned fixed-width types functions return codes in (u8, u16, u32) compare freely (ValErrorCode(v) ==
// kErrMa), so 4u is left to scripts/check-codes.sh.
template <class T>
inline constexpr bool kErrCodeWrittenOut =
    std::is_same_v<T, int> || std::is_same_v<T, long> || std::is_same_v<T, long long> ||
    std::is_same_v<T, unsigned long> || std::is_same_v<T, unsigned long long> || std::is_same_v<T, char> ||
    std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t> || std::is_same_v<T, char16_t> ||
    std::is_same_v<T, char32_t> || std::is_same_v<T, bool>;

struct CalcErrorCode {
  // Made from a number in ui/errcode.h only, while compiling: anywhere else
  // the compiler stops at the line that makes it.
  consteval explicit CalcErrorCode(i32 number, const char *file = __builtin_FILE()) : number_(number) {
    if (!ErrCodeInTableFile(file)) ErrCodeMadeOutsideUiErrcodeH();
  }
  constexpr operator i32() const { return number_; }

  friend constexpr bool operator==(CalcErrorCode, CalcErrorCode) = default;
  friend constexpr auto operator<=>(CalcErrorCode, CalcErrorCode) = default;
  // How far one code lies from another (an index into a table of codes).
  friend constexpr i32 operator-(CalcErrorCode a, CalcErrorCode b) { return a.number_ - b.number_; }

  // A code against a number written out: an integer of a literal's type not
  // held in a variable (code == 4, 4 != code, code < 4).
  template <class T>
    requires(kErrCodeWrittenOut<T>)
  friend bool operator==(CalcErrorCode, T &&) = delete;
  template <class T>
    requires(kErrCodeWrittenOut<T>)
  friend void operator<=>(CalcErrorCode, T &&) = delete;
  // Arithmetic of a code with any integer (kErrMa + 1, 2 * kErrMa, e - kErrMa)
  // makes a number no name has.
#define CALC_ERROR_CODE_NO_ARITHMETIC(op)                                                \
  template <class T>                                                                    \
    requires(std::is_integral_v<std::remove_cvref_t<T>>)                                \
  friend void operator op(CalcErrorCode, T &&) = delete;                                \
  template <class T>                                                                    \
    requires(std::is_integral_v<std::remove_cvref_t<T>>)                                \
  friend void operator op(T &&, CalcErrorCode) = delete;
  CALC_ERROR_CODE_NO_ARITHMETIC(+)
  CALC_ERROR_CODE_NO_ARITHMETIC(-)
  CALC_ERROR_CODE_NO_ARITHMETIC(*)
  CALC_ERROR_CODE_NO_ARITHMETIC(/)
  CALC_ERROR_CODE_NO_ARITHMETIC(%)
  CALC_ERROR_CODE_NO_ARITHMETIC(&)
  CALC_ERROR_CODE_NO_ARITHMETIC(|)
  CALC_ERROR_CODE_NO_ARITHMETIC(^)
  CALC_ERROR_CODE_NO_ARITHMETIC(<<)
  CALC_ERROR_CODE_NO_ARITHMETIC(>>)
#undef CALC_ERROR_CODE_NO_ARITHMETIC
  friend void operator+(CalcErrorCode, CalcErrorCode) = delete;
  friend void operator+(CalcErrorCode) = delete;
  friend void operator-(CalcErrorCode) = delete;
  friend void operator~(CalcErrorCode) = delete;

 private:
  struct Carried {};
  constexpr CalcErrorCode(i32 number, Carried) : number_(number) {}
  template <class T>
  friend constexpr CalcErrorCode ErrCodeOf(T code);

  i32 number_;
};

inline constexpr CalcErrorCode kErrNone{0};             // no error: the error box draws nothing
inline constexpr CalcErrorCode kErrBreak{1};            // Break
inline constexpr CalcErrorCode kErrSyntax{2};           // Syntax ERROR
inline constexpr CalcErrorCode kErrMa{3};               // Ma ERROR
inline constexpr CalcErrorCode kErrMemory{4};           // Memory ERROR
inline constexpr CalcErrorCode kErrGo{5};               // Go ERROR
inline constexpr CalcErrorCode kErrNesting{6};          // Nesting ERROR
inline constexpr CalcErrorCode kErrStack{7};            // Stack ERROR
inline constexpr CalcErrorCode kErrArgument{8};         // Argument ERROR
inline constexpr CalcErrorCode kErrDimension{9};        // Dimension ERROR
inline constexpr CalcErrorCode kErrCom{10};             // Com ERROR
inline constexpr CalcErrorCode kErrTransmit{11};        // Transmit ERROR
inline constexpr CalcErrorCode kErrReceive{12};         // Receive ERROR
inline constexpr CalcErrorCode kErrMemoryFull{13};      // Memory Full
inline constexpr CalcErrorCode kErrUndefined{14};       // Undefined
inline constexpr CalcErrorCode kErrOverflow{15};        // Overflow ERROR
inline constexpr CalcErrorCode kErrDomain{16};          // Domain ERROR
inline constexpr CalcErrorCode kErrNonReal{17};         // Non-Real ERROR
inline constexpr CalcErrorCode kErrNoSolution{18};      // No Solution
inline constexpr CalcErrorCode kErrMismatch{19};        // Mismatch
inline constexpr CalcErrorCode kErrNoVariable{20};      // No Variable
inline constexpr CalcErrorCode kErrNotFound{21};        // Not Found
inline constexpr CalcErrorCode kErrApplication{22};     // Application ERROR
inline constexpr CalcErrorCode kErrSystem{23};          // System ERROR
inline constexpr CalcErrorCode kErrExists{24};          // Already Exists
inline constexpr CalcErrorCode kErrComplexList{25};     // Complex Number In List
inline constexpr CalcErrorCode kErrComplexMat{26};      // Complex Number In Matrix
inline constexpr CalcErrorCode kErrCantSolve{27};       // Can't Solve! (five lines)
inline constexpr CalcErrorCode kErrRange{28};           // Range ERROR
inline constexpr CalcErrorCode kErrTimeOut{29};         // Time Out
inline constexpr CalcErrorCode kErrCondition{30};       // Condition ERROR
// Two codes that never reach the box: a cell reference of the spreadsheet
// whose cell holds no number (empty, or plain text) gives kErrCellNotNumber
// when it is the whole formula (the cell then shows the text) and
// kErrCellInExpression inside a larger one (shown as Syntax ERROR).
inline constexpr CalcErrorCode kErrCellInExpression{31};
inline constexpr CalcErrorCode kErrCellNotNumber{32};
inline constexpr CalcErrorCode kErrRangeLimit{33};      // Range ERROR (a limit of the spreadsheet)
inline constexpr CalcErrorCode kErrCircular{34};        // Circular ERROR
inline constexpr CalcErrorCode kErrNoRealRoots{35};     // No Real Roots
inline constexpr CalcErrorCode kErrVersion{36};         // Version Error
inline constexpr CalcErrorCode kErrSdCard{37};          // SD Card Error
inline constexpr CalcErrorCode kErrSdCardProtect{38};   // SD Card Protect

// The code a number carries (a function's result, an error value's byte,
// a variable that holds one). Numbers no name has pass unchanged: the box
// shows them as undefined. The number is an integer: a character ('\\4'), a
// truth value or an enumerator carries no code.
template <class T>
constexpr CalcErrorCode ErrCodeOf(T code) {
  static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
                    !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> &&
                    !std::is_same_v<T, char32_t>,
                "ErrCodeOf takes the integer that carries a code (u8, u16, u32, i32), not a character, "
                "a truth value or an enumerator");
  return CalcErrorCode(static_cast<i32>(code), CalcErrorCode::Carried{});
}
