#pragma once

#include "core/SArray.h"

// The identifier rule of the editors' documents after a load or a paste:
// identifiers stay unique, so that links and undo records never meet two
// holders of one. fields are the identifiers in document order (0: none).
// Each field without one and, with renumberRepeats, each later field of an
// identifier an earlier field holds gets a new identifier past every one in
// use and past *next - 1 (at least 1); *next then lies past them all.
// Returns how many fields got a new identifier, or -1 (nothing changed) for
// a repeat without renumberRepeats or when an identifier would pass
// INT32_MAX.
int SNumberIdentifiers(const SArray<int*>& fields, bool renumberRepeats, int* next);
