/*
 * Runs one conversion from opening to the end of each stream. Opening loads the data and builds
 * one of three paths: by character, a character stream, or that stream wrapped for UTF-8; Convert
 * and Finish then pass the bytes to whichever exists, or to the parallel converter once threads
 * were asked for. Finish only marks the stream as ended, and the next Convert starts a new one, so
 * the counts stay readable in between. The streams are given references to the handle's own
 * members, so the handle must outlive them.
 */
#include "converter/Converter.h"

#include <algorithm>
#include <new>
#include <thread>

#include "converter/DataFiles.h"
#include "converter/Encoding.h"

using namespace dravon;
using namespace dravon::converter;

int32_t dravon_converter::Open(const char *from, const char *to, const char *dataDir,
                               uint32_t flags)
{
    Encoding fromEncoding, toEncoding;
    if (from == nullptr || to == nullptr || dataDir == nullptr)
        return error = DRAVON_ERROR_ARGUMENT;
    if (!EncodingNamed(from, fromEncoding) || !EncodingNamed(to, toEncoding))
        return error = DRAVON_ERROR_ENCODING;
    error = Describe(fromEncoding, toEncoding, flags, dataDir, conversion_);
    if (error != DRAVON_OK)
        return error;

    // Errors gather here and reach the handle only through failed. That matters for a missing
    // phrase index, which leaves its code in data although LoadPhrases returns true and the
    // opening goes on.
    DataError data{};
    auto failed = [&] {
        errorPath = data.path;
        errorReason = data.reason;
        return error = data.code;
    };
    TableRecords records;
    if (conversion_.tableFile != nullptr && !LoadTable(conversion_, records, data))
        return failed();
    if (conversion_.byChar) {
        if (conversion_.tableFile != nullptr) {
            table_ = std::make_unique<CharTbl>();
            FillTable(records, *table_);
        }
        pairMap_ = std::make_unique<PairMap>();
        byChar_ = std::make_unique<ByChar>(conversion_, table_.get(), *pairMap_, findings,
                                           counts);
        return DRAVON_OK;
    }
    if (conversion_.phraseFile != nullptr) {
        phrasePath = conversion_.PathOf(conversion_.phraseFile);
        if (!LoadPhrases(conversion_, phrases_, doubtful_, data))
            return failed();
    }
    map_ = NewCodeMap();
    // The allocation reports failure with null, not by throwing, so it is turned into the
    // exception that the make_unique calls here would throw.
    if (map_ == nullptr)
        throw std::bad_alloc();
    BuildCodeMap(*map_, conversion_, records);
    const PhraseIndex *phrases = nullptr;
    // Marking needs the character bits that BuildCodeMap has just set. With an absent or empty
    // index phrases stays null, and no character is marked doubtful.
    if (PhrasesRead() && !phrases_->Empty()) {
        MarkDoubtful(*map_, *phrases_, doubtful_);
        phrases = phrases_.get();
    }
    if (!conversion_.utf8In && !conversion_.utf8Out) {
        stream_ = std::make_unique<CharStream>(conversion_, *map_, phrases, doubtful_,
                                               findings, counts);
        return DRAVON_OK;
    }
    // The input's side for its characters and what UTF-8 writes where the
    // table writes the square, the output's for its characters.
    const bool gbInput = IsGbSide(conversion_.from);
    const char *const sides[2] = {gbInput ? kUnicodeGbkFile : kUnicodeCp950File,
                                  gbInput ? kUnicodeCp950File : kUnicodeGbkFile};
    // Side 0, the input's, is read for any conversion with UTF-8; side 1 only when UTF-8 is
    // written. From UTF-8 to a legacy encoding the loop therefore runs once.
    for (int side = 0; side < (conversion_.utf8Out ? 2 : 1); ++side) {
        const std::string path = conversion_.PathOf(sides[side]);
        std::vector<unsigned char> bytes;
        std::string reason;
        if (!ReadDataFile(path, bytes, data))
            return failed();
        if (!ReadUnicodeSide(bytes, side == 0, conversion_, *map_, unicode_, reason)) {
            data = DataError{DRAVON_ERROR_DATA_DAMAGED, path, reason};
            return failed();
        }
    }
    // The wrapper is made first because the inner stream reports into the wrapper's findings and
    // counts, not the handle's. Attach then closes the circle by giving the wrapper its inner
    // stream.
    utf8_ = std::make_unique<Utf8Stream>(conversion_, *map_, unicode_, findings, counts);
    stream_ = std::make_unique<CharStream>(conversion_, *map_, phrases, doubtful_,
                                           utf8_->InnerFindings(), utf8_->InnerCounts());
    utf8_->Attach(*stream_);
    return DRAVON_OK;
}

size_t dravon_converter::Held() const
{
    if (finished_)
        return 0;
    if (byChar_ != nullptr)
        return byChar_->Held();
    // The serial stream and the parallel converter can each hold bytes back, so the bound adds
    // both.
    return stream_->Held() + (parallel_ != nullptr ? parallel_->Held() : 0);
}

