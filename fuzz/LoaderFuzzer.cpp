// The loader: arbitrary bytes as a table file, read into a table that
// already holds arbitrary content, then conversions with what was loaded.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "dravon.h"
#include "frame/IsGbSystem.h"
#include "tables/LoadCharTbl.h"

using namespace dravon;
using namespace dravon::fuzz;

namespace {

void WriteFile(const char *name, const Bytes &bytes)
{
    std::FILE *f = std::fopen(name, "wb");
    Check(f != nullptr, "cannot create the table file");
    Check(bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size(),
          "cannot write the table file");
    Check(std::fclose(f) == 0, "cannot close the table file");
}

CharTbl expected;

// A private directory for the table files; the current directory stays
// where it is except around InitCharTbl, which looks in it.
char dir[] = "/tmp/dravon-fuzz-loader-XXXXXX";
std::string gbFile, big5File;
int home = -1;

void RemoveDir()
{
    std::remove(gbFile.c_str());
    std::remove(big5File.c_str());
    rmdir(dir);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    home = open(".", O_RDONLY | O_DIRECTORY);
    if (home < 0 || mkdtemp(dir) == nullptr) {
        std::perror(dir);
        std::exit(1);
    }
    gbFile = std::string(dir) + "/dravongb.cod";
    big5File = std::string(dir) + "/dravonbg.cod";
    std::atexit(RemoveDir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool throughInit = input.ConsumeBool();
    const Direction direction = ConsumeDirection(input);
    const int32_t textLen = input.ConsumeIntegralInRange<int32_t>(1, 4096);
    const auto alignment = input.ConsumeIntegral<unsigned char>();
    // Padding before the fuzzed bytes moves them across the loader's buffer
    // boundary, where a CR LF pair may be split.
    const size_t padding = input.ConsumeIntegralInRange<size_t>(0, 8200);
    const unsigned char padByte = input.ConsumeIntegral<unsigned char>();
    FillTable(input, LocalCharTbl);
    Bytes file(padding, padByte);
    const Bytes body = input.ConsumeBytes<unsigned char>(
        input.ConsumeIntegralInRange<size_t>(0, input.remaining_bytes()));
    file.insert(file.end(), body.begin(), body.end());
    const Bytes strings = input.ConsumeRemainingBytes<unsigned char>();

    std::memcpy(&expected, &LocalCharTbl, sizeof expected);
    model::Load(file, expected);
    WriteFile(gbFile.c_str(), file);
    if (throughInit) {
        // Both files the same: both tables from the same start.
        WriteCharTbl(UniCharTbl, 0, LocalCharTbl.entry, kCharTblEntries);
        WriteFile(big5File.c_str(), file);
        Check(chdir(dir) == 0, "cannot enter the table directory");
        const int32_t result = InitCharTbl();
        Check(fchdir(home) == 0, "cannot return to the first directory");
        Check(result == 1, "InitCharTbl failed with both files present");
        Check(std::memcmp(&UniCharTbl, &expected, sizeof expected) == 0,
              "UniCharTbl differs from the model's load");
    } else {
        Check(LoadCharTbl(gbFile.c_str(), LocalCharTbl) == 1, "LoadCharTbl failed");
        WriteCharTbl(UniCharTbl, 0, LocalCharTbl.entry, kCharTblEntries);
    }
    Check(std::memcmp(&LocalCharTbl, &expected, sizeof expected) == 0,
          "LocalCharTbl differs from the model's load");

    // Each NUL-separated piece of the rest is one string.
    for (size_t start = 0; start <= strings.size();) {
        size_t end = start;
        while (end < strings.size() && strings[end] != 0)
            ++end;
        CheckStringConversions(Bytes(strings.begin() + static_cast<long>(start),
                                     strings.begin() + static_cast<long>(end)),
                               direction, textLen, alignment);
        start = end + 1;
    }
    return 0;
}
