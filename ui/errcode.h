// The calculator's error codes (CalcErrorCode): what an error value carries
// (its second byte), what the evaluator, the interpreter and the
// applications return, and what the error box (ui/errbox.h) turns into its
// message. One name per code; the comment is the box's English line.
//
// Each code is a CalcErrorCode, a record made from a number only by name:
// a function that takes one (the error box) takes a code of this table, and
// a bare number (ErrBox(4), ErrBox(2 * 2), ErrBox(kSomeOtherConstant))
// does not compile. The names still read as the plain integers they are
// wherever a code is stored, compared or returned (an error value's byte, a
// function's result). A code carried as a number becomes a CalcErrorCode
// again through ErrCodeOf, the one conversion; building a CalcErrorCode
// anywhere else fails scripts/check-codes.sh.
#pragma once
#include "kernel/types.h"

struct CalcErrorCode {
  explicit constexpr CalcErrorCode(i32 number) : value(number) {}
  constexpr operator i32() const { return value; }
  i32 value;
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

// The code a number carries (a function's result, an error value's byte).
// Numbers no name has pass unchanged: the box shows them as undefined.
constexpr CalcErrorCode ErrCodeOf(i32 code) { return CalcErrorCode(code); }
