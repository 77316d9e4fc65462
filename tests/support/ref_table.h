// Reference tables of tests/data: values computed to 40 digits and more by
// the generator scripts of tools/, one case a line, its words apart by
// blanks. One loader for every table, so that none can be read as empty.
#pragma once
#include <string>
#include <vector>

namespace reftable {

using Row = std::vector<std::string>;

// The rows of table `name` (a file of tests/data, or a path starting with
// '/'), each split into its words; comment lines (#) and empty lines are
// left out. A missing table, or one without a row, fails the calling test:
// a check over no rows would pass on nothing.
std::vector<Row> Rows(const std::string &name);

// The rows whose first word is `kind`; none fails the calling test (a table
// that lost its rows of one kind).
std::vector<Row> RowsOfKind(const std::vector<Row> &rows, const std::string &kind);

// A row joined back into its line, for failure messages.
std::string Joined(const Row &row);

}  // namespace reftable
