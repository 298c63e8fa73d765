/*
 * Parses a text into a local, share or URL path and works out its parts by index arithmetic on the
 * stored text. Set classifies the text in order: URL, then share, then local, which it makes
 * absolute against the current folder. On the host build, the current folder comes from getcwd,
 * mapped to drive Z:. Every part accessor is recomputed from m_text and m_kind through
 * GetRootLength and GetNameStart, so nothing is cached between calls.
 */
#include "core/SPath.h"

#include "core/SBytes.h"

#include <cstring>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

// An absolute local path longer than this is refused. The getcwd buffer is this size plus one byte
// for the terminator.
const int MAX_FULL_PATH = 1023;

char UpperCase(char c)
{
    // Only ASCII is folded, which lets "d:x" match a current folder on drive "D:".
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsDriveAbsolute(const char* text)
{
    return SIsAsciiLetter(text[0]) && text[1] == ':' && SIsPathSeparator(text[2]);
}

// Bytes that no path may hold. "?" and "*" only matter outside URLs, where
// "?" starts the query of every download address.
bool HoldsRefusedByte(const char* text, bool isUrl)
{
    // Reading the bytes as unsigned keeps those at 0x80 and above out of the below-0x20 test, so
    // they are accepted.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; c++)
    {
        if (*c < 0x20 || *c == '"' || *c == '<' || *c == '>')
            return true;
        if (!isUrl && (*c == '*' || *c == '?'))
            return true;
    }
    return false;
}

void ReplaceBytes(SString& text, char from, char to)
{
    char* c = text.GetBuffer();
    for (int i = 0; i < text.GetLength(); i++)
    {
        if (c[i] == from)
            c[i] = to;
    }
}

// Appends the components of text to full, which ends with a backslash and
// starts with a three-byte drive root that ".." never climbs above.
void AppendComponents(std::string& full, const char* text)
{
    // Trace with full "D:\work\" and text "..\a\.\b": ".." gives "D:\", "a" gives "D:\a\", "." is
    // skipped and "b" gives "D:\a\b\". Empty components, such as those from repeated separators,
    // add nothing.
    while (*text)
    {
        const char* end = text;
        while (*end && !SIsPathSeparator(*end))
            end++;
        const size_t length = static_cast<size_t>(end - text);
        if (length == 2 && text[0] == '.' && text[1] == '.')
        {
            if (full.size() > 3)
            {
                // Dropping the trailing backslash first lets rfind find the separator before the
                // last component, so "D:\a\b\" becomes "D:\a\".
                full.pop_back();
                full.erase(full.rfind('\\') + 1);
            }
        }
        else if (length > 0 && !(length == 1 && text[0] == '.'))
        {
            full.append(text, length);
            full.push_back('\\');
        }
        text = *end ? end + 1 : end;
    }
}

}  // namespace

bool SIsUrlPath(const char* text)
{
    const char* scheme = text ? strstr(text, "://") : nullptr;
    // The scheme must be non-empty, so "://x" is not a URL.
    return scheme && scheme > text;
}

bool SIsUncPath(const char* text)
{
    return text && text[0] == '\\' && text[1] == '\\';
}

bool SGetFullPath(const char* path, const char* currentFolder, SString& fullPath)
{
    if (!path || !*path || !currentFolder || !IsDriveAbsolute(currentFolder))
        return false;
    // Paths starting "\\" or "//" are refused here.
    if (SIsPathSeparator(path[0]) && SIsPathSeparator(path[1]))
        return false;

    const char currentDrive[] = {currentFolder[0], ':', '\\', 0};
    std::string full;
    const char* rest = path;
    if (SIsAsciiLetter(path[0]) && path[1] == ':')
    {
        rest = path + 2;
        // With current folder "D:\work": "d:x" gives "D:\work\x", "E:x" gives "E:\x", and "D:\x"
        // starts at "D:\". In the last two cases the drive letter keeps its case as typed.
        if (!SIsPathSeparator(path[2]) && UpperCase(path[0]) == UpperCase(currentFolder[0]))
        {
            full = currentDrive;
            AppendComponents(full, currentFolder + 3);
        }
        else
        {
            full = {path[0], ':', '\\'};
        }
    }
    else if (SIsPathSeparator(path[0]))
    {
        // A rooted path such as "\x" starts at the current folder's drive root.
        full = currentDrive;
    }
    else
    {
        full = currentDrive;
        AppendComponents(full, currentFolder + 3);
    }
    // The trailing-separator rule below keeps the folder form: "a\" gives "D:\work\a\", while "a"
    // gives "D:\work\a".
    AppendComponents(full, rest);

    // Only a path that ends with a separator names its folder with one.
    if (!SIsPathSeparator(path[strlen(path) - 1]) && full.size() > 3)
        full.pop_back();
    fullPath.Set(full.c_str());
    return true;
}

