#include "Options.h"

#include <cstdio>
#include <cstring>

namespace dravon::conv {

namespace {

struct Alias {
    const char *name;
    Encoding encoding;
};

// Canonical names first; -l prints them in this order.
constexpr Alias kAliases[] = {
    {"gb2312", Encoding::Gb2312},
    {"euc-cn", Encoding::Gb2312},
    {"gb", Encoding::Gb2312},
    {"big5", Encoding::Big5},
    {"big-5", Encoding::Big5},
};

bool SameIgnoringCase(const std::string &a, const char *b)
{
    if (a.size() != std::strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(a[i]);
        if (c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c - 'A' + 'a');
        if (c != static_cast<unsigned char>(b[i]))
            return false;
    }
    return true;
}

// An option that takes a value: "-f X", "-fX", "--from-code X" or
// "--from-code=X".  Returns true when argv[i] is this option, with value
// pointing at its argument (null when it is missing), and moves i past it.
bool TakesValue(int argc, char **argv, int &i, const char *shortName,
                const char *longName, const char *&value)
{
    const char *arg = argv[i];
    const char *rest = nullptr;
    if (shortName != nullptr && std::strncmp(arg, shortName, 2) == 0) {
        rest = arg + 2;
    } else if (std::strncmp(arg, longName, std::strlen(longName)) == 0) {
        rest = arg + std::strlen(longName);
        if (*rest == '=')
            ++rest;
        else if (*rest != '\0')
            return false;  // a longer option sharing the prefix
    } else {
        return false;
    }
    if (*rest != '\0')
        value = rest;
    else
        value = i + 1 < argc ? argv[++i] : nullptr;
    return true;
}

bool SetEncoding(const char *value, const char *option, Encoding &encoding,
                 std::string &message)
{
    if (value == nullptr) {
        message = std::string("option ") + option + " needs an encoding name";
        return false;
    }
    encoding = EncodingNamed(value);
    if (encoding == Encoding::None) {
        message = std::string("unknown encoding '") + value + "'";
        return false;
    }
    return true;
}

}  // namespace

Encoding EncodingNamed(const std::string &name)
{
    for (const Alias &alias : kAliases)
        if (SameIgnoringCase(name, alias.name))
            return alias.encoding;
    return Encoding::None;
}

Action ParseOptions(int argc, char **argv, Options &options, std::string &message)
{
    bool onlyFiles = false;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        const char *value = nullptr;
        if (onlyFiles || arg[0] != '-' || std::strcmp(arg, "-") == 0) {
            options.files.push_back(arg);
        } else if (std::strcmp(arg, "--") == 0) {
            onlyFiles = true;
        } else if (std::strcmp(arg, "--help") == 0) {
            return Action::Help;
        } else if (std::strcmp(arg, "--version") == 0) {
            return Action::Version;
        } else if (std::strcmp(arg, "-l") == 0 || std::strcmp(arg, "--list") == 0) {
            return Action::List;
        } else if (std::strcmp(arg, "--report") == 0) {
            options.report = true;
        } else if (TakesValue(argc, argv, i, "-f", "--from-code", value)) {
            if (!SetEncoding(value, "-f", options.from, message))
                return Action::UsageError;
        } else if (TakesValue(argc, argv, i, "-t", "--to-code", value)) {
            if (!SetEncoding(value, "-t", options.to, message))
                return Action::UsageError;
        } else if (TakesValue(argc, argv, i, "-o", "--output", value)) {
            if (value == nullptr || *value == '\0') {
                message = "option -o needs a file name";
                return Action::UsageError;
            }
            // "-o -" is standard output, as a file argument "-" is standard input.
            options.output = std::strcmp(value, "-") == 0 ? nullptr : value;
        } else if (TakesValue(argc, argv, i, nullptr, "--tables", value)) {
            if (value == nullptr || *value == '\0') {
                message = "option --tables needs a directory";
                return Action::UsageError;
            }
            options.tablesDir = value;
        } else {
            message = std::string("unknown option '") + arg + "'";
            return Action::UsageError;
        }
    }
    if (options.from == Encoding::None || options.to == Encoding::None) {
        message = options.from == Encoding::None ? "no input encoding given (-f FROM)"
                                                 : "no output encoding given (-t TO)";
        return Action::UsageError;
    }
    return Action::Convert;
}

void PrintHelp()
{
    std::fputs(
        "Usage: dravon-conv -f FROM -t TO [-o OUTPUT] [--tables DIR] [--report] [FILE...]\n"
        "Convert Chinese text between GB2312 (EUC-CN) and Big5, character by character,\n"
        "through the dravon code tables.  With no FILE, or when FILE is -, read standard\n"
        "input.  Several FILEs are converted one after another into one output.\n"
        "\n"
        "  -f, --from-code=NAME  encoding of the input\n"
        "  -t, --to-code=NAME    encoding of the output (the same as FROM copies)\n"
        "  -o, --output=FILE     write to FILE, replacing it only when all went well;\n"
        "                        FILE may be one of the inputs\n"
        "      --tables=DIR      read the code tables from DIR\n"
        "      --report          print counts of the characters to standard error\n"
        "  -l, --list            list the encoding names\n"
        "      --help            show this help\n"
        "      --version         show the version\n"
        "\n"
        "Names: gb2312 (euc-cn, gb) and big5 (big-5), in any case.\n"
        "GB2312 to Big5 uses the table dravongb.cod, Big5 to GB2312 dravonbg.cod, from\n"
        "--tables DIR, else $DRAVON_TABLES, else the installed share/dravon, else the\n"
        "data/ directory of the source tree.\n"
        "\n"
        "Exit status: 0 on success, 1 when a file or table could not be read or the\n"
        "output could not be written, 2 for a wrong command line.\n",
        stdout);
}

void PrintVersion()
{
    std::printf("dravon-conv (dravon) %s\n", DRAVON_VERSION);
    std::puts("Copyright 2026 the dravon authors; licensed under the Apache License 2.0.\n"
              "The tables are made from OpenCC's dictionaries (Apache License 2.0) and\n"
              "Unihan (Unicode License); their notices are in NOTICE beside the tables.");
}

void PrintEncodings()
{
    std::puts("gb2312 euc-cn gb");
    std::puts("big5 big-5");
}

}  // namespace dravon::conv
