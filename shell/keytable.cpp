// The key table file: each line's PC key and calculator key read into
// bindings, and a PC key's binding looked up.
#include "shell/keytable.h"

#include <QKeySequence>

#include <fstream>
#include <sstream>

#include "shell/tools.h"

// Clears the bindings before reading, so a file that cannot be opened leaves an empty table, and a
// line not understood stops the load with the bindings read before it still in place.
bool ShellLoadKeyTable(const std::string &path, ShellKeyTable *table, std::string *error) {
  table->bindings.clear();
  std::ifstream in(path);
  if (!in) {
    *error = "Cannot read the key table " + path;
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    std::istringstream words(line);
    std::string pc;
    // Blank lines and lines whose first word starts with '#' are skipped.
    if (!(words >> pc) || pc[0] == '#') continue;
    std::string rest;
    std::getline(words, rest);
    // The first word is read as a Qt key sequence in portable text, such as "Ctrl+F1"; the rest of
    // the line is parsed as if it followed a KEY command, and a sequence of more than one chord is
    // refused.
    const QKeySequence seq = QKeySequence::fromString(QString::fromStdString(pc), QKeySequence::PortableText);
    const ScriptLine key = ScriptParseLine("KEY" + rest);
    if (seq.count() != 1 || seq[0].key() == Qt::Key_unknown || key.op != kOpKey) {
      *error = path + " line " + std::to_string(number) + ": not understood: " + line;
      return false;
    }
    // The chord is stored as one combined int, key and modifiers together, which is what
    // ShellFindKeyBinding compares.
    table->bindings.push_back(ShellKeyBinding{seq[0].toCombined(), key.key, key.code});
  }
  return true;
}

// A linear search, so when a PC key appears twice the earlier line wins.
const ShellKeyBinding *ShellFindKeyBinding(const ShellKeyTable &table, int combined_key) {
  for (const ShellKeyBinding &b : table.bindings) {
    if (b.qt_key == combined_key) return &b;
  }
  return nullptr;
}