#ifndef _WIN32
// The host build has no drive letters: like Wine, it shows the Unix root as
// drive Z:, so "/work/dir" is the current folder "Z:\work\dir".
bool SPath::GetFullPath(const char* text, SString& fullPath)
{
    char folder[MAX_FULL_PATH + 1];
    if (!getcwd(folder, sizeof(folder)))
        return false;
    // "/work/dir" becomes "Z:/work/dir"; SGetFullPath accepts "/" as a separator.
    SString currentFolder("Z:");
    currentFolder.Append(folder);
    return SGetFullPath(text, currentFolder, fullPath);
}
#endif

SPath::SPath() : m_kind(PATH_NONE)
{
}

SPath::SPath(const char* text) : m_kind(PATH_NONE)
{
    Set(text);
}

SPath::~SPath()
{
}

void SPath::Clear()
{
    m_text.Set(nullptr);
    m_kind = PATH_NONE;
}

bool SPath::Set(const char* text)
{
    // The text may be this path's own (Set(GetPath())), which Clear releases.
    const SString source(text);
    text = source.GetText();
    Clear();
    if (!*text)
        return false;

    // URLs are tested first, so "?" and "*" in a query are allowed.
    if (SIsUrlPath(text))
    {
        if (HoldsRefusedByte(text, true))
            return false;
        SString normal(text);
        ReplaceBytes(normal, '\\', '/');
        const char* colon = strchr(normal.GetText(), ':');
        if (colon[1] != '/' || colon[2] != '/')
            return false;
        m_text = normal;
        m_kind = PATH_URL;
        return true;
    }

    if (HoldsRefusedByte(text, false))
        return false;
    SString normal(text);
    ReplaceBytes(normal, '/', '\\');
    // Tested after the slashes turn, so "//server/share" is a share too.
    if (SIsUncPath(normal))
    {
        m_text = normal;
        m_kind = PATH_SHARE;
        return true;
    }

    SString full;
    // The untouched text is resolved; any remaining slashes are turned into backslashes
    // afterwards.
    if (!GetFullPath(text, full) || full.GetLength() > MAX_FULL_PATH)
        return false;
    ReplaceBytes(full, '/', '\\');
    // "." and ".." name folders; the current folder may already be a root
    // that ends with its separator.
    const bool namesFolder = strcmp(text, ".") == 0 || strcmp(text, "..") == 0;
    // With current folder "D:\work", "." becomes "D:\work\". A root such as "D:\" already ends
    // with a backslash and is left alone.
    if (namesFolder && full.GetLength() > 0 && full.GetText()[full.GetLength() - 1] != '\\')
        full.Append("\\");
    m_text = full;
    m_kind = PATH_LOCAL;
    return true;
}

bool SPath::SetFolder(const char* text)
{
    // Null or empty text goes straight to Set, which refuses it.
    if (!text || !*text || SIsPathSeparator(text[strlen(text) - 1]))
        return Set(text);
    return Set(SString(text, "\\"));
}

bool SPath::SetFileName(const char* name)
{
    if (m_kind == PATH_NONE)
        return false;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name ? name : ""); *c; c++)
    {
        // This list is stricter than Set's: it also refuses ":", "\" and "/", so the name cannot
        // add folders or a drive.
        if (*c < 0x20 || strchr("\"\\*/:<>?", *c))
            return false;
    }
    SPath renamed;
    // The path is rebuilt and parsed into a separate object, so a refused result leaves this path
    // unchanged. A null name becomes an empty name, which turns the path into a folder path.
    if (!renamed.Set(SString(GetRoot() + GetFolders(), name)))
        return false;
    m_text = renamed.m_text;
    m_kind = renamed.m_kind;
    return true;
}

char SPath::GetSeparator() const
{
    return m_kind == PATH_URL ? '/' : '\\';
}

