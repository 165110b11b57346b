// The handle of dravon_converter.h: one conversion's data, read when it is
// opened, and the state of its current stream.  Nothing is shared between
// handles, and nothing with the five functions of dravon.h.
#ifndef DRAVON_CONVERTER_CONVERTER_H
#define DRAVON_CONVERTER_CONVERTER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "converter/ByChar.h"
#include "converter/CharStream.h"
#include "converter/CodeMap.h"
#include "converter/Conversion.h"
#include "converter/Doubtful.h"
#include "converter/Findings.h"
#include "converter/Parallel.h"
#include "converter/PhraseIndex.h"
#include "converter/UnicodeSide.h"
#include "converter/Utf8Stream.h"
#include "dravon_converter.h"
#include "tables/CharTbl.h"
#include "tables/PairMap.h"

struct dravon_converter {
    // Reads what the conversion needs.  On failure the handle keeps the
    // code, which every later call returns, and the file it concerns.
    int32_t Open(const char *from, const char *to, const char *dataDir, uint32_t flags);

    size_t MaxOutput(size_t n) const;
    int32_t Convert(const unsigned char *&in, size_t &inSize, unsigned char *&out,
                    size_t &outSize);
    int32_t Finish(unsigned char *&out, size_t &outSize);
    void Reset();
    // Pieces from piece bytes on: kPiece but in tests.
    void SetThreads(uint32_t threads, size_t piece = dravon::converter::kPiece);

    int32_t error = DRAVON_OK;
    std::string errorPath;
    std::string errorReason;
    // The phrase index it read (PhrasesRead), or looked for and did not
    // find; empty when it looks for none.
    std::string phrasePath;
    bool PhrasesRead() const { return phrases_ != nullptr; }
    dravon::converter::Findings findings;
    dravon_counts counts{};

  private:
    size_t Held() const;
    void StartStream();
    // Whether the phrase index was found damaged while the call converted,
    // which then fails, the handle keeping the code as a failed opening
    // does.
    bool Damaged();

    dravon::converter::Conversion conversion_{};
    bool finished_ = false;  // the next Convert starts a new stream
    // The default mode.
    dravon::converter::CodeMapPtr map_;
    std::unique_ptr<dravon::converter::PhraseIndex> phrases_;
    dravon::converter::Doubtful doubtful_;
    std::unique_ptr<dravon::converter::CharStream> stream_;
    // UTF-8 on a side: around stream_.
    dravon::converter::UnicodeSide unicode_;
    std::unique_ptr<dravon::converter::Utf8Stream> utf8_;
    // With more than one thread asked for; once made, it holds the tail.
    std::unique_ptr<dravon::converter::Parallel> parallel_;
    // DRAVON_BY_CHAR.
    std::unique_ptr<dravon::CharTbl> table_;
    std::unique_ptr<dravon::PairMap> pairMap_;
    std::unique_ptr<dravon::converter::ByChar> byChar_;
};

#endif
