#pragma once

// Process-level helpers of the Windows benchmarks: the private memory of the
// process, and cold figures.
//
// Cold figures: the first operation in a fresh process. A benchmark runs
// itself again as "PROGRAM --cold FIGURE SIDE"; the child makes the same
// set-up for either side, times only the first operation of SIDE, prints
// "cold SECONDS" and exits with 0. ColdPair starts such children for both
// sides in turn, the side whose process runs first alternating.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchStats.h"

namespace bench
{

// Committed private memory of the process, summed over its regions (Wine's
// process counters leave PrivateUsage at 0).
inline size_t PrivateBytes()
{
    size_t total = 0;
    MEMORY_BASIC_INFORMATION region = {};
    const char* address = nullptr;
    while (VirtualQuery(address, &region, sizeof(region)) == sizeof(region))
    {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            total += region.RegionSize;
        const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
        if (next <= address)
            break;
        address = next;
    }
    return total;
}

// The seconds that a fresh process of this program prints as "cold
// SECONDS" when run with arguments; negative when it could not run, failed
// or printed none.
inline double RunColdChild(const std::string& arguments)
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return -1.0;
    std::string commandLine = "\"" + std::string(path) + "\" " + arguments;
    std::vector<char> command(commandLine.begin(), commandLine.end());
    command.push_back('\0');

    SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0))
        return -1.0;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    const BOOL started =
        CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    // Only the child holds the write end now: reading ends when it exits.
    CloseHandle(writeEnd);
    std::string output;
    if (started)
    {
        char buffer[512];
        DWORD read = 0;
        while (ReadFile(readEnd, buffer, sizeof(buffer), &read, nullptr) && read > 0)
            output.append(buffer, read);
    }
    CloseHandle(readEnd);
    if (!started)
        return -1.0;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const size_t at = output.rfind("cold ");
    if (exitCode != 0 || at == std::string::npos)
        return -1.0;
    return std::atof(output.c_str() + at + 5);
}

// Cold samples of both sides of a figure: rounds fresh processes per side,
// interleaved. False when a child failed.
inline bool ColdPair(const char* figure, int rounds, std::vector<double>* a, std::vector<double>* b)
{
    const std::string prefix = std::string("--cold ") + figure + " ";
    return Interleave(
        0, rounds, [&] { return RunColdChild(prefix + "0"); }, [&] { return RunColdChild(prefix + "1"); }, a, b);
}

// In a child started by ColdPair: the figure and the side (0 or 1) to time.
// False in a normal run.
inline bool ColdRequest(int argc, char** argv, std::string* figure, int* side)
{
    if (argc != 4 || std::strcmp(argv[1], "--cold") != 0 || (std::strcmp(argv[3], "0") && std::strcmp(argv[3], "1")))
        return false;
    *figure = argv[2];
    *side = argv[3][0] - '0';
    return true;
}

// A child's answer; negative seconds (a failure) make it exit with 1.
inline int ReportCold(double seconds)
{
    if (seconds < 0.0)
        return 1;
    std::printf("cold %.9f\n", seconds);
    std::fflush(stdout);
    return 0;
}

}  // namespace bench
