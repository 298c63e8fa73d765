/*
 * Checks catalogue and user-list values before they become paths or keys. Ids, folder names and
 * exe paths are tested byte by byte, product-folder paths against the user folder, and archive
 * names and digests are cut or checked; nothing here touches the disk.
 */
#include "app/PCatalogueRules.h"

#include <cstring>

#include "core/SJsonObj.h"

namespace {

bool IsLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsControl(char c)
{
    // The unsigned cast keeps bytes above 0x7F from reading as negative and counting as control
    // bytes.
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

// Names the system reserves for devices in every folder, whatever follows
// after a dot.
bool IsDeviceName(const char* name)
{
    SString base(name);
    // Only the part before the first dot counts: "NUL.tar.gz" reduces to "NUL".
    int dot = base.Find(".");
    if (dot >= 0)
        base = base.Left(dot);
    // Windows also ignores blanks before the extension ("CON .txt").
    while (base.GetLength() > 0 && base.GetText()[base.GetLength() - 1] == ' ')
        base = base.Left(base.GetLength() - 1);
    SString upper = base.ToUpper();
    static const char* const fixed[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* device : fixed) {
        if (upper == device)
            return true;
    }
    // Exactly four letters ending in a digit from 1 to 9: "com3" matches, "COM10" and "COM0" do
    // not.
    if (upper.GetLength() == 4 && (upper.Left(3) == "COM" || upper.Left(3) == "LPT")) {
        char digit = upper.GetText()[3];
        return digit >= '1' && digit <= '9';
    }
    return false;
}

}  // namespace

SString PReadText(const SJsonObj* object, const char* key)
{
    return SString(object ? object->ReadString(key) : "");
}

bool PIsValidProductId(const char* id)
{
    if (!id || !*id)
        return false;
    for (const char* p = id; *p; ++p) {
        if (!IsLetterOrDigit(*p) && *p != '.' && *p != '_' && *p != '-')
            return false;
    }
    return true;
}

bool PIsValidFolderName(const char* folder)
{
    if (!folder || !*folder)
        return false;
    if (strcmp(folder, ".") == 0 || strcmp(folder, "..") == 0)
        return false;
    for (const char* p = folder; *p; ++p) {
        if (IsControl(*p) || strchr("\\/:*?\"<>|", *p))
            return false;
    }
    // The name is known to be non-empty here, so its last byte sits at length - 1.
    char last = folder[strlen(folder) - 1];
    if (last == '.' || last == ' ')
        return false;
    return !IsDeviceName(folder);
}

bool PIsValidExePath(const char* exe)
{
    if (!exe || !*exe)
        return false;
    size_t length = strlen(exe);
    if (exe[0] == '\\' || exe[0] == '/' || exe[length - 1] == '\\' || exe[length - 1] == '/')
        return false;
    for (const char* p = exe; *p; ++p) {
        if (IsControl(*p) || strchr(":*?\"<>|", *p))
            return false;
    }
    // Every segment between separators: ".." climbs out of the folder.
    const char* segment = exe;
    // Walks once, closing a segment at each separator and at the terminator: "a/../b" fails at its
    // second segment, while "..x" and "x.." pass.
    for (const char* p = exe;; ++p) {
        if (*p == '\\' || *p == '/' || *p == 0) {
            if (p - segment == 2 && segment[0] == '.' && segment[1] == '.')
                return false;
            if (*p == 0)
                break;
            segment = p + 1;
        }
    }
    return true;
}

bool PIsProductFolderPath(const char* userFolder, const char* path)
{
    if (!userFolder || !*userFolder || !path)
        return false;
    size_t baseLength = strlen(userFolder);
    size_t length = strlen(path);
    // At least one name byte plus the final backslash must follow the base: with base "C:\U\" (5
    // bytes), "C:\U\G\" (7 bytes) just qualifies.
    if (length < baseLength + 2 || strncmp(path, userFolder, baseLength) != 0 || path[length - 1] != '\\')
        return false;
    SString name(path + baseLength);
    name = name.Left(name.GetLength() - 1);
    return PIsValidFolderName(name);
}

SString PThumbnailKey(const char* entryName)
{
    return SString(entryName).Left(8);
}

bool PIsMd5Text(const char* text)
{
    if (!text || strlen(text) != 32)
        return false;
    for (const char* p = text; *p; ++p) {
        if (!((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f')))
            return false;
    }
    return true;
}
