#pragma once

#include "core/SString.h"
#include "core/SStringArray.h"

// A parsed path: a local file-system path (made absolute), a network share
// path (two leading backslashes) or a URL (scheme "://" server path).
//
// The separator is "/" in a URL and a backslash otherwise. The parts are
// pieces of the normalised text, computed on request:
//   root     local: "D:\"; share: "\\server\"; URL: "scheme://server/"
//            (a share or URL without a separator after its server has the
//            whole text plus a separator as root);
//   folders  after the root up to and including the last separator;
//   name     after the last separator (empty for a folder or a root alone);
//   title    the name up to its last "."; extension: after it, lower-cased.
// A folder path has folders and no name; a file path has a name; a root
// alone is neither. A refused or empty path has kind PATH_NONE and every
// part empty.
class SPath
{
public:
    enum
    {
        PATH_NONE = 0,
        PATH_LOCAL = 1,
        PATH_SHARE = 2,
        PATH_URL = 3,
    };

    SPath();
    explicit SPath(const char* text);
    virtual ~SPath();

    // Parses the text; true when it gave a path (kind other than PATH_NONE).
    // Refused: an empty text; a URL whose first colon is not followed by
    // "//"; a URL holding a byte below 0x20, a double quote, "<" or ">"; a
    // local or share path holding any of those or "*" or "?"; a local path
    // whose absolute form does not fit in 1,023 bytes.
    bool Set(const char* text);
    // As Set, with a separator appended to a text that ends with neither a
    // backslash nor "/", so that the result is a folder path.
    bool SetFolder(const char* text);
    // Replaces the name part; false (path unchanged) for an empty path, a
    // name holding a byte below 0x20 or one of " \ * / : < > ?, or a result
    // that does not parse.
    bool SetFileName(const char* name);

    int GetKind() const { return m_kind; }
    bool IsFolder() const;
    bool IsFile() const;

    const SString& GetPath() const { return m_text; }
    SString GetRoot() const;
    SString GetFolders() const;
    SString GetName() const;
    SString GetTitle() const;
    SString GetExtension() const;
    // The folder above: for a file its folder, for a folder its parent
    // folder, empty for a root alone or an empty path.
    SString GetParent() const;

    // Appends the root, each folder with its trailing separator, then the
    // name (even when empty); returns the number appended (folders + 2), 0
    // for an empty path.
    int Split(SStringArray& parts) const;
    // What Split would return.
    int GetDepth() const;

private:
    // The local path made absolute against the process's current folder.
    static bool GetFullPath(const char* text, SString& fullPath);
    void Clear();
    char GetSeparator() const;
    // Length of the root; one more than the text's length when the root is
    // the whole text plus a separator.
    int GetRootLength() const;
    // Start of the name: after the last separator, never inside the root.
    int GetNameStart() const;

    SString m_text;
    int m_kind;
};

// True when the first "://" in the text stands after its first character.
bool SIsUrlPath(const char* text);
// True when the text starts with two backslashes.
bool SIsUncPath(const char* text);

// Makes a Windows-style local path absolute against a current folder (an
// absolute drive path such as "D:\work"), as the system does for local
// paths: "/" becomes a backslash, "." and ".." components are resolved (".."
// never climbs above the root), repeated separators collapse, and a trailing
// separator stays. "D:x" is taken relative to the current folder when it is
// on drive D, else relative to "D:\"; "\x" is on the current folder's drive.
// False for an empty path, a share path, or a current folder that is not an
// absolute drive path.
bool SGetFullPath(const char* path, const char* currentFolder, SString& fullPath);
