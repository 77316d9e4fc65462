// The elements of a list of the current list file or of a matrix, and Ans,
// as the display writes them, for system tests to read back what keys stored.
#pragma once
#include <string>
#include <vector>

#include "kernel/types.h"

// List n's elements as texts without leading blanks; {"unreadable"} when
// an element cannot be read. Read while the calculator waits for a key.
std::vector<std::string> CalcListValues(u8 n);
// Ans as the display writes it, without leading blanks.
std::string CalcAnsValue();
// Matrix m's elements (0 Mat Ans, 1-26 Mat A-Z) row by row, in the same
// form; {"unreadable"} when an element cannot be read.
std::vector<std::string> CalcMatValues(u8 m);
