// A stand-in for curl in the upload tests: writes the parameters it was
// given (its command line after the program path, as the system passed it)
// to args.txt in its own folder, and exits with 7, as curl does when it
// cannot connect.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main()
{
    const char* line = GetCommandLineA();
    // The program path, quoted or not, then blanks.
    if (*line == '"') {
        line = strchr(line + 1, '"');
        line = line ? line + 1 : "";
    } else {
        while (*line && *line != ' ' && *line != '\t')
            ++line;
    }
    while (*line == ' ' || *line == '\t')
        ++line;

    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return 2;
    char* slash = strrchr(path, '\\');
    if (!slash)
        return 2;
    strcpy(slash + 1, "args.txt");
    FILE* file = fopen(path, "wb");
    if (!file)
        return 2;
    fputs(line, file);
    fclose(file);
    return 7;
}