int SPath::GetRootLength() const
{
    const char* text = m_text.GetText();
    const int length = m_text.GetLength();
    const char* end = nullptr;
    switch (m_kind)
    {
    case PATH_LOCAL:
        return length < 3 ? length : 3;
    case PATH_SHARE:
        // "\\srv\share\x" finds the backslash at index 5 and gives a root length of 6, "\\srv\".
        end = strchr(text + 2, '\\');
        break;
    case PATH_URL:
        end = strchr(strstr(text, "://") + 3, '/');
        break;
    default:
        return 0;
    }
    // Without a separator after the server, length + 1 marks a root that is the whole text plus a
    // separator.
    return end ? static_cast<int>(end - text) + 1 : length + 1;
}

int SPath::GetNameStart() const
{
    const int length = m_text.GetLength();
    const int rootLength = GetRootLength();
    if (rootLength >= length)
        return length;
    const char* lastSeparator = strrchr(m_text.GetText(), GetSeparator());
    const int afterSeparator = lastSeparator ? static_cast<int>(lastSeparator - m_text.GetText()) + 1 : 0;
    // In "D:\a\b.txt" the last backslash is at index 4, so the name starts at 5. In "D:\x" the
    // name would start at 3, which equals the root length, so the root's own separator never
    // counts.
    return afterSeparator > rootLength ? afterSeparator : rootLength;
}

bool SPath::IsFolder() const
{
    // "D:\" alone is neither a folder nor a file; "D:\a\" is a folder.
    return GetNameStart() > GetRootLength() && GetNameStart() == m_text.GetLength();
}

bool SPath::IsFile() const
{
    return GetNameStart() < m_text.GetLength();
}

SString SPath::GetRoot() const
{
    const int rootLength = GetRootLength();
    // A root longer than the text, such as "\\srv", is returned with the missing separator added:
    // "\\srv\".
    if (rootLength > m_text.GetLength())
        return SString(m_text, GetSeparator() == '/' ? "/" : "\\");
    return m_text.Left(rootLength);
}

SString SPath::GetFolders() const
{
    const int rootLength = GetRootLength();
    return m_text.MidRange(rootLength, GetNameStart());
}

SString SPath::GetName() const
{
    return m_text.Mid(GetNameStart(), -1);
}

SString SPath::GetTitle() const
{
    const SString name = GetName();
    // The last dot decides: "a.tar.gz" gives the title "a.tar" and the extension "gz". ".profile"
    // gives an empty title. A name without a dot is all title.
    const char* point = strrchr(name.GetText(), '.');
    return point ? name.Left(static_cast<int>(point - name.GetText())) : name;
}

SString SPath::GetExtension() const
{
    const SString name = GetName();
    const char* point = strrchr(name.GetText(), '.');
    return point ? SString(point + 1).ToLower() : SString();
}

SString SPath::GetParent() const
{
    if (m_kind == PATH_NONE)
        return SString();
    const int nameStart = GetNameStart();
    // A file's parent is its folder: "D:\a\b.txt" gives "D:\a\".
    if (nameStart < m_text.GetLength())
        return m_text.Left(nameStart);
    const int rootLength = GetRootLength();
    if (nameStart <= rootLength)
        return SString();
    // The folders end with a separator; the parent ends at the one before.
    const char separator = GetSeparator();
    // The scan starts at nameStart - 2 to step over the folder's own trailing separator. "D:\a\b\"
    // finds index 4 and gives "D:\a\"; "D:\a\" finds none and falls back to the root "D:\".
    for (int i = nameStart - 2; i >= rootLength; i--)
    {
        if (m_text.GetText()[i] == separator)
            return m_text.Left(i + 1);
    }
    return m_text.Left(rootLength);
}

int SPath::Split(SStringArray& parts) const
{
    if (m_kind == PATH_NONE)
        return 0;
    // "D:\a\b\c.txt" gives "D:\", "a\", "b\", "c.txt" and returns 4.
    parts.Insert(GetRoot(), -1);
    int count = 1;
    const char separator = GetSeparator();
    const int nameStart = GetNameStart();
    int folderStart = GetRootLength();
    for (int i = folderStart; i < nameStart; i++)
    {
        if (m_text.GetText()[i] == separator)
        {
            parts.Insert(m_text.MidRange(folderStart, i + 1), -1);
            folderStart = i + 1;
            count++;
        }
    }
    parts.Insert(GetName(), -1);
    return count + 1;
}

int SPath::GetDepth() const
{
    if (m_kind == PATH_NONE)
        return 0;
    // The root and the name make 2, and each separator past the root adds one folder.
    int count = 2;
    const char separator = GetSeparator();
    const int nameStart = GetNameStart();
    for (int i = GetRootLength(); i < nameStart; i++)
    {
        if (m_text.GetText()[i] == separator)
            count++;
    }
    return count;
}
