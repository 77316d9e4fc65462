// The error box: a framed pop-up that shows the message lines of a
// calculator error code and waits for EXIT, AC, LEFT, RIGHT or SHIFT+EXIT.
// Calculator thread only.
#pragma once
#include "kernel/types.h"
#include "ui/errcode.h"

// Shows the box for code and returns 0 once the user closed it; kErrNone
// returns 0 at once and draws nothing. Codes without lines of their own show
// "Undefinition" with the code's number. The code is named (ErrBox(kErrMa)),
// or a number that carries one is converted (ErrBox(ErrCodeOf(e))).
i32 ErrBox(CalcErrorCode code);
// The same box for a notice that has no error code of its own: the three
// message lines from first_msg, then "Press:[EXIT]". Returns 0 once closed.
i32 ErrBoxMessages(i32 first_msg);
// ErrBox, keeping screen slot 7 as it was (the slot is copied aside and
// back around the box).
i32 ErrBoxKeepSlot7(CalcErrorCode code);

// What a file service found wrong, for the box that shows the service's own
// failure code.
enum ErrBoxFileFault : i32 {
  kFileFaultInvalid = 0,   // "Invalid File"
  kFileFaultTooLarge = 1,  // "Data Too Large"
  kFileFaultMemory = 2,    // "Memory ERROR"
  kFileFaultStorage = 3,   // "Storage ERROR"
};
// The box of a file service that numbers its own failures: the fault's line,
// "Code:" and the number, then "Press:[EXIT]", in English whatever the
// message language; EXIT, AC and SHIFT+EXIT close it, and the key modifier
// is as it was. Returns 0 once closed.
i32 ErrBoxFileCode(ErrBoxFileFault fault, u32 code);
