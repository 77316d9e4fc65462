// Storage memory: write a 64 KB file and read it back; list a folder of 200
// files; Optimization of 200 files half deleted, and Bytes Free read.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "storage/file.h"
#include "storage/fls.h"
#include "storage/fls_image.h"

namespace {

// Widens each byte of s into one u16 and appends a 0, giving the zero-terminated wide paths that
// the file calls take.
std::vector<u16> W(const std::string &s) {
  std::vector<u16> w(s.begin(), s.end());
  w.push_back(0);
  return w;
}

// A formatted storage memory in a temporary image file.
struct Image {
  std::string path;
  Image() {
    // mkstemp replaces the XXXXXX with a unique suffix and creates the file; only the path is
    // kept, so the descriptor is closed at once and FlsImageOpen opens it by name.
    char tmpl[] = "/tmp/corvanta-bench-XXXXXX";
    int fd = ::mkstemp(tmpl);
    ::close(fd);
    path = tmpl;
    FlsImageOpen(path.c_str());
    Format();
  }
  // The image is closed before its file is removed, so nothing writes to it after the unlink.
  ~Image() {
    FlsImageClose();
    ::unlink(path.c_str());
  }
  // Static so that benchmarks can reformat between iterations while the one image stays open; open
  // files are reset after the format.
  static void Format() {
    FlsFormat(2);
    FlsResetOpenFiles();
  }
};

void BM_Write64KFile(benchmark::State &state) {
  Image image;
  std::vector<u8> data(0x10000);
  // The byte pattern wraps in u8: i = 20 gives 260, stored as 4.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<u8>(i * 13);
  auto path = W("\\\\fls0\\BENCH.TXT");
  for (auto _ : state) {
    // Written flash needs an erase before it takes data again.
    state.PauseTiming();
    // The format runs with the timer paused, so each timed write lands on freshly formatted
    // storage and the erase is not counted.
    Image::Format();
    state.ResumeTiming();
    FileCreateEntry(path.data(), 1);
    i32 h = FileOpen(path.data());
    benchmark::DoNotOptimize(FileWrite(h, data.data(), static_cast<i32>(data.size())));
    FileClose(h);
  }
  // Each iteration counts 0x10000 = 65536 bytes.
  state.SetBytesProcessed(static_cast<i64>(state.iterations()) * 0x10000);
}
BENCHMARK(BM_Write64KFile);

void BM_Read64KFile(benchmark::State &state) {
  Image image;
  std::vector<u8> data(0x10000, 0x5A), back(0x10000);
  auto path = W("\\\\fls0\\BENCH.TXT");
  FileCreateEntry(path.data(), 1);
  i32 h = FileOpen(path.data());
  FileWrite(h, data.data(), static_cast<i32>(data.size()));
  FileClose(h);
  for (auto _ : state) {
    h = FileOpen(path.data());
    benchmark::DoNotOptimize(FileRead(h, back.data(), static_cast<i32>(back.size()), 0));
    FileClose(h);
  }
  // back holds the last pass's read, which is checked once after timing against the 0x5A fill.
  if (back != data) state.SkipWithError("read back differs");
  state.SetBytesProcessed(static_cast<i64>(state.iterations()) * 0x10000);
}
BENCHMARK(BM_Read64KFile);

void BM_List200Files(benchmark::State &state) {
  Image image;
  FileCreateEntry(W("\\\\fls0\\DIR").data(), 5);
  std::vector<u8> data(100, 1);
  for (int i = 0; i < 200; ++i) {
    auto path = W("\\\\fls0\\DIR\\F" + std::to_string(1000 + i) + ".TXT");
    FileCreate(path.data(), 100);
  }
  auto pattern = W("\\\\fls0\\DIR\\*.*");
  u16 name[13];
  FileFindInfo info;
  int found = 0;
  for (auto _ : state) {
    i32 h = -1;
    found = 0;
    // The loop counts entries while the find calls return 0; h starts at -1 and is closed after
    // the last entry.
    for (i32 r = FileFindFirst(pattern.data(), &h, name, &info); r == 0; r = FileFindNext(h, name, &info)) ++found;
    FileFindClose(h);
    benchmark::DoNotOptimize(found);
  }
  if (found != 200) state.SkipWithError("not 200 files");
  state.SetItemsProcessed(static_cast<i64>(state.iterations()) * 200);
}
BENCHMARK(BM_List200Files);

}  // namespace

// 200 files of 100..1600 bytes over the data sectors, every other one deleted.
void HalfDeleted() {
  // Reformats first, so every call starts from empty storage. Sizes are 100 + (i * 397) % 1500,
  // from 100 to 1599 bytes, all within the 1600-byte buffer: i = 1 gives 497 and i = 4 gives 188.
  Image::Format();
  std::vector<u8> data(1600, 7);
  for (int i = 0; i < 200; ++i) {
    auto path = W("\\\\fls0\\F" + std::to_string(i) + ".TXT");
    FileCreateEntry(path.data(), 1);
    i32 h = FileOpen(path.data());
    FileWrite(h, data.data(), 100 + (i * 397) % 1500);
    FileClose(h);
  }
  // Deletes the even-numbered files, 100 of the 200, leaving gaps spread over the storage.
  for (int i = 0; i < 200; i += 2) FileDelete(W("\\\\fls0\\F" + std::to_string(i) + ".TXT").data());
}

void BM_Optimize200Files(benchmark::State &state) {
  Image image;
  auto dev = W("fls0");
  for (auto _ : state) {
    state.PauseTiming();
    // Optimization rearranges the storage, so the half-deleted state is rebuilt untimed before
    // every timed call.
    HalfDeleted();
    state.ResumeTiming();
    benchmark::DoNotOptimize(FileOptimizeStorage(dev.data()));
  }
}
BENCHMARK(BM_Optimize200Files)->Unit(benchmark::kMillisecond);

void BM_BytesFree200Files(benchmark::State &state) {
  Image image;
  HalfDeleted();
  auto dev = W("fls0");
  u32 free = 0;
  for (auto _ : state) benchmark::DoNotOptimize(FileGetFreeSpace(dev.data(), &free));
}
BENCHMARK(BM_BytesFree200Files)->Unit(benchmark::kMicrosecond);
