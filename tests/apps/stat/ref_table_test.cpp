// The reference-table loader fails a test whose table is missing, empty or
// without the rows it looks for, so no table check can pass on no rows.
#include "tests/support/ref_table.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string TempTable(const std::string &text) {
  char name[] = "/tmp/reftableXXXXXX";
  const int fd = mkstemp(name);
  EXPECT_GE(fd, 0);
  std::FILE *f = fdopen(fd, "w");
  std::fputs(text.c_str(), f);
  std::fclose(f);
  return name;
}

TEST(RefTable, MissingEmptyOrKindlessTablesFail) {
  EXPECT_NONFATAL_FAILURE(reftable::Rows("/tmp/no-such-reference-table.txt"), "is missing");
  const std::string empty = TempTable("");
  EXPECT_NONFATAL_FAILURE(reftable::Rows(empty), "has no rows");
  const std::string comments = TempTable("# only a comment\n\n");
  EXPECT_NONFATAL_FAILURE(reftable::Rows(comments), "has no rows");
  const std::string grid = TempTable("# kind name args want\ngrid tcd 1 2 0.5\n");
  std::vector<reftable::Row> rows = reftable::Rows(grid);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(reftable::Joined(rows[0]), "grid tcd 1 2 0.5");
  EXPECT_NONFATAL_FAILURE(reftable::RowsOfKind(rows, "case"), "no row of kind case");
  EXPECT_EQ(reftable::RowsOfKind(rows, "grid").size(), 1u);
  for (const std::string &p : {empty, comments, grid}) std::remove(p.c_str());
}

// The checked-in tables that the statistics and financial tests read hold
// rows of every kind those tests judge.
TEST(RefTable, CheckedInTablesHoldTheirRows) {
  const auto tails = reftable::Rows("stat_tails_refs.txt");
  EXPECT_FALSE(reftable::RowsOfKind(tails, "case").empty());
  EXPECT_FALSE(reftable::Rows("stat_accuracy_refs.txt").empty());
  EXPECT_FALSE(reftable::Rows("stat_pd_fin_refs.txt").empty());
}

}  // namespace
