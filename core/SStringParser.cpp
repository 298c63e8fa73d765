/*
 * Splits the parser's own text into owned token strings. Parse restarts from position 0 through
 * Clear, marks the separator bytes in a lookup table and walks the text once, adopting each token
 * into m_tokens; FindToken then searches those tokens by exact text.
 */
#include "core/SStringParser.h"

#include <cstring>

SStringParser::SStringParser() : m_position(0)
{
}

SStringParser::SStringParser(const char* text) : SString(text), m_position(0)
{
}

int SStringParser::Parse(SString separators)
{
    const int length = GetLength();
    if (length == 0)
        return 0;
    Clear();
    m_separators = separators;

    // Indexed by unsigned byte so that bytes from 0x80 land inside the table rather than below it.
    bool isSeparator[256] = {};
    for (int i = 0; i < m_separators.GetLength(); i++)
        isSeparator[static_cast<unsigned char>(m_separators.GetText()[i])] = true;
    const bool blanksTogether = isSeparator[' '] && isSeparator['\t'];

    const char* text = GetText();
    for (;;)
    {
        const int start = m_position;
        while (m_position < length && !isSeparator[static_cast<unsigned char>(text[m_position])])
            m_position++;

        SString* token = new SString();
        token->SetLength(m_position - start);
        memcpy(token->GetBuffer(), text + start, m_position - start);
        m_tokens.Adopt(token, -1);

        if (m_position >= length)
            break;
        const char separator = text[m_position++];
        if (separator == ' ' || separator == '\t')
        {
            // With separators " ," the text "a ,b" gives "a" then "b": the space has no run after
            // it, and the comma right after it is swallowed too.
            while (m_position < length &&
                   (text[m_position] == separator || (blanksTogether && (text[m_position] == ' ' || text[m_position] == '\t'))))
                m_position++;
            // A blank run at the end stops here, so "a " gives just "a", whereas "a," gives "a"
            // and an empty token.
            if (m_position >= length)
                break;
            if (isSeparator[static_cast<unsigned char>(text[m_position])])
                m_position++;
        }
        // A separator that ends the text still opens one last, empty token.
        if (m_position >= length)
        {
            m_tokens.Adopt(new SString(), -1);
            break;
        }
    }
    return m_tokens.GetCount();
}

int SStringParser::FindToken(const char* text) const
{
    for (int i = 0; i < m_tokens.GetCount(); i++)
    {
        if (SCollateCompare(m_tokens[i] ? m_tokens[i]->GetText() : "", text, false) == 0)
            return i;
    }
    return -1;
}

void SStringParser::Clear()
{
    m_tokens.DeleteAll();
    m_separators.Set(nullptr);
    m_position = 0;
}
