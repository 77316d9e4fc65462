// The statistics application raises the calculator's error codes
// (ui/errcode.h), carried in results and error values and shown by the error
// box under their messages; and one code of its own.
#pragma once
#include "kernel/types.h"
#include "ui/errcode.h"

inline constexpr i32 kStatErrNoCondition = 48;    // no histogram window to start from
