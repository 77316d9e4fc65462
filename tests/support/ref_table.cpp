/*
 * Loads the reference tables as rows of blank-separated words, and fails the calling test through
 * gtest when a table is missing, has no rows, or has no row of a requested kind. RowsOfKind
 * filters the result of Rows by its first word, and Joined rebuilds a row for messages.
 */
#include "tests/support/ref_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace reftable {

std::vector<Row> Rows(const std::string &name) {
  std::string path = name;
  if (path.empty() || path[0] != '/') {
    // A relative name resolves beside this source file. For example, __FILE__
    // "x/support/ref_table.cpp" gives "x/support/../data/" + name.
    path = __FILE__;
    path = path.substr(0, path.rfind('/')) + "/../data/" + name;
  }
  std::vector<Row> rows;
  std::ifstream in(path);
  if (!in.good()) {
    ADD_FAILURE() << "reference table " << path << " is missing";
    // ADD_FAILURE does not stop the test, so the caller gets an empty vector.
    return rows;
  }
  std::string line, word;
  while (std::getline(in, line)) {
    // Only a '#' in the first column marks a comment. Lines of blanks alone give no words and are
    // dropped at the check below.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    Row row;
    while (s >> word) row.push_back(word);
    if (!row.empty()) rows.push_back(row);
  }
  if (rows.empty()) ADD_FAILURE() << "reference table " << path << " has no rows";
  return rows;
}

std::vector<Row> RowsOfKind(const std::vector<Row> &rows, const std::string &kind) {
  std::vector<Row> out;
  for (const Row &r : rows)
    if (!r.empty() && r[0] == kind) out.push_back(r);
  if (out.empty()) ADD_FAILURE() << "reference table has no row of kind " << kind;
  return out;
}

std::string Joined(const Row &row) {
  std::string s;
  // Words are joined with single spaces, so {"a","b"} gives "a b".
  for (const std::string &w : row) s += (s.empty() ? "" : " ") + w;
  return s;
}

}  // namespace reftable
