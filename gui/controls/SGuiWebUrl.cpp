/*
 * Decides whether a web address may go to the system shell: http or https in any case, something
 * after the scheme, and no control characters.
 */
#include "gui/controls/SGuiWebUrl.h"

#include <cctype>
#include <cstring>

namespace
{
bool StartsWithNoCase(const char* text, const char* prefix)
{
    // Also stops at the end of text, whose zero never matches a prefix letter; prefix must be
    // lowercase.
    for (; *prefix; prefix++, text++)
    {
        if (std::tolower(static_cast<unsigned char>(*text)) != *prefix)
            return false;
    }
    return true;
}
}  // namespace

bool SWebUrlOpensInShell(const char* url)
{
    if (!url)
        return false;
    size_t prefix = 0;
    if (StartsWithNoCase(url, "http://"))
        prefix = 7;
    else if (StartsWithNoCase(url, "https://"))
        prefix = 8;
    else
        return false;
    if (url[prefix] == '\0')
        return false;
    for (const char* c = url; *c; c++)
    {
        if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F)
            return false;
    }
    return true;
}
