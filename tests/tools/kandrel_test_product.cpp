// A stand-in for an installed product in the file-system tests: a small Windows
// program that can be started, kept running and ended like a real one.
//   kandrel_test_product sleep MS          stays alive for MS milliseconds
//   kandrel_test_product write PATH [MS]   waits MS milliseconds (default 0),
//                                          then writes "done" into PATH
//   kandrel_test_product hold PATH MS      keeps PATH open (shared for reading
//                                          only, as a product holds its data)
//                                          for MS milliseconds
//   kandrel_test_product                   writes "launched" into launched.txt
//                                          of its working folder, as a product
//                                          finds its data by relative paths
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc == 1) {
        FILE* file = fopen("launched.txt", "wb");
        if (!file)
            return 2;
        fputs("launched", file);
        fclose(file);
        return 0;
    }
    if (argc >= 3 && strcmp(argv[1], "sleep") == 0) {
        Sleep(static_cast<DWORD>(atoi(argv[2])));
        return 0;
    }
    if (argc >= 3 && strcmp(argv[1], "write") == 0) {
        if (argc >= 4)
            Sleep(static_cast<DWORD>(atoi(argv[3])));
        FILE* file = fopen(argv[2], "wb");
        if (!file)
            return 2;
        fputs("done", file);
        fclose(file);
        return 0;
    }
    if (argc >= 4 && strcmp(argv[1], "hold") == 0) {
        HANDLE file = CreateFileA(argv[2], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return 2;
        Sleep(static_cast<DWORD>(atoi(argv[3])));
        CloseHandle(file);
        return 0;
    }
    return 1;
}
