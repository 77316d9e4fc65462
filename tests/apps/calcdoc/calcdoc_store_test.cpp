// The calculation document's item byte for byte: new documents, inserts of
// every kind, deletes as the user sees them, a strip's kept data, results
// read back as copies, the latest results, refused changes, damaged items.
#include "apps/calcdoc/calcdoc_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/calc_ram.h"
#include "kernel/heap.h"
#include "kernel/keyqueue.h"
#include "memory/mcs_api.h"
#include "memory/item_array.h"
#include "memory/mcs_store.h"
#include "memory/mcs_workarea.h"
#include "number/numparse.h"
#include "number/value.h"
#include "ui/keycodes.h"

namespace {

class CalcDocStore : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(HostAllocCalcRam(), 1u);
    ASSERT_EQ(McsClearAll(), 0u);
  }
  void TearDown() override {
    MemFreeAll();
    HostFreeCalcRam();
  }
};

std::vector<u8> Item(const char *folder, const char *name) {
  u32 size = 0;
  u8 *data = nullptr;
  if (McsOpenInFolderPtr(folder, name, &size, &data) != 0) return {};
  return std::vector<u8>(data, data + size);
}

std::vector<u8> Words(std::initializer_list<u32> words) {
  std::vector<u8> out;
  for (u32 w : words)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<u8>(w >> (8 * i)));
  return out;
}

