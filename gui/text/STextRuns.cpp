#include "gui/text/STextRuns.h"

#include <cstring>

#include "core/SHelpers.h"
#include "gui/text/STextModel.h"
#include "gui/text/TextStyles.h"

namespace
{

SString Slice(const char* line, int from, int to)
{
    SString text;
    text.SetLength(to - from);
    std::memcpy(text.GetBuffer(), line + from, to - from);
    return text;
}

}  // namespace

std::vector<STextRun> SSplitTextRuns(const char* line, int length, const SStringArray& keywords, uint64_t options,
                                     const STextSkipKeyword& skipKeyword)
{
    std::vector<STextRun> runs;
    // The run being read is always line[runStart, i): characters join it in
    // order and every emitted run starts the next one where it ended.
    int runStart = 0;
    auto emit = [&](int end, STextRunKind kind, int keyword) {
        if (end > runStart)
            runs.push_back({Slice(line, runStart, end), runStart, kind, keyword});
        runStart = end;
    };

    // Whether a finished word is a run of its own, and with which keyword
    // index: a keyword the hook lets through, or an upper-case name (which
    // keeps its keyword index even when the hook refused the keyword).
    auto isWordRun = [&](int wordStart, int wordEnd, int* keyword) {
        const SString word = Slice(line, wordStart, wordEnd);
        *keyword = keywords.FindSorted(word);
        if (*keyword != -1 && (!skipKeyword || skipKeyword(*keyword, wordStart - 1, wordEnd) == 0))
            return true;
        return (options & TEXT_OPTION_UPPERCOLOR) != 0 && SIsConstantName(word);
    };

    enum
    {
        STATE_PLAIN,
        STATE_STRING,
        STATE_COMMENT,
    } state = STATE_PLAIN;
    bool inWord = false;
    int wordStart = 0;
    for (int i = 0; i < length && state != STATE_COMMENT; i++)
    {
        const char c = line[i];
        if (state == STATE_STRING)
        {
            if (c == '"')
            {
                emit(i + 1, TEXT_RUN_STRING, -1);
                state = STATE_PLAIN;
            }
            continue;
        }
        if (STextIsWordChar(c))
        {
            if (!inWord)
            {
                emit(i, TEXT_RUN_PLAIN, -1);
                inWord = true;
                wordStart = i;
            }
            continue;
        }
        if (inWord)
        {
            inWord = false;
            int keyword;
            if (isWordRun(wordStart, i, &keyword))
                emit(i, TEXT_RUN_WORD, keyword);
        }
        if (c == '"')
        {
            emit(i, TEXT_RUN_PLAIN, -1);
            state = STATE_STRING;
        }
        else if (c == '/')
        {
            emit(i, TEXT_RUN_PLAIN, -1);
            if ((options & TEXT_OPTION_COMMENTCOLOR) && i + 1 < length && line[i + 1] == '/')
                state = STATE_COMMENT;
        }
    }

    if (state == STATE_COMMENT)
    {
        emit(length, TEXT_RUN_COMMENT, -1);
    }
    else if (state == STATE_STRING)
    {
        emit(length, TEXT_RUN_STRING, -1);
    }
    else if (inWord)
    {
        int keyword;
        if (isWordRun(wordStart, length, &keyword))
            emit(length, TEXT_RUN_WORD, keyword);
        else
            emit(length, TEXT_RUN_PLAIN, -1);
    }
    else
    {
        emit(length, TEXT_RUN_PLAIN, -1);
    }
    return runs;
}
