// The reference model as a command, for tests written in shell:
//
//   dravon-model table gb|big5 CODE=COUNTERPART...
//       writes a table file in which each CODE (four hex digits) has
//       COUNTERPART (four hex digits) and every other record up to the
//       highest has no counterpart;
//   dravon-model convert gb|big5 TABLE_FILE
//       converts standard input to standard output as the library's scan
//       converts a stream, NUL bytes included.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>

#include "Model.h"

using namespace dravon;

namespace {

int Usage()
{
    std::fputs("usage: dravon-model table gb|big5 CODE=COUNTERPART...\n"
               "       dravon-model convert gb|big5 TABLE_FILE\n",
               stderr);
    return 2;
}

model::Bytes ReadAll(std::FILE *file)
{
    model::Bytes bytes;
    unsigned char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    return bytes;
}

bool WriteAll(const model::Bytes &bytes)
{
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
           std::fflush(stdout) == 0;
}

int Table(Direction direction, int argc, char **argv)
{
    std::map<int32_t, uint16_t> counterparts;
    for (int k = 0; k < argc; ++k) {
        unsigned code, counterpart;
        if (std::sscanf(argv[k], "%4x=%4x", &code, &counterpart) != 2)
            return Usage();
        counterparts[model::LayoutOf(direction)(code >> 8, code & 0xFF)] =
            static_cast<uint16_t>(counterpart);
    }
    model::Bytes file;
    const int32_t last = counterparts.empty() ? -1 : counterparts.rbegin()->first;
    for (int32_t r = 0; r <= last; ++r) {
        const auto found = counterparts.find(r);
        if (found == counterparts.end()) {
            file.insert(file.end(), {' ', ' ', '\n'});
        } else {
            file.push_back(static_cast<unsigned char>(found->second >> 8));
            file.push_back(static_cast<unsigned char>(found->second & 0xFF));
            file.push_back('\n');
        }
    }
    return WriteAll(file) ? 0 : 1;
}

int Convert(Direction direction, const char *tableFile)
{
    std::FILE *file = std::fopen(tableFile, "rb");
    if (file == nullptr) {
        std::perror(tableFile);
        return 1;
    }
    static CharTbl table;
    model::Load(ReadAll(file), table);
    std::fclose(file);
    const model::Bytes in = ReadAll(stdin);
    model::Bytes out(in.size());
    model::Span(in.data(), in.size(), out.data(), table, model::LayoutOf(direction));
    return WriteAll(out) ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3 ||
        (std::strcmp(argv[2], "gb") != 0 && std::strcmp(argv[2], "big5") != 0))
        return Usage();
    const Direction direction =
        std::strcmp(argv[2], "gb") == 0 ? Direction::GbToBig5 : Direction::Big5ToGb;
    if (std::strcmp(argv[1], "table") == 0)
        return Table(direction, argc - 3, argv + 3);
    if (std::strcmp(argv[1], "convert") == 0 && argc == 4)
        return Convert(direction, argv[3]);
    return Usage();
}
