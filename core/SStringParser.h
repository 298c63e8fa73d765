#pragma once

#include "core/SString.h"
#include "core/SStringArray.h"

// A tokenizer: the string itself is the text to split; Parse fills the
// tokens, which callers read by index.
//
// Splitting rules: every separator byte ends a token, so n separators give
// n + 1 tokens, empty ones included. A space or TAB separator also swallows
// the run of equal blanks after it (of spaces and TABs both, when both are
// separators) and one more separator right after that run; such a blank run
// reaching the end of the text ends the splitting without an empty token.
class SStringParser : public SString
{
public:
    SStringParser();
    explicit SStringParser(const char* text);

    // Splits the text at the given separator bytes and returns the token
    // count. An empty text returns 0 and leaves the tokens as they were.
    int Parse(SString separators);
    // Index of the first token whose bytes equal the text, or -1.
    int FindToken(const char* text) const;
    // Deletes the tokens, empties the separators, moves back to position 0.
    void Clear();

    SStringArray m_tokens;

private:
    SString m_separators;
    // Index of the next byte to read.
    int m_position;
};
