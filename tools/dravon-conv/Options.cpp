/*
 * Turns the command line into an Options and an Action, and prints the help and version texts.
 * ParseOptions walks argv once, finds each option in one table by long name or letter, and lets
 * Apply store its value; the first action other than Convert ends the walk. Only when all
 * arguments are read are the encodings and modes checked against each other, so options may come
 * in any order. The strings kept in Options point into argv, which must outlive it. Errors are
 * returned as text for the caller to print.
 */
#include "Options.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "System.h"

namespace dravon::conv {

namespace {

// Ties a row of kOptions to its case in Apply; a new option needs an entry here, a row there and a
// case, and a line in the help text.
enum class Id {
    From,
    To,
    Output,
    List,
    Tables,
    Report,
    ReportLines,
    Summary,
    Strict,
    ByChar,
    TrustLabel,
    ShowProgress,
    NoProgress,
    Threads,
    Help,
    Version,
};

// One option of the command line: its long name, its short form and
// whether it takes a value.
struct Option {
    const char *name;
    // With 0 the option has no short form, and messages name it by its long one.
    char letter;  // the short form, or 0
    bool value;   // takes a value
    Id id;
};

// In the order an ambiguous abbreviation lists them.
constexpr Option kOptions[] = {
    {"from-code", 'f', true, Id::From},
    {"to-code", 't', true, Id::To},
    {"output", 'o', true, Id::Output},
    {"list", 'l', false, Id::List},
    {"tables", 0, true, Id::Tables},
    {"trust-label", 0, false, Id::TrustLabel},
    {"report", 0, false, Id::Report},
    {"report-lines", 0, true, Id::ReportLines},
    {"summary", 0, false, Id::Summary},
    {"strict", 0, false, Id::Strict},
    {"by-char", 0, false, Id::ByChar},
    {"progress", 0, false, Id::ShowProgress},
    {"no-progress", 0, false, Id::NoProgress},
    {"threads", 'j', true, Id::Threads},
    {"help", 'h', false, Id::Help},
    {"version", 'V', false, Id::Version},
};

// What an option that takes a value says when it has none (or a wrong
// one), naming it as it was typed: "-t" or "--to-code".
std::string MissingValue(const Option &option, bool typedLong)
{
    // An option without a letter can only have been typed long, so its long name is used whatever
    // typedLong says.
    const std::string name = typedLong || option.letter == 0
                                 ? std::string("--") + option.name
                                 : std::string("-") + option.letter;
    // The wording for --report-lines, the one option with a value that has no case below; a new
    // option that takes a value needs its own case unless it too wants a number or 'all'.
    const char *what = " needs a number or 'all'";
    switch (option.id) {
    case Id::From:
    case Id::To: what = " needs an encoding name"; break;
    case Id::Output: what = " needs a file name"; break;
    case Id::Tables: what = " needs a directory"; break;
    // The range is written out here and must agree with the test in SetThreads.
    case Id::Threads: what = " needs a number of threads from 1 to 256"; break;
    default: break;
    }
    return "option " + name + what;
}

bool SetEncoding(const char *value, Encoding &encoding, std::string &message)
{
    std::string refusal;
    // The result is stored before it is checked, so a failed call leaves encoding as None. A
    // refusal filled in by the lookup says more than the general message and is preferred to it.
    encoding = EncodingNamed(value, refusal);
    if (encoding == Encoding::None) {
        message = !refusal.empty() ? refusal
                                   : std::string("unknown encoding '") + value +
                                         "'; 'dravon-conv -l' lists the names";
        return false;
    }
    return true;
}

// A count of lines: digits, or "all".
bool SetLines(const char *value, uint64_t &lines)
{
    if (std::strcmp(value, "all") == 0) {
        lines = kAllLines;
        return true;
    }
    // At most 18 digits, so the largest count is 999999999999999999, which fits in 64 bits: the
    // sum below cannot overflow, nor can a typed number equal kAllLines. Leading zeros count
    // towards the 18.
    if (*value == '\0' || std::strlen(value) > 18)
        return false;
    lines = 0;
    for (const char *p = value; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        // For "250" lines goes 2, 25, 250. A sign, a space or a letter anywhere is refused above,
        // and lines is meaningful only when the result is true.
        lines = lines * 10 + static_cast<uint64_t>(*p - '0');
    }
    return true;
}

// A count of threads, 1 to 256.
bool SetThreads(const char *value, uint32_t &threads)
{
    uint64_t n;
    // SetLines does the digits, but its "all" is no thread count and is turned away first. 0 is
    // refused too, as that value is kEveryCore, which stands for -j not given. n is read only
    // after SetLines has set it.
    if (std::strcmp(value, "all") == 0 || !SetLines(value, n) || n < 1 || n > 256)
        return false;
    threads = static_cast<uint32_t>(n);
    return true;
}

// Applies one option.  Convert to go on; another action to stop at it.
Action Apply(const Option &option, bool typedLong, const char *value,
             Options &options, std::string &message)
{
    // Catches both a value that is absent, which ParseOptions passes as "", and one typed empty,
    // as in "--output=".
    if (option.value && *value == '\0') {
        message = MissingValue(option, typedLong);
        return Action::UsageError;
    }
    // Each case stores into options at once, so of a repeated option the last one counts.
    switch (option.id) {
    case Id::From:
        return SetEncoding(value, options.from, message) ? Action::Convert
                                                         : Action::UsageError;
    case Id::To:
        return SetEncoding(value, options.to, message) ? Action::Convert
                                                       : Action::UsageError;
    case Id::Output:
        // "-o -" is standard output, as a file argument "-" is standard input.
        options.output = std::strcmp(value, "-") == 0 ? nullptr : value;
        break;
    case Id::Tables: options.tablesDir = value; break;
    case Id::ReportLines:
        if (!SetLines(value, options.reportLines)) {
            message = MissingValue(option, typedLong);
            return Action::UsageError;
        }
        // Asking for a number of lines asks for the report as well, so --report need not be given.
        options.report = true;
        break;
    case Id::Threads:
        if (!SetThreads(value, options.threads)) {
            message = MissingValue(option, typedLong);
            return Action::UsageError;
        }
        break;
    case Id::Summary:
        options.report = true;
        // Shares reportLines with --report-lines, so the later of the two decides: "--summary
        // --report-lines=5" lists 5 lines, the reverse order none. A plain --report leaves the
        // number alone.
        options.reportLines = 0;
        break;
    case Id::Report: options.report = true; break;
    case Id::Strict: options.strict = true; break;
    case Id::ByChar: options.byChar = true; break;
    case Id::TrustLabel: options.trustLabel = true; break;
    case Id::ShowProgress: options.progress = Progress::On; break;
    case Id::NoProgress: options.progress = Progress::Off; break;
    // These three stop the parsing at once: what follows them is not looked at, and missing
    // encodings are no error.
    case Id::List: return Action::List;
    case Id::Help: return Action::Help;
    case Id::Version: return Action::Version;
    }
    return Action::Convert;
}

// The option a long argument names, "--NAME" or "--NAME=VALUE" with NAME
// whole or abbreviated; null after a message.
const Option *LongOption(std::string_view name, std::string &message)
{
    std::vector<const Option *> matches;
    for (const Option &option : kOptions) {
        const std::string_view candidate(option.name);
        // A whole name wins over longer ones that begin with it; without this "--report" would be
        // ambiguous with "--report-lines".
        if (candidate == name)
            return &option;
        // "--ver" finds only version, while "--re" finds report and report-lines and is refused
        // below. An empty name, as in "--=x", would be a prefix of every option, so it is kept
        // from matching.
        if (!name.empty() && candidate.substr(0, name.size()) == name)
            matches.push_back(&option);
    }
    if (matches.size() == 1)
        return matches[0];
    if (matches.empty()) {
        message = "unknown option '--" + std::string(name) + "'";
    } else {
        message = "option '--" + std::string(name) + "' is ambiguous; it may be";
        for (const Option *match : matches)
            message += std::string(" '--") + match->name + "'";
    }
    return nullptr;
}

// Null for an unknown letter, with no message; the caller writes it, unlike with LongOption.
const Option *ShortOption(char letter)
{
    for (const Option &option : kOptions)
        if (option.letter != 0 && option.letter == letter)
            return &option;
    return nullptr;
}

// What is wrong with a command line whose options each parsed.
bool Consistent(const Options &options, std::string &message)
{
    if (options.from == Encoding::None || options.to == Encoding::None) {
        message = options.from == Encoding::None ? "no input encoding given (-f FROM)"
                                                 : "no output encoding given (-t TO)";
        return false;
    }
    // UTF-8 serves both scripts, so its label, zh_CN or zh_TW, says which side it is on.
    const bool utf8 = IsUtf8(options.from) || IsUtf8(options.to);
    // Comes before the script check, so with --by-char any UTF-8 side gets this message, whichever
    // script it holds.
    if (options.byChar &&
        (options.from == Encoding::Gbk || options.to == Encoding::Gbk || utf8)) {
        message = "--by-char converts gb2312 and big5 only";
        return false;
    }
    // Only pairs with UTF-8 are refused for being on one side, such as gbk to zh_CN.UTF-8; gb2312
    // to gbk passes and is a copy.
    if (utf8 && IsGbSide(options.from) == IsGbSide(options.to)) {
        message = std::string(NameOf(options.from)) + " to " + NameOf(options.to) +
                  " is an encoding change, not a script change: use iconv";
        return false;
    }
    if (options.byChar && options.strict) {
        message = "--strict checks the default mode's reading, not --by-char";
        return false;
    }
    return true;
}

}  // namespace

// Options take effect from left to right, so an error before --help is reported and one after it
// is not. On any action but Convert, options may be only partly filled in and has not been checked
// as a whole.
Action ParseOptions(int argc, char **argv, Options &options, std::string &message)
{
    int k = 1;
    // The value of the option at argv[k]: the rest of its argument, else
    // the next argument; "" when there is none.
    const auto next = [&]() -> const char * { return k + 1 < argc ? argv[++k] : ""; };
    // The lambda above moves k onto the value it takes, and the step here then moves past it. The
    // value is taken whatever it looks like: in "-o -t" the output file is "-t".
    for (; k < argc; ++k) {
        const char *arg = argv[k];
        if (std::strcmp(arg, "--") == 0) {
            // The break skips the loop's own step, so "--" is passed here; the last loop takes
            // what remains as file names, even those that begin with a dash.
            ++k;
            break;
        }
        Action action = Action::Convert;
        if (arg[0] == '-' && arg[1] == '-') {
            const std::string_view text(arg + 2);
            // The first equals sign divides name from value, so "--output=a=b" names the file
            // "a=b". Without one, equals is npos and substr gives the whole text.
            const size_t equals = text.find('=');
            const Option *option = LongOption(text.substr(0, equals), message);
            if (option == nullptr)
                return Action::UsageError;
            if (equals != std::string_view::npos && !option->value) {
                message = std::string("option '--") + option->name + "' takes no value";
                return Action::UsageError;
            }
            // For "--to-code=big5" equals is 7, and the value starts at arg + 10, past the two
            // dashes, the name and the sign. The next argument is taken only when there is no
            // sign, so "--to-code=" is a missing value and leaves the following argument alone.
            const char *value = "";
            if (option->value)
                value = equals != std::string_view::npos ? arg + 2 + equals + 1 : next();
            action = Apply(*option, true, value, options, message);
        } else if (arg[0] == '-' && arg[1] != '\0') {
            // Short options, several in one argument; one that takes a value
            // takes the rest of it.
            for (const char *p = arg + 1; *p != '\0' && action == Action::Convert; ++p) {
                const Option *option = ShortOption(*p);
                if (option == nullptr) {
                    message = std::string("unknown option '-") + *p + "'";
                    return Action::UsageError;
                }
                if (option->value) {
                    // "-tbig5" and "-t big5" both give "big5". No equals sign is skipped here:
                    // "-t=big5" gives "=big5".
                    action = Apply(*option, false, p[1] != '\0' ? p + 1 : next(),
                                   options, message);
                    // The rest of the argument was the value, so its letters must not be read as
                    // options; action is still checked below.
                    break;
                }
                action = Apply(*option, false, "", options, message);
            }
        } else {
            // A lone "-" arrives here as well, since the branch above wants a character after the
            // dash.
            options.files.push_back(arg);
        }
        if (action != Action::Convert)
            return action;
    }
    for (; k < argc; ++k)
        options.files.push_back(argv[k]);
    // Keeps the promise that files has at least one entry, so a command without file names reads
    // standard input.
    if (options.files.empty())
        options.files.push_back("-");
    return Consistent(options, message) ? Action::Convert : Action::UsageError;
}

// Write errors are not looked at here; the caller flushes standard output and reports them. The
// limits and defaults in the text, such as the 100 lines of kDefaultReportLines, are typed by hand
// and must be changed along with the code.
void PrintHelp()
{
    std::fputs(
        "Usage: dravon-conv -f FROM -t TO [-o OUTPUT] [OPTION...] [FILE...]\n"
        "Convert Chinese text between Simplified (GB2312, GBK, UTF-8) and Traditional\n"
        "(Big5, UTF-8) through the dravon code tables.  With no FILE, or when FILE is\n"
        "-, read standard input.  Several FILEs\n"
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
        "                        no phrase decided: the first 100 such lines\n"
        "      --report-lines=N  --report listing N such lines (all: every one)\n"
        "      --summary         --report with the counts only\n"
        "      --strict          fail (exit status 1, -o FILE untouched) at the first\n"
        "                        such character or sequence\n"
        "      --trust-label     convert an input that looks like another encoding\n"
        "                        than FROM all the same (not in place)\n"
        "      --by-char         the library's own scan and tables, byte for byte what\n"
        "                        a host of the library gets (gb2312 and big5 only)\n"
        "      --progress        show the progress on standard error; by default it\n"
        "                        shows on a terminal for a large input\n"
        "      --no-progress     never show it\n"
        "  -j, --threads=N       convert each input on up to N threads (by default one\n"
        "                        per processor; an input under 512 KiB, and a\n"
        "                        terminal unless -j is given, take one); the output\n"
        "                        is the same whatever N\n"
        "  -l, --list            list the encoding names\n"
        "  -h, --help            show this help\n"
        "  -V, --version         show the version\n"
        "\n"
        "Names: gb2312 (euc-cn, gb), gbk (cp936), big5 (big-5, cp950), zh_CN.UTF-8\n"
        "(zh-Hans) for Simplified UTF-8, zh_TW.UTF-8 (zh-Hant) for Traditional, in any\n"
        "case; zh_CN.GB2312, zh_CN.GBK, zh_TW.Big5 name the legacy ones.  UTF-8 and\n"
        "an encoding of the same script is an encoding change (iconv's), not converted.\n"
        "Input labelled gb2312 or gbk is read as GBK, big5 as code page 950; a byte\n"
        "sequence that is not a character is copied and counted.  -t gb2312 writes\n"
        "GB2312 characters, -t gbk GBK ones, -t big5 those of code page 950; a\n"
        "character the other side lacks becomes the white square.  Runs of Chinese\n"
        "characters are converted by phrases where a character has several\n"
        "counterparts.\n"
        "An input whose first 64 KiB look like UTF-8, or like Big5 when labelled GBK\n"
        "or GBK when labelled Big5, is not converted; an input that is the output is\n"
        "refused before anything is written.\n"
        "Tables: gbk-to-big5.cod, big5-to-gbk.cod and dravonbg.cod (--by-char:\n"
        "dravongb.cod, dravonbg.cod), from --tables DIR, else $DRAVON_TABLES, else\n",
        stdout);
    // Completes the sentence that the text above leaves open after "else"; the next text begins
    // with its full stop.
    std::fputs(kDataPlaces, stdout);
    std::fputs(
        ".\n"
        "\n"
        "Exit status: 0 on success, 1 when a file or table could not be read, the\n"
        "output could not be written, an input did not look like its label or\n"
        "--strict found a fault, 2 for a wrong command line.\n",
        stdout);
}

// Like the help, this leaves flushing and the check for write errors to the caller.
void PrintVersion()
{
    std::printf("dravon-conv (dravon) %s\n", DRAVON_VERSION);
    std::puts(
        "Copyright 2026 the dravon authors; licensed under the Apache License 2.0.\n"
        "The tables are made from OpenCC's dictionaries (Apache License 2.0) and\n"
        "Unihan (Unicode License); their notices are in the NOTICE file beside the\n"
        "tables.");
}

}  // namespace dravon::conv
