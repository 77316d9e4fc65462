// One run line through the program interpreter: the run screen's rows
// copied into the interpreter's context and back, with the result and the
// place where the run stopped.
#include "apps/calc/runmat_run_line.h"

#include <cstring>

#include "eval/prog.h"

u32 RunMatRunLine(const u8 *line, RunMatRunState *run) {
  ProgRunContext ctx{};
  std::memcpy(ctx.text, run->text_copy, sizeof ctx.text);
  ctx.row = run->row;
  ctx.keepArrays = run->keep_arrays;
  const u8 *pos = line;
  const u32 ok = ProgRun(&pos, 1, &run->result, &ctx);
  std::memcpy(run->text_copy, ctx.text, sizeof ctx.text);
  run->row = ctx.row;
  run->output_mode = ctx.outputMode;
  run->display_form = ctx.displayForm;
  run->stop = static_cast<u32>(pos - line);
  if (ok == 1) run->result = ctx.last;
  // 1 success, 0 failure; any other return is handed on as it is.
  return ok;
}
