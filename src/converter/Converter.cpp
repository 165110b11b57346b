#include "converter/Converter.h"

#include <new>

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
    if (map_ == nullptr)
        throw std::bad_alloc();
    BuildCodeMap(*map_, conversion_, records);
    const PhraseIndex *phrases = nullptr;
    if (PhrasesRead() && !phrases_->Empty()) {
        MarkDoubtful(*map_, *phrases_, doubtful_);
        phrases = phrases_.get();
    }
    stream_ = std::make_unique<CharStream>(conversion_, *map_, phrases, doubtful_,
                                           findings, counts);
    return DRAVON_OK;
}

size_t dravon_converter::Held() const
{
    if (finished_)
        return 0;
    return byChar_ != nullptr ? byChar_->Held() : stream_->Held();
}

size_t dravon_converter::MaxOutput(size_t n) const
{
    const size_t held = Held();
    return n > SIZE_MAX - held ? SIZE_MAX : n + held;
}

void dravon_converter::StartStream()
{
    counts = dravon_counts{};
    if (byChar_ != nullptr)
        byChar_->Start();
    else
        stream_->Start();
    finished_ = false;
}

int32_t dravon_converter::Convert(const unsigned char *&in, size_t &inSize,
                                  unsigned char *&out, size_t &outSize)
{
    if (finished_)
        StartStream();
    int32_t result = DRAVON_OK;
    size_t n = inSize;
    const size_t held = Held();
    if (outSize < held || outSize - held < n) {
        n = outSize > held ? outSize - held : 0;
        result = DRAVON_ERROR_OUTPUT_ROOM;
    }
    if (n == 0)
        return result;  // nothing held can be decided without more bytes
    const size_t written =
        byChar_ != nullptr ? byChar_->Feed(in, n, out) : stream_->Feed(in, n, out);
    in += n;
    inSize -= n;
    out += written;
    outSize -= written;
    return result;
}

int32_t dravon_converter::Finish(unsigned char *&out, size_t &outSize)
{
    if (outSize < Held())
        return DRAVON_ERROR_OUTPUT_ROOM;
    if (!finished_) {
        const size_t written =
            byChar_ != nullptr ? byChar_->Finish(out) : stream_->Finish(out);
        out += written;
        outSize -= written;
        finished_ = true;
    }
    return DRAVON_OK;
}

void dravon_converter::Reset()
{
    StartStream();
}