size_t dravon_converter::MaxOutput(size_t n) const
{
    if (utf8_ != nullptr)
        return finished_ ? (n > SIZE_MAX / 2 ? SIZE_MAX : 2 * n) : utf8_->MaxOutput(n);
    const size_t held = Held();
    // The sum stops at SIZE_MAX instead of wrapping to a small number that a caller would take for
    // enough room.
    return n > SIZE_MAX - held ? SIZE_MAX : n + held;
}

void dravon_converter::StartStream()
{
    counts = dravon_counts{};
    if (byChar_ != nullptr)
        byChar_->Start();
    else if (utf8_ != nullptr)
        utf8_->Start();
    else
        stream_->Start();
    if (parallel_ != nullptr)
        parallel_->Start();
    finished_ = false;
}

int32_t dravon_converter::Convert(const unsigned char *&in, size_t &inSize,
                                  unsigned char *&out, size_t &outSize)
{
    if (finished_)
        StartStream();
    int32_t result = DRAVON_OK;
    size_t n = inSize;
    // Output is at most growth times the input, after what is held; one
    // byte more writes at most one byte more than what is held may.
    const size_t held = MaxOutput(0);
    const size_t growth = utf8_ != nullptr ? 2 : 1;
    // The input is cut to what surely fits. With 10 bytes of room, 2 held and growth 1, 20 input
    // bytes become 8 and the result is DRAVON_ERROR_OUTPUT_ROOM; with growth 2 they become 4.
    // Dividing the room, rather than multiplying n, keeps a huge n from overflowing. Room of
    // exactly held or less takes nothing, while one byte beyond it takes at least one byte, so a
    // caller who makes room gets on.
    if (outSize < held || (outSize - held) / growth < n) {
        n = outSize > held ? std::max<size_t>((outSize - held) / growth, 1) : 0;
        n = std::min(n, inSize);
        result = n == inSize ? DRAVON_OK : DRAVON_ERROR_OUTPUT_ROOM;
    }
    if (n == 0)
        return result;  // nothing held can be decided without more bytes
    size_t read = n, written = 0;
    bool whole = true;
    if (parallel_ != nullptr)
        whole = parallel_->Feed(in, n, out, read, written);
    else
        written = byChar_ != nullptr ? byChar_->Feed(in, n, out)
                  : utf8_ != nullptr ? utf8_->Feed(in, n, out)
                                     : stream_->Feed(in, n, out);
    // Tested before the pointers move, so on damage in, out and both sizes stay as the caller
    // passed them.
    if (Damaged())
        return error;
    in += read;
    inSize -= read;
    out += written;
    outSize -= written;
    // When memory runs out the pointers have already moved past what was read and written, so the
    // caller can go on from there.
    return whole ? result : DRAVON_ERROR_NOMEM;
}

int32_t dravon_converter::Finish(unsigned char *&out, size_t &outSize)
{
    // Asks for the most that may be held, though less may be written. After a finished stream the
    // bound is 0, so a repeated Finish succeeds and writes nothing.
    if (outSize < MaxOutput(0))
        return DRAVON_ERROR_OUTPUT_ROOM;
    if (!finished_) {
        size_t written = 0;
        bool whole = true;
        if (parallel_ != nullptr)
            whole = parallel_->Finish(out, written);
        else
            written = byChar_ != nullptr ? byChar_->Finish(out)
                      : utf8_ != nullptr ? utf8_->Finish(out)
                                         : stream_->Finish(out);
        if (Damaged())
            return error;
        out += written;
        outSize -= written;
        // finished_ stays false here, so another Finish call takes up the same stream instead of
        // returning at once.
        if (!whole)
            return DRAVON_ERROR_NOMEM;
        finished_ = true;
    }
    return DRAVON_OK;
}

bool dravon_converter::Damaged()
{
    if (phrases_ == nullptr || !phrases_->Damaged())
        return false;
    error = DRAVON_ERROR_DATA_DAMAGED;
    errorPath = phrasePath;
    errorReason = phrases_->Damage();
    return true;
}

void dravon_converter::Reset()
{
    StartStream();
}

void dravon_converter::SetThreads(uint32_t threads, size_t piece)
{
    // Beyond this many threads the pieces in flight would only take memory.
    constexpr uint32_t kMaxThreads = 256;
    // The standard library may report 0 when it cannot tell the number of processors, hence the
    // floor of 1.
    if (threads == 0)
        threads = std::max(std::thread::hardware_concurrency(), 1u);
    threads = std::min(threads, kMaxThreads);
    // The request is ignored by character, with UTF-8 and where KeepsLength is false, as well as
    // for one thread when no parallel converter exists. Once one exists, a request for one thread
    // still goes to it, because Convert and Finish keep using it.
    if (stream_ == nullptr || utf8_ != nullptr || !KeepsLength(conversion_) ||
        (threads == 1 && parallel_ == nullptr))
        return;
    if (parallel_ == nullptr)
        parallel_ = std::make_unique<Parallel>(conversion_, *map_, stream_->Phrases(),
                                               doubtful_, *stream_, findings, counts);
    parallel_->SetThreads(threads, piece);
}
