#include "Options.h"

#include <getopt.h>

#include <cstdio>
#include <cstring>
#include <string_view>

namespace dravon::conv {

namespace {

// Values of the options that have no short form.
enum : int { kTables = 256, kReport, kStrict, kByChar };

constexpr option kLongOptions[] = {
    {"from-code", required_argument, nullptr, 'f'},
    {"to-code", required_argument, nullptr, 't'},
    {"output", required_argument, nullptr, 'o'},
    {"list", no_argument, nullptr, 'l'},
    {"tables", required_argument, nullptr, kTables},
    {"report", no_argument, nullptr, kReport},
    {"strict", no_argument, nullptr, kStrict},
    {"by-char", no_argument, nullptr, kByChar},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// The leading ':' makes a missing value ':' rather than '?'.
constexpr const char *kShortOptions = ":f:t:o:lhV";

std::string MissingValue(int option)
{
    switch (option) {
    case 'f': return "option -f needs an encoding name";
    case 't': return "option -t needs an encoding name";
    case 'o': return "option -o needs a file name";
    default: return "option --tables needs a directory";
    }
}

bool SetEncoding(const char *value, Encoding &encoding, std::string &message)
{
    encoding = EncodingNamed(value);
    if (encoding == Encoding::None) {
        message = std::string("unknown encoding '") + value +
                  "'; 'dravon-conv -l' lists the names";
        return false;
    }
    return true;
}

// What is wrong with a long option that getopt refused: arg is "--NAME"
// or "--NAME=VALUE", where NAME may be an abbreviation.
std::string LongOptionError(const char *arg)
{
    const std::string_view text(arg + 2);
    const std::string_view name = text.substr(0, text.find('='));
    std::vector<std::string_view> matches;
    for (const option *o = kLongOptions; o->name != nullptr; ++o) {
        const std::string_view candidate(o->name);
        if (candidate == name) {
            matches = {candidate};
            break;
        }
        if (!name.empty() && candidate.substr(0, name.size()) == name)
            matches.push_back(candidate);
    }
    if (matches.empty())
        return "unknown option '--" + std::string(name) + "'";
    if (matches.size() > 1) {
        std::string message =
            "option '--" + std::string(name) + "' is ambiguous; it may be";
        for (const std::string_view match : matches)
            message += " '--" + std::string(match) + "'";
        return message;
    }
    // The one option it names was given a value.
    return "option '--" + std::string(matches[0]) + "' takes no value";
}

// What is wrong with a command line whose options each parsed.
bool Consistent(const Options &options, std::string &message)
{
    if (options.from == Encoding::None || options.to == Encoding::None) {
        message = options.from == Encoding::None ? "no input encoding given (-f FROM)"
                                                 : "no output encoding given (-t TO)";
        return false;
    }
    if (options.byChar &&
        (options.from == Encoding::Gbk || options.to == Encoding::Gbk)) {
        message = "--by-char converts gb2312 and big5 only";
        return false;
    }
    if (options.byChar && options.strict) {
        message = "--strict checks the default mode's reading, not --by-char";
        return false;
    }
    return true;
}

}  // namespace

Action ParseOptions(int argc, char **argv, Options &options, std::string &message)
{
    opterr = 0;
    optind = 1;
    int c;
    while ((c = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr)) != -1) {
        switch (c) {
        case 'f':
            if (!SetEncoding(optarg, options.from, message))
                return Action::UsageError;
            break;
        case 't':
            if (!SetEncoding(optarg, options.to, message))
                return Action::UsageError;
            break;
        case 'o':
            if (*optarg == '\0') {
                message = MissingValue('o');
                return Action::UsageError;
            }
            // "-o -" is standard output, as a file argument "-" is standard input.
            options.output = std::strcmp(optarg, "-") == 0 ? nullptr : optarg;
            break;
        case kTables:
            if (*optarg == '\0') {
                message = MissingValue(kTables);
                return Action::UsageError;
            }
            options.tablesDir = optarg;
            break;
        case 'l': return Action::List;
        case kReport: options.report = true; break;
        case kStrict: options.strict = true; break;
        case kByChar: options.byChar = true; break;
        case 'h': return Action::Help;
        case 'V': return Action::Version;
        case ':': message = MissingValue(optopt); return Action::UsageError;
        default:
            // A short option getopt does not know is in optopt.  A long one
            // (unknown, ambiguous, or one of ours given a value it takes
            // none of, whose value is then in optopt) is the argument just
            // read.
            if (optopt != 0 && optopt < kTables &&
                (optopt == ':' || std::strchr(kShortOptions, optopt) == nullptr))
                message =
                    std::string("unknown option '-") + static_cast<char>(optopt) + "'";
            else
                message = LongOptionError(argv[optind - 1]);
            return Action::UsageError;
        }
    }
    for (int i = optind; i < argc; ++i)
        options.files.push_back(argv[i]);
    return Consistent(options, message) ? Action::Convert : Action::UsageError;
}

void PrintHelp()
{
    std::fputs(
        "Usage: dravon-conv -f FROM -t TO [-o OUTPUT] [OPTION...] [FILE...]\n"
        "Convert Chinese text between GB2312 or GBK and Big5 through the dravon code\n"
        "tables.  With no FILE, or when FILE is -, read standard input.  Several FILEs\n"
        "are converted one after another into one output.\n"
        "\n"
        "  -f, --from-code=NAME  encoding of the input\n"
        "  -t, --to-code=NAME    encoding of the output (the same side as FROM copies)\n"
        "  -o, --output=FILE     write to FILE, replacing it only when all went well;\n"
        "                        FILE may be one of the inputs\n"
        "      --tables=DIR      read the code tables from DIR\n"
        "      --report          print counts to standard error and, by line and\n"
        "                        column, each character written as the white square,\n"
        "                        each byte sequence copied for not being a character\n"
        "                        and each character with several counterparts that\n"
        "                        no phrase decided\n"
        "      --strict          fail (exit status 1, -o FILE untouched) at the first\n"
        "                        such character or sequence\n"
        "      --by-char         the library's own scan and tables, byte for byte what\n"
        "                        a host of the library gets (gb2312 and big5 only)\n"
        "  -l, --list            list the encoding names\n"
        "  -h, --help            show this help\n"
        "  -V, --version         show the version\n"
        "\n"
        "Names: gb2312 (euc-cn, gb), gbk (cp936), big5 (big-5, cp950), in any case.\n"
        "Input labelled gb2312 or gbk is read as GBK, big5 as code page 950; a byte\n"
        "sequence that is not a character is copied and counted.  -t gb2312 writes\n"
        "GB2312 characters, -t gbk GBK ones, -t big5 those of code page 950; a\n"
        "character the other side lacks becomes the white square.  Runs of Chinese\n"
        "characters are converted by phrases where a character has several\n"
        "counterparts.\n"
        "Tables: gbk-to-big5.cod, big5-to-gbk.cod and dravonbg.cod (--by-char:\n"
        "dravongb.cod, dravonbg.cod), from --tables DIR, else $DRAVON_TABLES, else the\n"
        "installed share/dravon, else the directory of the command.\n"
        "\n"
        "Exit status: 0 on success, 1 when a file or table could not be read, the\n"
        "output could not be written or --strict found a fault, 2 for a wrong\n"
        "command line.\n",
        stdout);
}

void PrintVersion()
{
    std::printf("dravon-conv (dravon) %s\n", DRAVON_VERSION);
    std::puts(
        "Copyright 2026 the dravon authors; licensed under the Apache License 2.0.\n"
        "The tables are made from OpenCC's dictionaries (Apache License 2.0) and\n"
        "Unihan (Unicode License); their notices are in NOTICE beside the tables.");
}

}  // namespace dravon::conv
