#include "Run.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include "Diagnostics.h"
#include "Findings.h"
#include "Inputs.h"
#include "Progress.h"
#include "Report.h"
#include "Stage.h"
#include "System.h"
#include "TableSearch.h"
#include "dravon_converter.h"

namespace dravon::conv {

namespace {

// How much of each input the label check looks at.
constexpr size_t kSample = size_t{1} << 16;
// Room for a read and for what the converter holds from the one before:
// on several threads, up to 512 KiB it has not cut yet.
constexpr size_t kHeldRoom = (size_t{1} << 20) + 256;
// On several threads, blocks of kBlockChunks kChunk for each thread keep
// every thread busy between blocks and bound the memory by the threads,
// to at most kMaxBlock a block, which a 32-bit process has room for.
constexpr size_t kBlockChunks = 2;
constexpr size_t kMaxBlock = 64 * kChunk;
Tally gTally;
Totals gTotals;
// The finding lines of --report listed and left out, over all inputs.
uint64_t gListed, gUnlisted;
// The data directory as the user typed it, and as the library opens it
// (also for the batch's threads).
std::string gDataDir, gLibraryDir;

// What a thread that converts inputs holds: the main thread's, and each
// batch thread's of its own.
struct RunState {
    dravon_converter *converter = nullptr;
    // The blocks read and written: on several threads two of each, for
    // reading, converting and writing at once (overlaps), otherwise one,
    // which in[1] and out[1] name too.  Not zeroed, so that a small input
    // touches little of them.
    bool overlaps = false;
    std::unique_ptr<unsigned char[]> memory;
    unsigned char *in[2] = {};
    unsigned char *out[2] = {};
    size_t inSize = 0, outSize = 0;
    unsigned outNext = 0;      // the block the converter writes into
    Stage *writing = nullptr;  // writes the blocks of out in turn
    const Options *options = nullptr;
    Sides sides{};
    const char *file = nullptr;  // as findings name it
    // The input's first sequence that is no character, for its summary.
    bool notCharSeen = false;
    uint64_t notCharLine = 0, notCharColumn = 0;
    // Where the input was found to be Traditional already.
    uint64_t traditionalLine = 0, traditionalColumn = 0;
    // The first fault of a --strict run, and where it is in the input.
    bool faulted = false;
    std::string fault;
    uint64_t faultOffset = 0;
    // The input's output written so far.
    uint64_t written = 0;
    // On a batch thread: what the input gives, kept for the main thread.
    Kept *kept = nullptr;
};
RunState gMain;
thread_local RunState *gRun = &gMain;

// A path of the library's, which names its files by the directory it was
// given, as the user typed it.
std::string AsTyped(const char *path)
{
    const std::string &library = gLibraryDir;
    if (std::strncmp(path, library.c_str(), library.size()) == 0)
        return gDataDir + (path + library.size());
    return path;
}

constexpr uint32_t Bit(int32_t kind)
{
    return uint32_t{1} << kind;
}

void DRAVON_CALL OnFinding(void *, const dravon_finding *finding)
{
    const dravon_finding &f = *finding;
    if (f.kind == DRAVON_FINDING_KEPT_PAIR) {
        CountKept(gTally, f);
        return;
    }
    if ((f.kind == DRAVON_FINDING_NOT_CHAR || f.kind == DRAVON_FINDING_FOUR_BYTE) &&
        !gRun->notCharSeen) {
        gRun->notCharSeen = true;
        gRun->notCharLine = f.line;
        gRun->notCharColumn = f.column;
    }
    if (f.kind == DRAVON_FINDING_TRADITIONAL) {
        gRun->traditionalLine = f.line;
        gRun->traditionalColumn = f.column;
    }
    if (gRun->options->strict && IsFault(f.kind) && !gRun->faulted) {
        gRun->faulted = true;
        gRun->fault = FaultMessage(gRun->file, gRun->sides, f);
        gRun->faultOffset = f.offset;
    }
    if (gRun->options->report && f.kind != DRAVON_FINDING_KEPT_GBK &&
        f.kind != DRAVON_FINDING_LONE_LEAD) {
        if (gRun->kept != nullptr) {
            // Those before it decide whether it is listed.
            Kept &kept = *gRun->kept;
            if (kept.findingLines < gRun->options->reportLines) {
                ++kept.findingLines;
                kept.messages.push_back(
                    Message{FindingLine(gRun->file, gRun->sides, f), true});
            } else {
                ++kept.moreLines;
            }
        } else if (gListed < gRun->options->reportLines) {
            ++gListed;
            PrintFinding(gRun->file, gRun->sides, f);
        } else {
            ++gUnlisted;
        }
    }
}

// The findings the run needs: --by-char's for its figures; the default
// mode's sequences that are no character and its notice of Traditional
// input for each input's summary, and what --report names and --strict
// fails on.
uint32_t FindingsAsked(const Options &options)
{
    if (options.byChar)
        return options.report
                   ? Bit(DRAVON_FINDING_KEPT_PAIR) | Bit(DRAVON_FINDING_LONE_LEAD)
                   : 0;
    uint32_t mask = Bit(DRAVON_FINDING_NOT_CHAR) | Bit(DRAVON_FINDING_FOUR_BYTE) |
                    Bit(DRAVON_FINDING_TRADITIONAL);
    if (options.report)
        mask |= Bit(DRAVON_FINDING_SQUARE) | Bit(DRAVON_FINDING_DOUBT);
    if (options.strict)
        mask |= Bit(DRAVON_FINDING_SQUARE) | Bit(DRAVON_FINDING_KEPT_GBK);
    return mask;
}

bool Failed(int32_t code)
{
    // A data file found damaged while converting is named with what is
    // wrong with it.
    const std::string path = AsTyped(dravon_error_path(gRun->converter));
    if (!path.empty())
        Complain(path, dravon_error_reason(gRun->converter));
    else
        Complain(InputName(gRun->file), dravon_strerror(code));
    return false;
}

// Has what the converter wrote into the block of out up to end written,
// and gives the converter the other block; false after a message, also
// when --strict found a fault.  Between the legacy encodings the output
// is the input's length, so after a fault exactly what comes before it
// is written, whatever the reads and the threads; with UTF-8 on a side,
// nothing of the call that found it.
bool Deliver(Output &output, const unsigned char *end)
{
    const unsigned char *const block = gRun->out[gRun->outNext];
    size_t n = static_cast<size_t>(end - block);
    const bool faulted = gRun->faulted;
    if (faulted) {
        const bool sameLength = !IsUtf8(gRun->sides.from) && !IsUtf8(gRun->sides.to);
        const uint64_t before = sameLength && gRun->faultOffset > gRun->written
                                    ? gRun->faultOffset - gRun->written
                                    : 0;
        n = static_cast<size_t>(std::min<uint64_t>(n, before));
    } else {
        gRun->written += n;
        gRun->outNext ^= 1;
    }
    const bool ok =
        gRun->writing->Run([&output, block, n] { return WriteOutput(output, block, n); });
    if (!faulted)
        return ok;
    // The fault is told after all that comes before it is written.
    if (ok)
        gRun->writing->Wait();
    Print(gRun->fault);
    return false;
}

// Converts n bytes at in and writes what comes of them.
bool ConvertPiece(Output &output, const unsigned char *in, size_t n)
{
    while (n > 0) {
        unsigned char *out = gRun->out[gRun->outNext];
        size_t room = gRun->outSize;
        const int32_t code = dravon_convert(gRun->converter, &in, &n, &out, &room);
        if (code != DRAVON_OK && code != DRAVON_ERROR_OUTPUT_ROOM)
            return Failed(code);
        if (!Deliver(output, out))
            return false;
    }
    return true;
}

bool FinishInput(Output &output)
{
    unsigned char *out = gRun->out[gRun->outNext];
    size_t room = gRun->outSize;
    const int32_t code = dravon_finish(gRun->converter, &out, &room);
    return code == DRAVON_OK ? Deliver(output, out) : Failed(code);
}

// What a label check found, in words: "looks like Big5, not GB2312 (...)".
std::string Verdict(const dravon_label_check &check)
{
    const Encoding label = gRun->sides.from;
    const char *other = check.looks == DRAVON_LOOKS_UTF8   ? "UTF-8"
                        : check.looks == DRAVON_LOOKS_BIG5 ? "Big5"
                                                           : "GBK";
    std::string text = Format("%s %s, not %s", check.strong ? "looks like" : "may be",
                              other, NameOf(label));
    if (check.looks == DRAVON_LOOKS_UTF8)
        return text + Format(" (%" PRIu64
                             " characters of more than one byte, all valid UTF-8)",
                             check.utf8_sequences);
    return text + Format(" (read as %s, %" PRIu64 " of its %" PRIu64
                         " characters are common ones; read as %s, %" PRIu64
                         " of %" PRIu64 ")",
                         other, check.other_common, check.other_characters, NameOf(label),
                         check.common, check.characters);
}

// Whether to convert an input whose first bytes are sample: one that does
// not look like its label is not converted in place, nor elsewhere when
// the evidence is strong; on little evidence it is, with a warning.
bool LooksConvertible(const unsigned char *sample, size_t n, bool inPlace)
{
    dravon_label_check check;
    if (dravon_check_label(CanonicalName(gRun->sides.from), sample, n, &check) !=
            DRAVON_OK ||
        check.looks == DRAVON_LOOKS_AS_LABELLED)
        return true;
    const std::string name = InputName(gRun->file);
    if (inPlace) {
        Complain(name,
                 Verdict(check) +
                     "; not converted in place (into another -o FILE, --trust-label "
                     "converts it)");
        return false;
    }
    if (check.strong) {
        Complain(name, Verdict(check) + "; not converted (--trust-label converts it)");
        return false;
    }
    Complain(name, Verdict(check));
    return true;
}

// The rest of a thread's state, its converter open: false after a
// message.
bool Ready(const Options &options, size_t threads)
{
    gRun->options = &options;
    gRun->sides = Sides{options.from, options.to};
    dravon_set_findings(gRun->converter, FindingsAsked(options), OnFinding, nullptr);
    gRun->inSize = threads == 1
                       ? kChunk
                       : std::min<size_t>(kBlockChunks * kChunk * threads, kMaxBlock);
    gRun->outSize = gRun->inSize + kHeldRoom;
    gRun->overlaps = threads != 1;
    const size_t blocks = gRun->overlaps ? 2 : 1;
    gRun->memory.reset(
        new (std::nothrow) unsigned char[blocks * (gRun->inSize + gRun->outSize)]);
    if (gRun->memory == nullptr) {
        Complain(kProgram, dravon_strerror(DRAVON_ERROR_NOMEM));
        dravon_close(&gRun->converter);
        return false;
    }
    for (size_t k = 0; k < 2; ++k) {
        gRun->in[k] = gRun->memory.get() + (k % blocks) * gRun->inSize;
        gRun->out[k] =
            gRun->memory.get() + blocks * gRun->inSize + (k % blocks) * gRun->outSize;
    }
    return true;
}

}  // namespace

unsigned ThreadsOf(const Options &options)
{
    // The system is asked once: Linux reads a file for it.
    static const unsigned cores = std::max(std::thread::hardware_concurrency(), 1u);
    return options.threads != kEveryCore ? options.threads : cores;
}

bool PrepareRun(const Options &options, uint64_t total)
{
    const char *from = CanonicalName(options.from);
    const char *to = CanonicalName(options.to);
    const uint32_t flags = options.byChar ? DRAVON_BY_CHAR : 0;
    // A copy by character reads no table, and looks for none.
    std::string &dir = gDataDir, &libraryDir = gLibraryDir;
    dir = options.tablesDir != nullptr ? options.tablesDir : "";
    const char *table = dravon_table_file(from, to, flags);
    if (table != nullptr && !FindDataDir(table, options.tablesDir, dir))
        return false;
    if (!LibraryPath(dir, libraryDir)) {
        Complain(dir, "the library cannot open a directory whose name the system's code "
                      "page cannot write");
        return false;
    }
    const int32_t code =
        dravon_open(&gRun->converter, from, to, libraryDir.c_str(), flags);
    if (code != DRAVON_OK) {
        const std::string path = AsTyped(dravon_error_path(gRun->converter));
        const std::string reason = dravon_error_reason(gRun->converter);
        Complain(path.empty() ? kProgram : path,
                 reason.empty() ? dravon_strerror(code) : reason);
        dravon_close(&gRun->converter);
        return false;
    }
    // The conversions the library keeps on one thread read as one thread
    // does, without a buffer for every core.
    const bool oneThread = options.byChar || IsUtf8(options.from) || IsUtf8(options.to);
    if (!Ready(options, oneThread ? 1 : ThreadsOf(options)))
        return false;
    gTally.copy = options.from == options.to;
    StartProgress(options.progress, total);
    return true;
}

bool ConvertInput(int fd, const char *file, bool inPlace, Output &output)
{
    gRun->file = file;
    gRun->notCharSeen = false;
    gRun->written = 0;
    // The label is checked on the first kSample bytes, or all of a shorter
    // input; of a terminal, on what its first read gives, so that nobody
    // waits on it.
    bool unchecked = inPlace || !gRun->options->trustLabel;
    const bool terminal = IsTerminal(fd);
    // What is typed is converted as it comes, on one thread, unless -j
    // says otherwise.
    const uint32_t asked = gRun->options->threads;
    const uint32_t threads =
        gRun->kept != nullptr || (terminal && asked == kEveryCore) ? 1 : asked;
    dravon_set_threads(gRun->converter, threads);
    // On several threads, this thread reads a block while the one before
    // is converted and the one before that written, unless it waits on a
    // terminal or one block holds the whole of a regular file (nothing
    // would overlap, and starting the threads costs more than converting
    // a small file).  The stages' threads see gMain as gRun, which is the
    // state of every input converted on several threads.  Converting is
    // stopped first: it hands its blocks to writing.
    FileStatus status;
    const bool oneBlock = StatusOfFile(fd, status) == 0 &&
                          status.kind == FileStatus::Regular &&
                          status.size <= gRun->inSize;
    const bool overlap = gRun->overlaps && threads != 1 && !terminal && !oneBlock;
    Stage writing(overlap);
    Stage converting(overlap);
    gRun->writing = &writing;
    gRun->outNext = 0;
    const auto convert = [&output](const unsigned char *block, size_t n) {
        return [&output, block, n] { return ConvertPiece(output, block, n); };
    };
    unsigned next = 0;  // the block of in read into
    size_t have = 0;
    for (bool ended = false; !ended;) {
        unsigned char *const block = gRun->in[next];
        const ptrdiff_t got = ReadSome(fd, block + have, gRun->inSize - have);
        if (got < 0) {
            // What was read is converted, as when each read is.
            const int error = errno;
            if (!unchecked && have > 0)
                converting.Run(convert(block, have));
            converting.Wait();
            Complain(InputName(file), Reason(error));
            return false;
        }
        ended = got == 0;
        have += static_cast<size_t>(got);
        if (gRun->kept == nullptr)
            AdvanceProgress(static_cast<size_t>(got));
        if (unchecked) {
            if (!ended && have < kSample && !terminal)
                continue;
            unchecked = false;
            if (!LooksConvertible(block, std::min(have, kSample), inPlace))
                return false;
        }
        // On several threads a read fills the block, so that each call
        // has pieces for every thread.
        if (!ended && !terminal && threads != 1 && have < gRun->inSize)
            continue;
        if (!converting.Run(convert(block, have)))
            return false;
        next ^= 1;
        have = 0;
    }
    if (!converting.Run([&output] { return FinishInput(output); }) ||
        !converting.Wait() || !writing.Wait())
        return false;
    dravon_counts counts;
    dravon_get_counts(gRun->converter, &counts);
    if (gRun->options->byChar) {
        AddCounts(gTally, counts);
    } else {
        PrintSummary(file, gRun->sides, counts, gRun->notCharLine, gRun->notCharColumn);
        if (counts.findings[DRAVON_FINDING_TRADITIONAL] > 0)
            PrintTraditional(file, gRun->traditionalLine, gRun->traditionalColumn);
        if (gRun->kept != nullptr) {
            gRun->kept->counts = counts;
            gRun->kept->counted = true;
        } else {
            AddTotals(gTotals, counts);
        }
    }
    return true;
}

bool StartBatchThread(const Options &options)
{
    gRun = new RunState;
    const uint32_t flags = options.byChar ? DRAVON_BY_CHAR : 0;
    if (dravon_open(&gRun->converter, CanonicalName(options.from),
                    CanonicalName(options.to), gLibraryDir.c_str(), flags) != DRAVON_OK) {
        dravon_close(&gRun->converter);
        return false;
    }
    return Ready(options, 1);
}

void EndBatchThread()
{
    dravon_close(&gRun->converter);
    delete gRun;
    gRun = &gMain;
}

void ConvertKept(const char *file, Kept &kept)
{
    CaptureMessages(&kept.messages);
    if (gRun->converter == nullptr) {
        Complain(kProgram, dravon_strerror(DRAVON_ERROR_NOMEM));
        kept.ok = false;
    } else {
        gRun->kept = &kept;
        Output output;
        output.memory = &kept.output;
        const int fd = OpenInput(file);
        kept.ok = fd >= 0;
        if (kept.ok) {
            kept.ok = ConvertInput(fd, file, false, output);
            CloseInput(fd);
        }
        gRun->kept = nullptr;
    }
    CaptureMessages(nullptr);
}

bool DeliverKept(const Kept &kept, uint64_t size, Output &output)
{
    for (const Message &message : kept.messages) {
        if (!message.finding) {
            Print(message.text);
        } else if (gListed < gMain.options->reportLines) {
            ++gListed;
            Print(message.text);
        } else {
            ++gUnlisted;
        }
    }
    gUnlisted += kept.moreLines;
    AdvanceProgress(static_cast<size_t>(size));
    if (kept.counted)
        AddTotals(gTotals, kept.counts);
    return WriteOutput(output, kept.output.data(), kept.output.size()) && kept.ok;
}

// Whether phrases decided the characters with several counterparts, or
// the data directory held no phrase index; nothing where none is read.
void PrintPhrases()
{
    const char *index = "";
    const int32_t read = dravon_phrase_index(gRun->converter, &index);
    if (read == 1)
        Print(Format("%s: phrases from %s\n", kProgram, AsTyped(index).c_str()));
    else if (read == 0 && *index != '\0')
        Print(Format("%s: no phrase index %s: converted character by character\n",
                     kProgram, AsTyped(index).c_str()));
}

void FinishRun()
{
    HideProgress();
    if (gRun->options->report) {
        if (gUnlisted > 0 && gRun->options->reportLines > 0)
            Print(Format("%s: listed the first %" PRIu64 " lines, %" PRIu64
                         " more not listed (--report-lines=all lists them all)\n",
                         kProgram, gListed, gUnlisted));
        if (gRun->options->byChar) {
            PrintReport(gTally);
        } else {
            PrintTotals(gTotals, gRun->sides);
            PrintPhrases();
        }
    }
}

void EndRun()
{
    dravon_close(&gRun->converter);
}

}  // namespace dravon::conv
