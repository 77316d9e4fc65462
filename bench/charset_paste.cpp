// The PC text's road in and out: Ctrl+V of a long program (the text the
// window pastes, converted at the key) and the copy of one to the PC; the
// copy of clips of every size up to the largest main memory can hold, whose
// time grows with the length alone.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "memory/token_len.h"
#include "ui/charset.h"

namespace {

// A program of about 4000 bytes as a user writes it on the PC: commands,
// strings, comments, numbers in scientific notation, relations, factorials
// and Not, graph functions, blanks.
std::string LongProgram() {
  const std::string block =
      "\"HOW MANY\"?\u2192N\n"
      "For 1\u2192I To N Step 1\n"
      "  If I Rmdr 2=0 And I>=4:Then Locate 1, 1, \"EVEN\"\n"
      "  Else sin(I\u00F72)\u00D72.5E-3+List 1[I]\u2192A  ' half of it\n"
      "  IfEnd\n"
      "  If Not (N!=0) Or N!>=6:Then Xt3+Yt12+Y1+r2\u2192B:IfEnd\n"
      "Next\n";
  std::string text;
  while (text.size() + block.size() < 4000) text += block;
  return text;
}

void BM_PasteLongProgram(benchmark::State &state) {
  const std::string pc = LongProgram();
  std::vector<char> out(4096);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        CharsetFromUtf8(pc.data(), static_cast<u32>(pc.size()), out.data(), static_cast<u32>(out.size())));
  }
  state.SetBytesProcessed(static_cast<i64>(state.iterations()) * static_cast<i64>(pc.size()));
}
BENCHMARK(BM_PasteLongProgram);

void BM_CopyLongProgram(benchmark::State &state) {
  const std::string pc = LongProgram();
  std::vector<char> text(4096);
  const u32 n = CharsetFromUtf8(pc.data(), static_cast<u32>(pc.size()), text.data(), static_cast<u32>(text.size()));
  std::vector<char> out(static_cast<size_t>(n) * kCharsetUtf8PerChar + 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(CharsetToPcText(text.data(), n, out.data(), static_cast<u32>(out.size())));
  }
}
BENCHMARK(BM_CopyLongProgram);

// Calculator text of `bytes` bytes: the long program's tokens repeated, or
// the byte 0xFF (a character no reading takes apart, copied as "?").
std::string ClipText(size_t bytes, bool program) {
  if (!program) return std::string(bytes, '\xFF');
  const std::string pc = LongProgram();
  std::vector<char> text(4096);
  const u32 n = CharsetFromUtf8(pc.data(), static_cast<u32>(pc.size()), text.data(), static_cast<u32>(text.size()));
  std::string out;
  while (out.size() + n <= bytes) out.append(text.data(), n);
  // Whole tokens only up to the size asked.
  for (u32 i = 0; i < n && out.size() < bytes;) {
    const u32 step = TokLenAt(reinterpret_cast<const u8 *>(text.data()) + i);
    if (out.size() + step > bytes) break;
    out.append(text.data() + i, step);
    i += step;
  }
  return out;
}

// A copy to the PC of a clip of state.range(0) bytes: range(1) 1 program
// text, 0 the byte 0xFF.
void BM_CopyClip(benchmark::State &state) {
  const std::string text = ClipText(static_cast<size_t>(state.range(0)), state.range(1) != 0);
  std::vector<char> out(text.size() * kCharsetUtf8PerChar + 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        CharsetToPcText(text.data(), static_cast<u32>(text.size()), out.data(), static_cast<u32>(out.size())));
  }
  state.SetBytesProcessed(static_cast<i64>(state.iterations()) * static_cast<i64>(text.size()));
}
BENCHMARK(BM_CopyClip)
    ->ArgsProduct({{1000, 4000, 16000, 32000, 64000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
