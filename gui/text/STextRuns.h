#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/SString.h"
#include "core/SStringArray.h"

// Kinds of the stretches of one editor line that are drawn in one colour.
enum STextRunKind
{
    TEXT_RUN_PLAIN,
    TEXT_RUN_STRING,   // from a double quote to the next one or the line's end
    TEXT_RUN_COMMENT,  // from "//" to the line's end
    TEXT_RUN_WORD,     // a keyword, or with keyword -1 an upper-case name
};

struct STextRun
{
    SString text;
    int column;   // byte column of the run's first character
    STextRunKind kind;
    int keyword;  // index in the keyword table, or -1
};

// Asked before a keyword is coloured: the keyword's index, the column of the
// character before the word (-1 at the line's start) and the column after
// it. Nonzero keeps the word from being coloured as a keyword.
typedef std::function<int(int keyword, int columnBefore, int columnAfter)> STextSkipKeyword;

// Cuts one line into runs, left to right in one pass. Uses the options
// TEXT_OPTION_COMMENTCOLOR ("//" starts a comment) and TEXT_OPTION_UPPERCOLOR
// (upper-case names are words of their own). Keywords are looked up in the
// sorted table; strings have no escape character and end at the line's end;
// inside strings and comments nothing is looked up. skipKeyword may be empty.
std::vector<STextRun> SSplitTextRuns(const char* line, int length, const SStringArray& keywords, uint64_t options,
                                     const STextSkipKeyword& skipKeyword);
