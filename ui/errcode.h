// The calculator's error codes (CalcErrorCode): what an error value carries
// (its second byte), what the evaluator, the interpreter and the
// applications return, and what the error box (ui/errbox.h) turns into its
// message. One name per code; the comment is the box's English line.
#pragma once
#include "kernel/types.h"

constexpr u8 kErrBreak = 1;           // Break
constexpr u8 kErrSyntax = 2;          // Syntax ERROR
constexpr u8 kErrMa = 3;              // Ma ERROR
constexpr u8 kErrMemory = 4;          // Memory ERROR
constexpr u8 kErrGo = 5;              // Go ERROR
constexpr u8 kErrNesting = 6;         // Nesting ERROR
constexpr u8 kErrStack = 7;           // Stack ERROR
constexpr u8 kErrArgument = 8;        // Argument ERROR
constexpr u8 kErrDimension = 9;       // Dimension ERROR
constexpr u8 kErrCom = 10;            // Com ERROR
constexpr u8 kErrTransmit = 11;       // Transmit ERROR
constexpr u8 kErrReceive = 12;        // Receive ERROR
constexpr u8 kErrMemoryFull = 13;     // Memory Full
constexpr u8 kErrUndefined = 14;      // Undefined
constexpr u8 kErrOverflow = 15;       // Overflow ERROR
constexpr u8 kErrDomain = 16;         // Domain ERROR
constexpr u8 kErrNonReal = 17;        // Non-Real ERROR
constexpr u8 kErrNoSolution = 18;     // No Solution
constexpr u8 kErrMismatch = 19;       // Mismatch
constexpr u8 kErrNoVariable = 20;     // No Variable
constexpr u8 kErrNotFound = 21;       // Not Found
constexpr u8 kErrApplication = 22;    // Application ERROR
constexpr u8 kErrSystem = 23;         // System ERROR
constexpr u8 kErrExists = 24;         // Already Exists
constexpr u8 kErrComplexList = 25;    // Complex Number In List
constexpr u8 kErrComplexMat = 26;     // Complex Number In Matrix
constexpr u8 kErrCantSolve = 27;      // Can't Solve! (five lines)
constexpr u8 kErrRange = 28;          // Range ERROR
constexpr u8 kErrTimeOut = 29;        // Time Out
constexpr u8 kErrCondition = 30;      // Condition ERROR
// Two codes that never reach the box: a cell reference of the spreadsheet
// whose cell holds no number (empty, or plain text) gives kErrCellNotNumber
// when it is the whole formula (the cell then shows the text) and
// kErrCellInExpression inside a larger one (shown as Syntax ERROR).
constexpr u8 kErrCellInExpression = 31;
constexpr u8 kErrCellNotNumber = 32;
constexpr u8 kErrRangeLimit = 33;     // Range ERROR (a limit of the spreadsheet)
constexpr u8 kErrCircular = 34;       // Circular ERROR
constexpr u8 kErrNoRealRoots = 35;    // No Real Roots
constexpr u8 kErrVersion = 36;        // Version Error
constexpr u8 kErrSdCard = 37;         // SD Card Error
constexpr u8 kErrSdCardProtect = 38;  // SD Card Protect
