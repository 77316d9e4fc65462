// The calculator's error codes the statistics application raises, carried
// in results and error values and shown by the error box under their
// messages: its names for the codes of ui/errcode.h.
#pragma once
#include "kernel/types.h"
#include "ui/errcode.h"

inline constexpr i32 kStatErrBreak = kErrBreak;
inline constexpr i32 kStatErrSyntax = kErrSyntax;
inline constexpr i32 kStatErrMa = kErrMa;
inline constexpr i32 kStatErrMemory = kErrMemory;
inline constexpr i32 kStatErrArgument = kErrArgument;
inline constexpr i32 kStatErrDimension = kErrDimension;
inline constexpr i32 kStatErrNonReal = kErrNonReal;
inline constexpr i32 kStatErrSystem = kErrSystem;
inline constexpr i32 kStatErrComplexList = kErrComplexList;    // a complex number in a list
inline constexpr i32 kStatErrComplexMatrix = kErrComplexMat;  // a complex number in a matrix
inline constexpr i32 kStatErrRange = kErrRange;
inline constexpr i32 kStatErrCondition = kErrCondition;
inline constexpr i32 kStatErrNoCondition = 48;    // no histogram window to start from