std::vector<u8> Cat(std::vector<u8> a, const std::vector<u8> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<u8> Text(const std::string &s, size_t padded) {
  std::vector<u8> out(s.begin(), s.end());
  out.resize(padded, 0);
  return out;
}

const u8 *U(const char *s) { return reinterpret_cast<const u8 *>(s); }

Value Real(const char *text) {
  Value v{};
  NumParse(text, &v.re);
  return v;
}

// A list or matrix value on the heap, elements 1, 2, 3, ... (imaginary parts
// 10 times that).
Value Array(u8 kind, u16 count, u16 cols) {
  const bool complex = (kind & 0x80) != 0;
  const u32 n = (kind & 0x70) == 0x20 ? count : u32{count} * cols;
  const MemHandle h = MemAlloc(n * (complex ? 24 : 12));
  BcdReal *cells = reinterpret_cast<BcdReal *>(MemDeref(h));
  for (u32 i = 0; i < n; ++i) {
    NumFromInt32(static_cast<i32>(i + 1), &cells[i]);
    if (complex) NumFromInt32(static_cast<i32>(10 * (i + 1)), &cells[n + i]);
  }
  EvalArrayHeader hd{};
  hd.kind = kind;
  hd.count = count;
  hd.cols = cols;
  hd.handle = h;
  Value v{};
  ValSetHeader(&hd, &v);
  return v;
}

CalcDocLineInfo Info(u8 kind, u16 w = 6, u16 h = 8) { return {DocTypeWord(kind), w, h}; }

TEST_F(CalcDocStore, NewDocumentsAreTheirBytes) {
  // A missing "RUN2D1": one empty calculation line, then edit it.
  EXPECT_EQ(CalcDocOpen(kDocNameRun), kKeyEditLine);
  EXPECT_EQ(Item(kDocRunFolder, kDocNameRun),
            Cat(Words({1, 0x0300000C, 0}), {6, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(CalcDocEntryCount(), 1u);
  // Opened again it is kept and the engine goes to its bottom line.
  EXPECT_EQ(CalcDocOpen(kDocNameRun), 8u);

  // A new "EACT1" for the file AB: the title, then an empty text line.
  EXPECT_EQ(CalcDocOpen(kDocNameEact, "AB"), kKeyEditLine);
  const std::vector<u8> want =
      Cat(Cat(Words({2, 0x07000010, 0x81000028, 0}), Text("======AB      =======", 24)), Words({0}));
  EXPECT_EQ(Item(kDocEactFolder, kDocNameEact), want);
  EXPECT_EQ(want.size(), 44u);
  EXPECT_EQ(CalcDocGetState()->current, 1u);
  EXPECT_EQ(CalcDocOpen(kDocNameEact), 23u);
  EXPECT_EQ(CalcDocGetState()->modified, 0);
}

TEST_F(CalcDocStore, InsertsSettleKindsAndSizes) {
  CalcDocOpen(kDocNameText);
  // A plain text stays 0x81; one holding a template becomes 0x82 with its
  // size header; a 0x82 given a plain text goes back to 0x81.
  ASSERT_EQ(CalcDocInsertEntry(0, Info(kDocText), U("ABCD")), 1u);
  ASSERT_EQ(CalcDocInsertEntry(1, Info(kDocText, 30, 17), U("\xBB\x1D\x1A" "1\x1B\x1A" "2\x1B\x1E")), 1u);
  ASSERT_EQ(CalcDocInsertEntry(2, Info(kDocTemplateText), U("xy")), 1u);
  ASSERT_EQ(CalcDocInsertEntry(3, Info(kDocStop, 128, 8), U("")), 1u);
  struct Want {
    u8 kind;
    u32 size;
    u32 height;
  } want[] = {{kDocText, 8, 8}, {kDocTemplateText, 16, 17}, {kDocText, 4, 8}, {kDocStop, 4, 8}, {kDocText, 4, 8}};
  ASSERT_EQ(CalcDocEntryCount(), 5u);
  for (u32 i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(DocKindOf(CalcDocEntryType(i)), want[i].kind);
    EXPECT_EQ(CalcDocEntrySize(i), want[i].size);
    EXPECT_EQ(CalcDocEntryHeight(i), want[i].height);
  }
  EXPECT_STREQ(reinterpret_cast<const char *>(CalcDocEntryText(0)), "ABCD");
  EXPECT_EQ(CalcDocEntryText(3), nullptr);
  EXPECT_EQ(CalcDocEntryType(5), 0u);
  EXPECT_EQ(CalcDocEntryData(5), nullptr);
  EXPECT_TRUE(CalcDocGetState()->modified);

  // Results: a scalar takes 44 bytes, a 3 x 2 complex matrix 24 + 20 + 144.
  const Value three = Real("3");
  ASSERT_EQ(CalcDocInsertEntry(5, Info(kDocResult, 6, 8), &three), 1u);
  EXPECT_EQ(CalcDocEntrySize(5), 44u);
  Value m = Array(kValComplexMatrix, 3, 2);
  ASSERT_EQ(CalcDocInsertEntry(6, Info(kDocResult, 40, 30), &m), 1u);
  EXPECT_EQ(CalcDocEntrySize(6), 188u);
  // The caller's temporary is still its own, and the stored copy has no
  // handle of it.
  EvalArrayHeader hm;
  ValGetHeader(&m, &hm);
  EXPECT_NE(MemDeref(hm.handle), nullptr);
  EvalArrayHeader stored;
  std::memcpy(&stored, CalcDocEntryData(6), sizeof stored);
  EXPECT_EQ(stored.handle, 0u);
  EXPECT_EQ(stored.count, 3);
  EXPECT_EQ(stored.cols, 2);
  ValFreeTemp(&m);
}

TEST_F(CalcDocStore, ResultsReadBackAsCopiesThatOutliveChanges) {
  CalcDocOpen(kDocNameRun);
  Value list = Array(kValComplexList, 4, 0);
  ASSERT_EQ(CalcDocInsertEntry(1, Info(kDocResult, 60, 8), &list), 1u);
  ValFreeTemp(&list);
  Value a{}, b{};
  ASSERT_EQ(CalcDocResultValue(1, &a), 1u);
  ASSERT_EQ(CalcDocResultValue(1, &b), 1u);
  // A change of main memory between the reads: both copies still hold the
  // cells (real parts 1-4, imaginary parts 10-40).
  ASSERT_EQ(CalcDocInsertEntry(0, Info(kDocCalc), U("1")), 1u);
  EvalArrayHeader ha, hb;
  ValGetHeader(&a, &ha);
  ValGetHeader(&b, &hb);
  ASSERT_NE(ha.handle, hb.handle);
  for (const EvalArrayHeader &h : {ha, hb}) {
    EXPECT_EQ(h.count, 4);
    const BcdReal *cells = reinterpret_cast<const BcdReal *>(MemDeref(h.handle));
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(NumToInt32(&cells[2]), 3);
    EXPECT_EQ(NumToInt32(&cells[7]), 40);
  }
  ValFreeTemp(&a);
  ValFreeTemp(&b);
  // Anything but a result reads as Memory ERROR.
  Value bad{};
  EXPECT_EQ(CalcDocResultValue(0, &bad), 0u);
  EXPECT_EQ(ValErrorCode(&bad), 4);
}

TEST_F(CalcDocStore, LatestResultsAreSearchedAboveTheCurrentLine) {
  CalcDocOpen(kDocNameRun);
  // 0: "1", 1: 1, 2: "{1,2}", 3: {1,2}, 4: "5", 5: 5, 6: empty line.
  const Value one = Real("1"), five = Real("5");
  Value list = Array(kValRealList, 2, 0);
  CalcDocInsertEntry(0, Info(kDocCalc), U("1"));
  CalcDocInsertEntry(1, Info(kDocResult), &one);
  CalcDocInsertEntry(2, Info(kDocCalc), U("{1,2}"));
  CalcDocInsertEntry(3, Info(kDocResult), &list);
  CalcDocInsertEntry(4, Info(kDocCalc), U("5"));
  CalcDocInsertEntry(5, Info(kDocResult), &five);
  ValFreeTemp(&list);
  struct Case {
    u32 current;
    i32 ans;       // latest scalar
    bool has_list;
  } cases[] = {{6, 5, true}, {5, 1, true}, {3, 1, false}, {1, 0, false}, {0, 0, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.current);
    CalcDocGetState()->current = c.current;
    Value ans{};
    EXPECT_EQ(CalcDocGetLastAns(&ans), 1u);
    EXPECT_EQ(NumToInt32(&ans.re), c.ans);
    Value l{};
    EXPECT_EQ(CalcDocFindLastList(&l), c.has_list ? 1u : 0u);
    if (c.has_list) {
      EXPECT_EQ(ValKind(&l), kValKindList);
      ValFreeTemp(&l);
    } else {
      EXPECT_EQ(ValErrorCode(&l), 4);
    }
    Value m{};
    EXPECT_EQ(CalcDocFindLastMatrix(&m), 0u);
  }
}

TEST_F(CalcDocStore, DeletingLinesKeepsPairsAndAnEmptyLine) {
  const Value r = Real("7");
  auto fill = [&] {
    McsDeleteInFolder(kDocRunFolder, kDocNameRun);
    CalcDocOpen(kDocNameRun);  // 0: empty line
    CalcDocReplaceEntry(0, Info(kDocCalc), U("3+4"));
    CalcDocInsertEntry(1, Info(kDocResult), &r);
    CalcDocInsertEntry(2, Info(kDocCalc), U("7"));
    CalcDocInsertEntry(3, Info(kDocResult), &r);
    CalcDocInsertEntry(4, Info(kDocCalc), U(""));
  };
  auto kinds = [] {
    std::string s;
    for (u32 i = 0; i < CalcDocEntryCount(); ++i) s += std::to_string(DocKindOf(CalcDocEntryType(i))) + " ";
    return s;
  };
  fill();
  ASSERT_EQ(kinds(), "3 4 3 4 3 ");
  // A calculation takes its result along, a result its calculation.
  ASSERT_EQ(CalcDocDeleteLine(0), 1u);
  EXPECT_EQ(kinds(), "3 4 3 ");
  EXPECT_STREQ(reinterpret_cast<const char *>(CalcDocEntryText(0)), "7");
  fill();
  ASSERT_EQ(CalcDocDeleteLine(3), 1u);
  EXPECT_EQ(kinds(), "3 4 3 ");
  EXPECT_STREQ(reinterpret_cast<const char *>(CalcDocEntryText(0)), "3+4");
  // The last line goes and an empty one of the document's kind is left.
  fill();
  CalcDocGetState()->current = 4;
  ASSERT_EQ(CalcDocDeleteLine(4), 1u);
  EXPECT_EQ(kinds(), "3 4 3 4 3 ");
  EXPECT_EQ(CalcDocEntryText(4)[0], 0);
  // The only line: the document is made again as new.
  McsDeleteInFolder(kDocRunFolder, kDocNameRun);
  CalcDocOpen(kDocNameRun);
  CalcDocReplaceEntry(0, Info(kDocCalc), U("9"));
  ASSERT_EQ(CalcDocDeleteLine(0), 1u);
  EXPECT_EQ(Item(kDocRunFolder, kDocNameRun), Cat(Words({1, 0x0300000C, 0}), {6, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // "EACT1" keeps its title when its only line goes.
  CalcDocOpen(kDocNameEact, "AB");
  CalcDocReplaceEntry(1, Info(kDocText), U("HI"));
  ASSERT_EQ(CalcDocDeleteLine(1), 1u);
  EXPECT_EQ(CalcDocEntryCount(), 2u);
  EXPECT_EQ(DocKindOf(CalcDocEntryType(0)), kDocTitle);
  EXPECT_EQ(CalcDocEntryText(1)[0], 0);
}

TEST_F(CalcDocStore, AStripKeepsItsHeaderAndDataWhenRenamed) {
  CalcDocOpen(kDocNameEact, "AB");
  const CalcDocStripHead head{"@GRAPH", 5, 0, U("GRAPH")};
  ASSERT_EQ(CalcDocInsertEntry(1, Info(kDocStrip, 128, 12), &head), 1u);
  // The kernel grows the data area behind the name.
  CalcDocGetState()->strip = 1;
  const i32 area = EactStripDataOffset();
  ASSERT_GT(area, 0);
  const u8 extra[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(McsInsertInFolder(kDocEactFolder, kDocNameEact, 8, extra, static_cast<u32>(area) + 4), 0u);
  EactShiftEntryOffsets(8);
  ASSERT_EQ(CalcDocEntrySize(1), 16u + 8 + 4 + 8);
  // A longer name: the header and the data area stay, the next entry moves.
  ASSERT_EQ(CalcDocReplaceEntry(1, Info(kDocStrip, 128, 12), U("GRAPH OF SINE")), 1u);
  const u8 *d = CalcDocEntryData(1);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(d)), "@GRAPH");
  EXPECT_EQ(d[12], 5);
  EXPECT_STREQ(reinterpret_cast<const char *>(d + 16), "GRAPH OF SINE");
  EXPECT_EQ(std::vector<u8>(d + 16 + 16 + 4, d + 16 + 16 + 12), std::vector<u8>(extra, extra + 8));
  EXPECT_EQ(CalcDocEntryText(2)[0], 0);
  EXPECT_EQ(EactStripDataOffset(), area + 8);
}

// A strip saved in the older form (its data the item records of its
// application's folder alone) comes in over the file's "main", as it always
// did; left, it is kept in the carried form with its own folder, and the
// editor's folder comes back; entered again, its own folder returns. A list
// is the document's: the strip's change stays after it is left.
TEST_F(CalcDocStore, AStripOfTheOlderFormOpensOnTheFilesMainAndThenKeepsItsOwn) {
  // An item of "@RUNMAT" as its record and bytes: the older strip data.
  CalcDocOpen(kDocNameRun);
  u8 type = 0;
  u8 *data = nullptr;
  u32 size = 0;
  ASSERT_EQ(McsFindItem(kDocRunFolder, kDocNameRun, &type, nullptr, &data, &size), 0u);
  std::vector<u8> old = Text(kDocNameRun, 8);
  old = Cat(old, Words({size}));
  old.insert(old.end(), {type, 0, 0, 0});
  old.insert(old.end(), data, data + size);
  ASSERT_EQ(McsDeleteItem(kDocRunFolder, kDocNameRun), 0u);
  // The file's List 1 = {1}.
  Value v = Real("1");
  ASSERT_EQ(ItemListSet(1, 1, 1, &v), 0u);
  CalcDocOpen(kDocNameEact, "AB");
  const CalcDocStripHead head{"@RUNMAT", 1, 0, U("RUN")};
  ASSERT_EQ(CalcDocInsertEntry(1, Info(kDocStrip, 128, 12), &head), 1u);
  CalcDocGetState()->strip = 1;
  const u32 area = static_cast<u32>(EactStripDataOffset());
  const std::vector<u8> word = Words({static_cast<u32>(old.size())});
  ASSERT_EQ(McsWriteBytes(kDocEactFolder, kDocNameEact, area, 4, word.data()), 0u);
  ASSERT_EQ(McsInsertInFolder(kDocEactFolder, kDocNameEact, static_cast<u32>(old.size()), old.data(), area + 4), 0u);
  EactShiftEntryOffsets(static_cast<i32>(old.size()));
  const auto list1 = [] {
    Value out{};
    return ItemListGet(1, 1, 1, &out) == 0 ? NumToInt32(&out.re) : -1;
  };
  // Entered: the older items come in, the file's List 1 stays.
  ASSERT_EQ(SysSaveAppAreas(kAreaEactSide, nullptr), 0u);
  ASSERT_EQ(SysRestoreAppAreas(kAreaStrip, nullptr), 0u);
  EXPECT_EQ(Item(kDocRunFolder, kDocNameRun), std::vector<u8>(old.begin() + 16, old.end()));
  EXPECT_EQ(list1(), 1);
  // The strip's List 1 becomes 7; left, the document keeps the 7.
  ASSERT_EQ(ItemListSet(1, 1, 1, &(v = Real("7"))), 0u);
  ASSERT_EQ(SysSaveAppAreas(kAreaStrip, nullptr), 0u);
  ASSERT_EQ(SysRestoreAppAreas(kAreaEactSide, nullptr), 0u);
  EXPECT_EQ(list1(), 7);
  EXPECT_TRUE(Item(kDocRunFolder, kDocNameRun).empty());
  EXPECT_EQ(CalcDocEntryData(1)[16 + 4 + 3] & 0x80, 0x80);  // the carried form
  // Entered again: its document, the same 7.
  ASSERT_EQ(SysSaveAppAreas(kAreaEactSide, nullptr), 0u);
  ASSERT_EQ(SysRestoreAppAreas(kAreaStrip, nullptr), 0u);
  EXPECT_EQ(list1(), 7);
  EXPECT_EQ(Item(kDocRunFolder, kDocNameRun), std::vector<u8>(old.begin() + 16, old.end()));
  ASSERT_EQ(SysSaveAppAreas(kAreaStrip, nullptr), 0u);
  ASSERT_EQ(SysRestoreAppAreas(kAreaEactSide, nullptr), 0u);
  EXPECT_EQ(list1(), 7);
  EXPECT_TRUE(Item(kDocRunFolder, kDocNameRun).empty());
}

// A strip left with main memory too full to keep its data and take the
// editor's items back: the strip's data in "EACT1" stays as it was saved
// last, and the editor's items come back. The strip's own data here is an
// item of its application's folder, "@STAT".
TEST_F(CalcDocStore, AStripThatCannotBeKeptLeavesItsSavedDataAndTheEditorsItems) {
  const auto put = [](u8 value, u32 size) {
    std::vector<u8> bytes(size, 0);
    bytes[0] = value;
    McsDeleteItem("@STAT", "MINE");
    return McsCreateItem("@STAT", "MINE", 0xD4, size, bytes.data());
  };
  const auto mine = [] {
    const std::vector<u8> b = Item("@STAT", "MINE");
    return b.empty() ? -1 : static_cast<i32>(b[0]);
  };
  // The editor's own "@STAT" item holds 1 (and takes 400 bytes).
  const u32 made = McsCreateFolder("@STAT") & 0xFF;
  ASSERT_TRUE(made == 0 || made == 66) << made;  // 66: already there
  ASSERT_EQ(put(1, 400), 0u);
  CalcDocOpen(kDocNameEact, "AB");
  const CalcDocStripHead head{"@STAT", 8, 1, U("LIST")};
  ASSERT_EQ(CalcDocInsertEntry(1, Info(kDocStrip, 128, 12), &head), 1u);
  CalcDocGetState()->strip = 1;
  // Entered and left once: the strip holds 5.
  ASSERT_EQ(SysSaveAppAreas(kAreaEactSide, nullptr), 0u);
  ASSERT_EQ(SysRestoreAppAreas(kAreaStrip, nullptr), 0u);
  ASSERT_EQ(mine(), -1);
  ASSERT_EQ(put(5, 4), 0u);
  ASSERT_EQ(SysSaveAppAreas(kAreaStrip, nullptr), 0u);
  ASSERT_EQ(SysRestoreAppAreas(kAreaEactSide, nullptr), 0u);
  ASSERT_EQ(mine(), 1);
  const std::vector<u8> saved = Item(kDocEactFolder, kDocNameEact);
  // Entered again; an item of the strip's folder fills main memory to the
  // last byte it can.
  ASSERT_EQ(SysSaveAppAreas(kAreaEactSide, nullptr), 0u);
  ASSERT_EQ(SysRestoreAppAreas(kAreaStrip, nullptr), 0u);
  ASSERT_EQ(mine(), 5);
  u32 total = 0, used = 0, free_bytes = 0;
  ASSERT_EQ(McsGetMemoryUse(&total, &used, &free_bytes), 0u);
  std::vector<u8> fill(free_bytes & ~3u, 7);
  while (!fill.empty() && McsCreateItem("@STAT", "FILL", 0xD4, static_cast<u32>(fill.size()), fill.data()) != 0)
    fill.resize(fill.size() - 4);
  ASSERT_FALSE(fill.empty());
  HostPostKey(4, 8, 0);  // EXIT closes the memory box
  EXPECT_EQ(SysSaveAppAreas(kAreaStrip, nullptr), static_cast<u32>(kWorkStripTooLarge));
  EXPECT_EQ(Item(kDocEactFolder, kDocNameEact), saved);
  EXPECT_EQ(Item("@STAT", "FILL"), fill);  // the strip's items as they were
  ASSERT_EQ(SysRestoreAppAreas(kAreaEactSide, nullptr), 0u);
  EXPECT_EQ(mine(), 1);
  EXPECT_TRUE(Item("@STAT", "FILL").empty());
  // The strip again: what it held when saved last.
  ASSERT_EQ(SysSaveAppAreas(kAreaEactSide, nullptr), 0u);
  ASSERT_EQ(SysRestoreAppAreas(kAreaStrip, nullptr), 0u);
  EXPECT_EQ(mine(), 5);
}

TEST_F(CalcDocStore, ARefusedChangeLeavesTheDocumentAsItWas) {
  CalcDocOpen(kDocNameRun);
  CalcDocReplaceEntry(0, Info(kDocCalc), U("1+1"));
  const std::vector<u8> before = Item(kDocRunFolder, kDocNameRun);
  // Fill main memory to a few bytes.
  u32 total = 0, used = 0, free_bytes = 0;
  McsGetMemoryUse(&total, &used, &free_bytes);
  std::vector<u8> filler(free_bytes, 0);
  u32 fill = free_bytes;
  while (fill > 0 && McsCreateInFolder("main", "FILL", fill & ~3u, filler.data()) != 0) fill -= 4;
  McsGetMemoryUse(&total, &used, &free_bytes);
  ASSERT_LT(free_bytes, 40u);
  Value big = Array(kValRealMatrix, 3, 3);
  CalcDocGetState()->modified = 0;
  EXPECT_EQ(CalcDocInsertEntry(1, Info(kDocResult), &big), 0u);
  EXPECT_EQ(CalcDocReplaceEntry(0, Info(kDocCalc), U("1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1")), 0u);
  ValFreeTemp(&big);
  EXPECT_EQ(Item(kDocRunFolder, kDocNameRun), before);
  EXPECT_EQ(CalcDocGetState()->modified, 0);
  // With under 4 bytes free the only line cannot be deleted: the caller
  // shows Memory ERROR.
  McsGetMemoryUse(&total, &used, &free_bytes);
  ASSERT_LT(free_bytes, 4u);
  EXPECT_EQ(CalcDocDeleteLine(0), 0u);
  EXPECT_EQ(Item(kDocRunFolder, kDocNameRun), before);
}

// A complex list or matrix as a run leaves it: each real part carries the
// complex bit. The result is kept with the lines above it, reads back with
// its values, and the document opens again whole.
TEST_F(CalcDocStore, AComplexResultWhoseRealPartsCarryTheComplexBitIsKept) {
  for (const u8 kind : {kValComplexList, kValComplexMatrix}) {
    SCOPED_TRACE(int{kind});
    McsDeleteInFolder(kDocRunFolder, kDocNameRun);
    CalcDocOpen(kDocNameRun);
    ASSERT_EQ(CalcDocReplaceEntry(0, Info(kDocCalc), U("1+1")), 1u);
    Value v = Array(kind, 2, kind == kValComplexMatrix ? 1 : 0);
    EvalArrayHeader h;
    ValGetHeader(&v, &h);
    BcdReal *cells = reinterpret_cast<BcdReal *>(MemDeref(h.handle));
    cells[0].b[0] |= 0x80;
    cells[1].b[0] |= 0x80;
    ASSERT_EQ(CalcDocInsertEntry(1, Info(kDocResult, 60, 8), &v), 1u);
    ValFreeTemp(&v);
    ASSERT_EQ(CalcDocInsertEntry(2, Info(kDocCalc), U("2")), 1u);
    CalcDocOpen(kDocNameRun);
    EXPECT_EQ(CalcDocGetState()->damaged, 0);
    ASSERT_EQ(CalcDocEntryCount(), 3u);
    EXPECT_STREQ(reinterpret_cast<const char *>(CalcDocEntryText(0)), "1+1");
    Value back{};
    ASSERT_EQ(CalcDocResultValue(1, &back), 1u);
    ValGetHeader(&back, &h);
    const BcdReal *got = reinterpret_cast<const BcdReal *>(MemDeref(h.handle));
    ASSERT_NE(got, nullptr);
    BcdReal re = got[1];
    re.b[0] &= 0x7F;
    EXPECT_EQ(NumToInt32(&re), 2);
    EXPECT_EQ(NumToInt32(&got[3]), 20);
    ValFreeTemp(&back);
  }
}

// A change that would leave an item failing its check is refused like one
// that does not fit: the item stands as it was and opens whole, where it
// would otherwise be taken for damaged and every line lost.
TEST_F(CalcDocStore, AChangeTheCheckWouldRefuseIsNotWritten) {
  CalcDocOpen(kDocNameRun);
  ASSERT_EQ(CalcDocReplaceEntry(0, Info(kDocCalc), U("1+1")), 1u);
  ASSERT_EQ(CalcDocInsertEntry(1, Info(kDocCalc), U("2+2")), 1u);
  const std::vector<u8> before = Item(kDocRunFolder, kDocNameRun);
  const std::string long_line(300, '1');
  Value bad = Real("5");
  bad.re.b[1] = 0xAB;  // not a decimal digit
  EXPECT_EQ(CalcDocReplaceEntry(1, Info(kDocCalc), U(long_line.c_str())), 0u);
  EXPECT_EQ(CalcDocInsertEntry(2, Info(kDocText), U(long_line.c_str())), 0u);
  EXPECT_EQ(CalcDocInsertEntry(2, Info(kDocResult), &bad), 0u);
  EXPECT_EQ(Item(kDocRunFolder, kDocNameRun), before);
  CalcDocOpen(kDocNameRun);
  EXPECT_EQ(CalcDocGetState()->damaged, 0);
  EXPECT_EQ(CalcDocEntryCount(), 2u);
}

TEST_F(CalcDocStore, DamagedItemsAreRefusedAndOpenedAsNew) {
  const std::vector<u8> good = Cat(Words({2, 0x03000010, 0x8100001C, 0}), {6, 0, 8, 0, 0, 0, 0, 0, '1', 0, 0, 0});
  const std::vector<u8> good_doc = Cat(good, {'A', 'B', 'C', 0});
  ASSERT_TRUE(CalcDocCheck(good_doc.data(), static_cast<u32>(good_doc.size())));
  struct Case {
    const char *what;
    size_t at;
    u8 byte;
  } cases[] = {
      {"count past the table", 0, 9},
      {"an offset before the data", 4, 0x08},
      {"an offset past the item", 8, 0x40},
      {"an unknown kind", 7, 0x09},
      {"a height of 0", 18, 0},
      {"a text without its end", 31, 'x'},
      {"no end mark", 12, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<u8> bad = good_doc;
    bad[c.at] = c.byte;
    EXPECT_FALSE(CalcDocCheck(bad.data(), static_cast<u32>(bad.size())));
    McsDeleteInFolder(kDocRunFolder, kDocNameRun);
    ASSERT_EQ(McsCreateInFolder(kDocRunFolder, kDocNameRun, static_cast<u32>(bad.size()), bad.data()), 0u);
    EXPECT_EQ(CalcDocOpen(kDocNameRun), kKeyEditLine);
    EXPECT_EQ(CalcDocGetState()->damaged, 1);
    EXPECT_EQ(CalcDocEntryCount(), 1u);
  }
  // A result whose size disagrees with its list header, a strip of an
  // unknown application.
  const Value one = Real("1");
  std::vector<u8> result = Cat(Words({1, 0x0400000C, 0}), std::vector<u8>(44, 0));
  std::memcpy(result.data() + 12, &one, sizeof one);
  EXPECT_TRUE(CalcDocCheck(result.data(), static_cast<u32>(result.size())));
  result[12] = 0x20;  // a list of 0 elements
  EXPECT_FALSE(CalcDocCheck(result.data(), static_cast<u32>(result.size())));
  std::vector<u8> strip = Cat(Words({1, 0x0600000C, 0}), std::vector<u8>(24, 0));
  strip[12 + 12] = 5;
  EXPECT_TRUE(CalcDocCheck(strip.data(), static_cast<u32>(strip.size())));
  strip[12 + 12] = 18;
  EXPECT_FALSE(CalcDocCheck(strip.data(), static_cast<u32>(strip.size())));
}

// The line editor makes lines of at most 255 bytes, and the drawing, the
// editor and execution take a line in a buffer of that size: a longer
// calculation or text line (a file can hold one) makes the document damaged,
// opened as new. A title is not edited and may be longer.
TEST_F(CalcDocStore, LinesLongerThanTheEditorMakesAreRefused) {
  struct Case {
    u8 kind;
    u32 head;  // header bytes before the text
    u32 length;
    bool ok;
  } cases[] = {{kDocCalc, 8, 255, true},         {kDocCalc, 8, 256, false},     {kDocText, 0, 255, true},
               {kDocText, 0, 256, false},        {kDocTemplateText, 4, 255, true},
               {kDocTemplateText, 4, 300, false}, {kDocTitle, 0, 300, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int{c.kind} << ", " << c.length << " bytes");
    std::vector<u8> head = {6, 0, 8, 0, 0, 0, 0, 0};
    head.resize(c.head);
    const std::vector<u8> entry = Cat(head, Text(std::string(c.length, '1'), CalcDocPadded(c.length)));
    const std::vector<u8> doc = Cat(Words({1, DocTypeWord(c.kind) | 12, 0}), entry);
    EXPECT_EQ(CalcDocCheck(doc.data(), static_cast<u32>(doc.size())), c.ok);
    McsDeleteInFolder(kDocRunFolder, kDocNameRun);
    ASSERT_EQ(McsCreateInFolder(kDocRunFolder, kDocNameRun, static_cast<u32>(doc.size()), doc.data()), 0u);
    CalcDocOpen(kDocNameRun);
    EXPECT_EQ(CalcDocGetState()->damaged, c.ok ? 0 : 1);
  }
}

TEST_F(CalcDocStore, PlainTextIsTextWithoutTemplatesOrCommands) {
  struct Case {
    const char *text;
    u32 plain;
  } cases[] = {{"", 1},           {"HELLO 12", 1}, {"\xE6\x9A", 1}, {"\xBB\x1D", 0},
               {"A\x86" "4", 0},  {"\x1A", 0},     {"\x7F", 0},     {"x\xF7\x00", 0}};
  for (const Case &c : cases) EXPECT_EQ(CalcDocIsPlainText(U(c.text)), c.plain) << c.text;
}

}  // namespace

namespace {

// A document's verdict is kept between reads, and every way its bytes can
// change drops it, whether or not the item moved or changed size: the bytes
// written in place, the item made again, the area put back from a copy (a
// restore), the strip offsets shifted.
class CalcDocVerdict : public CalcDocStore {};

TEST_F(CalcDocVerdict, EveryWriteToTheItemDropsTheKeptCheck) {
  const std::vector<u8> good = Cat(Cat(Words({2, 0x03000010, 0x8100001C, 0}), {6, 0, 8, 0, 0, 0, 0, 0, '1', 0, 0, 0}),
                                   {'A', 'B', 'C', 0});
  std::vector<u8> bad = good;
  bad[18] = 0;  // a height of 0
  ASSERT_FALSE(CalcDocCheck(bad.data(), static_cast<u32>(bad.size())));
  struct Path {
    const char *what;
    void (*write)(const std::vector<u8> &bytes);
  } paths[] = {
      {"written in place",
       [](const std::vector<u8> &b) {
         ASSERT_LE(McsWriteInFolder(kDocRunFolder, kDocNameRun, static_cast<u32>(b.size()), b.data(), 0), 2u);
       }},
      {"made again",
       [](const std::vector<u8> &b) {
         ASSERT_EQ(McsDeleteInFolder(kDocRunFolder, kDocNameRun), 0u);
         ASSERT_EQ(McsCreateInFolder(kDocRunFolder, kDocNameRun, static_cast<u32>(b.size()), b.data()), 0u);
       }},
      {"area put back",
       [](const std::vector<u8> &b) {
         u32 size = 0;
         u8 *data = nullptr;
         ASSERT_EQ(McsOpenInFolderPtr(kDocRunFolder, kDocNameRun, &size, &data), 0u);
         std::vector<u8> area(McsAreaAddress(), McsAreaAddress() + kMcsAreaSize);
         std::memcpy(area.data() + (data - McsAreaAddress()), b.data(), b.size());
         std::memcpy(McsAreaAddress(), area.data(), area.size());
         McsNoteAreaRewritten();
       }},
  };
  for (const Path &p : paths) {
    SCOPED_TRACE(p.what);
    McsDeleteInFolder(kDocRunFolder, kDocNameRun);
    ASSERT_EQ(McsCreateInFolder(kDocRunFolder, kDocNameRun, static_cast<u32>(good.size()), good.data()), 0u);
    ASSERT_EQ(CalcDocOpen(kDocNameRun), 8u);
    ASSERT_EQ(CalcDocEntryCount(), 2u);
    p.write(bad);
    EXPECT_EQ(CalcDocEntryCount(), 0u);
    EXPECT_EQ(CalcDocEntryData(1), nullptr);
    p.write(good);
    EXPECT_EQ(CalcDocEntryCount(), 2u);
    EXPECT_STREQ(reinterpret_cast<const char *>(CalcDocEntryText(1)), "ABC");
  }
  // The strip offsets shifted in place by the kernel: shifted without the
  // bytes behind them the document is damaged, shifted back it is whole.
  CalcDocOpen(kDocNameEact, "AB");
  const CalcDocStripHead head{"@GRAPH", 5, 0, U("GRAPH")};
  ASSERT_EQ(CalcDocInsertEntry(1, Info(kDocStrip, 128, 12), &head), 1u);
  CalcDocGetState()->strip = 1;
  ASSERT_EQ(CalcDocEntryCount(), 3u);
  EactShiftEntryOffsets(8);
  EXPECT_EQ(CalcDocEntryCount(), 0u);
  EactShiftEntryOffsets(-8);
  EXPECT_EQ(CalcDocEntryCount(), 3u);
}

}  // namespace
