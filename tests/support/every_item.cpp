#include "tests/support/every_item.h"

#include <cstring>
#include <sstream>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "memory/byte_order.h"
#include "memory/mcs_api.h"
#include "memory/mcs_group.h"
#include "memory/mcs_store.h"
#include "kernel/calc_ram.h"
#include "storage/file.h"
#include "tests/support/harness.h"
#include "tests/support/key_screens.h"
#include "ui/keycodes.h"
#include "ui/setup.h"

namespace {

// The codes a PC keyboard posts for a line (letters, digits, '=' and ','
// stand for themselves; '+' and '*' are the operator tokens).
testing::AssertionResult Type(const std::string &line) {
  for (char c : line) {
    u16 code = static_cast<u8>(c);
    if (c == '+') code = 0x89;
    if (c == '*') code = 0xA9;
    if (auto r = CalcPostCodes({code}); !r) return r;
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult Keys(const char *keys, const char *title) {
  if (auto r = CalcPress(keys); !r) return r;
  if (title && CalcTitle() != title) return testing::AssertionFailure() << "title " << CalcTitle() << " after " << keys;
  return testing::AssertionSuccess();
}

bool BoxShown() { return CalcScreenHas("Press:[EXIT]"); }

// An application of the walk: its key on the main menu, its title, and the
// keys that read what it shows of memory ("F6&AC": F6 and AC posted at once,
// AC stopping an animation that F6 starts).
struct Visit {
  const char *key;
  const char *title;
  const char *reads;
};

constexpr Visit kVisits[] = {
    {"1", "@RUNMAT", "AC A EXE AC F1 EXE EXIT EXIT"},
    {"2", "@STAT", "F2 F1 EXIT"},
    {"3", "@EACT", ""},
    {"4", "@GRAPH", "F6 OPTN F1 F2 1 EXE EXIT EXIT F5 F2 1 EXE SHIFT F3 EXIT"},
    {"5", "@DYNA", "F6&AC EXIT EXIT"},
    {"6", "@TABLE", "F6 EXIT"},
    {"7", "@RECUR", "F6 EXIT"},
    {"8", "@CONICS", "EXE EXE EXIT EXIT"},
    {"9", "@EQUA", "F1 F1 F1 EXIT EXIT EXIT"},
    {"A", "@PROG", "EXE EXIT"},
    {"B", "@FINANCE", "F1 F1 EXIT EXIT"},
    {"D", "@MEMORY", "F1 DOWN EXIT"},
    {"F", "@SSHEET", "DOWN UP RIGHT"},
};

std::string Field(const u8 *p) {
  size_t n = 0;
  while (n < 8 && p[n]) ++n;
  return std::string(reinterpret_cast<const char *>(p), n);
}

const u16 kStoredBackup[] = {'\\', '\\', 'f', 'l', 's', '0', '\\', 'B', 'A', 'C', 'K', 'U', 'P', '.', 'M', 'C', 'S', 0};

std::string g_host_root;

std::string HostBackupPath() { return g_host_root + "/C/BACKUP.MCS"; }

// Results the walk's own calculations make anew from other items (TABLE's
// and RECUR's tables, STAT's 1-variable result, EQUA's solution): the
// application drops one whose calculation fails on a damaged value, so a
// new backup need not hold it.
bool WalkResult(const BackupItem &item, const std::vector<BackupItem> &good) {
  static const std::set<std::string> kResults = {"main/GRAPHTBL", "main/RECURTBL", "main/STATV1", "main/SIMLRSLT"};
  if (!kResults.count(BackupItemPath(item))) return false;
  for (const BackupItem &g : good)
    if (BackupItemPath(g) == BackupItemPath(item)) return g.type == item.type;
  return false;
}

// An item as the new backup must hold it: its path and type byte (the
// "$GLOBAL" items stand for the variables, SET UP and the application name,
// which a backup writes with type 0 whatever the file said).
std::string WithType(const BackupItem &item) {
  if (item.folder == "$GLOBAL") return BackupItemPath(item);
  char type[8];
  std::snprintf(type, sizeof type, " (%02X)", item.type);
  return BackupItemPath(item) + type;
}

}  // namespace

void BackupHostRoot(const std::string &root) {
  g_host_root = root;
  FileSetHostRoot(root.c_str());
}

std::vector<u8> ReadHostBackup() {
  std::ifstream in(HostBackupPath(), std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteHostBackup(const std::vector<u8> &bytes) {
  std::filesystem::create_directories(g_host_root + "/C");
  std::ofstream(HostBackupPath(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

i32 WriteStoredBackup(const std::vector<u8> &bytes) {
  FileDelete(kStoredBackup);
  const i32 made = FileCreate(kStoredBackup, static_cast<i32>(bytes.size()));
  if (made < 0) return made;
  const i32 h = FileOpen(kStoredBackup);
  if (h < 0) return h;
  const i32 n = FileWriteAt(h, bytes.data(), static_cast<i32>(bytes.size()), 0);
  FileClose(h);
  return n == static_cast<i32>(bytes.size()) ? 0 : n < 0 ? n : FlsErrShortIo;
}

std::vector<u8> ReadStoredBackup() { return CalcStorageFile(kStoredBackup); }

Restored RestoreBackupBy(BackupRoad road, const std::vector<u8> &file) {
  Restored out;
  std::vector<u8> before;
  if (road == BackupRoad::kWindow) {
    WriteHostBackup(file);
    before = CalcMemoryBytes();
    if (!CalcPost(-1, -1, kKeyRestoreMain) || !CalcWaitIdle()) {
      out.problem = "the restore hung\n" + CalcScreenText();
      return out;
    }
  } else {
    if (const i32 code = WriteStoredBackup(file); code < 0) {
      out.problem = "the storage file was not written: " + std::to_string(code);
      return out;
    }
    if (!CalcPress("D F4 F2") || !CalcScreenHas("Load from") || !CalcPostCodes({'1'})) {
      out.problem = "no Load screen\n" + CalcScreenText();
      return out;
    }
    before = CalcMemoryBytes();
    if (!CalcPress("EXE")) {
      out.problem = "the load hung\n" + CalcScreenText();
      return out;
    }
  }
  out.box = CalcScreenText();
  out.complete = CalcScreenHas("Complete!");
  out.same = CalcMemoryBytes() == before;
  return out;
}

testing::AssertionResult MakeEveryItemByKeys() {
  // RUN-MAT: A = 5, Mat A = [[1,2][3,4]], f1 = 2X+1.
  if (auto r = Keys("1 AC 5 -> A EXE", "@RUNMAT"); !r) return r;
  if (auto r = CalcPostCodes({'[', '[', '1', ',', '2', ']', '[', '3', ',', '4', ']', ']', 0x0E, 0x7F40, 'A'}); !r)
    return r;
  if (auto r = CalcPress("EXE AC 2 XtT + 1"); !r) return r;
  if (auto r = CalcPostCodes({kKeyFmemSto}); !r) return r;
  if (auto r = CalcPress("1 EXE EXIT AC"); !r) return r;
  // STAT: List 1 = {1, 2, 3} and its 1-variable result.
  if (auto r = Keys("MENU 2 1 EXE 2 EXE 3 EXE F2 F1 EXIT", "@STAT"); !r) return r;
  // GRAPH: Y1 = X^2 and Y2 = X + 1, drawn and kept as picture 1; the View
  // Window's Xmax typed.
  if (auto r = Keys("MENU 4 XtT ^2 EXE XtT + 1 EXE", "@GRAPH"); !r) return r;
  if (auto r = CalcPress("F6 OPTN F1 F1 1 EXE EXIT EXIT SHIFT F3 DOWN 6 . 3 EXE EXIT"); !r) return r;
  // DYNA: Y3 = AX + B, B = 1, Stop&Go played and stored with the functions.
  if (auto r = Keys("MENU 5 DOWN DOWN F5 EXE F4 DOWN 1 EXE F3 F1 EXE F6 EXIT F5 F1 EXIT EXIT", "@DYNA"); !r) return r;
  // GRAPH: the three functions kept as graph memory 1.
  if (auto r = Keys("MENU 4 F5 F1 1 EXE EXIT", "@GRAPH"); !r) return r;
  // TABLE: Y1 and Y2 chosen and their table.
  if (auto r = Keys("MENU 6 F1 DOWN F1 F6 EXIT", "@TABLE"); !r) return r;
  // RECUR: an+1 = 2an + 1 and its table.
  if (auto r = Keys("MENU 7 F3 F2 2 F4 F2 + 1 EXE F6 EXIT", "@RECUR"); !r) return r;
  // CONICS: Y = 2X^2 - 4X + 1 drawn.
  if (auto r = Keys("MENU 8 DOWN DOWN DOWN EXE 2 EXE (-) 4 EXE 1 EXE EXE EXIT EXIT", "@CONICS"); !r) return r;
  // EQUA: X + 2Y = 3, 4X + 5Y = 6 solved.
  if (auto r = Keys("MENU 9 F1 F1 1 EXE 2 EXE 3 EXE 4 EXE 5 EXE 6 EXE F1 EXIT EXIT EXIT", "@EQUA"); !r) return r;
  // PROG: P = "StoV-Win 1" newline "1+1", run once.
  if (auto r = CalcPress("MENU"); !r) return r;
  if (auto r = Keys("A F3", "@PROG"); !r) return r;
  if (auto r = CalcPostCodes({static_cast<u16>('P' | kKeyTypedAlphaOnce)}); !r) return r;
  if (auto r = CalcPress("EXE"); !r) return r;
  if (auto r = CalcPostCodes({0xF797, '1', 0x0D, '1', 0x89, '1'}); !r) return r;
  if (auto r = CalcPress("EXIT EXE EXIT"); !r) return r;
  // FINANCE: simple interest of n = 1, I% = 2, PV = 3.
  if (auto r = Keys("MENU B F1 1 EXE 2 EXE 3 EXE F1 EXIT EXIT", "@FINANCE"); !r) return r;
  // S-SHEET: A1 = 12, A2 = A1 x 2.
  if (auto r = Keys("MENU F", "@SSHEET"); !r) return r;
  if (auto r = Type("12"); !r) return r;
  if (auto r = CalcPress("EXE"); !r) return r;
  if (auto r = Type("=A1*2"); !r) return r;
  if (auto r = CalcPress("EXE MENU"); !r) return r;
  if (!CalcMainMenuShown()) return testing::AssertionFailure() << "no main menu\n" << CalcScreenText();
  return testing::AssertionSuccess();
}

bool CalcBackToMainMenu() {
  for (int tries = 0; tries < 4; ++tries) {
    if (CalcMainMenuShown()) return true;
    if (!CalcPress(BoxShown() ? "EXIT" : "MENU")) return false;
  }
  return CalcMainMenuShown();
}

std::string OpenEveryApplication() {
  std::string problems;
  for (const Visit &v : kVisits) {
    if (!CalcBackToMainMenu()) return problems + "no main menu before " + v.title + "\n" + CalcScreenText();
    if (auto r = CalcPress(v.key); !r) return problems + v.title + ": " + r.message();
    if (CalcTitle() != v.title) {
      problems += std::string(v.title) + " did not open: " + CalcTitle() + "\n" + CalcScreenText() + "\n";
      continue;
    }
    if (BoxShown()) {
      problems += std::string(v.title) + " opened with a box:\n" + CalcScreenText() + "\n";
      continue;
    }
    std::istringstream keys(v.reads);
    std::string key;
    while (keys >> key) {
      testing::AssertionResult r = testing::AssertionSuccess();
      if (key == "F6&AC") {
        i32 f6c = 0, f6r = 0, acc = 0, acr = 0;
        CalcKeyPosition("F6", &f6c, &f6r);
        CalcKeyPosition("AC", &acc, &acr);
        CalcPost(f6c, f6r);
        CalcPost(acc, acr);
        r = CalcWaitIdle();
      } else {
        r = CalcPress(key);
      }
      if (!r) return problems + v.title + " hung on " + key + ": " + r.message();
      // A calculation's error box (a damaged value may raise one) closes.
      if (BoxShown() && !CalcPress("EXIT")) return problems + v.title + ": the box did not close";
    }
  }
  if (!CalcBackToMainMenu()) problems += "no main menu after the walk\n" + CalcScreenText();
  return problems;
}

std::vector<BackupItem> BackupItems(const std::vector<u8> &file, bool host) {
  std::vector<BackupItem> items;
  if (file.size() < 32) return {};
  const u32 count = byteorder::Get16(&file[30], host);
  size_t at = 32;
  for (u32 i = 0; i < count; ++i) {
    if (at + 24 > file.size()) return {};
    BackupItem it;
    it.folder = Field(&file[at]);
    it.name = Field(&file[at + 8]);
    it.type = file[at + 16];
    it.size = byteorder::Get32(&file[at + 17], host);
    it.header = static_cast<u32>(at);
    it.data = static_cast<u32>(at + 24);
    if (it.data + u64{it.size} > file.size()) return {};
    at = it.data + it.size;
    items.push_back(it);
  }
  if (at != file.size()) return {};
  return items;
}

std::string BackupItemPath(const BackupItem &item) { return item.folder + "/" + item.name; }

std::string BackupLacks(const std::vector<BackupItem> &backup, const std::vector<BackupItem> &restored,
                        const std::vector<BackupItem> &before) {
  std::set<std::string> held;
  for (const BackupItem &it : backup) held.insert(WithType(it));
  std::string lacks;
  for (const BackupItem &it : restored)
    if (!held.count(WithType(it)) && !WalkResult(it, before)) lacks += "the new backup lacks " + WithType(it) + "\n";
  return lacks;
}
