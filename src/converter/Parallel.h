// The default mode's stream on several threads.  The input is cut after
// line feeds, where nothing is carried from one line to the next but the
// position, the counts and the notice of Traditional input: the stream of
// the handle converts the first piece, a stream of each thread the others
// from a line's start, and their findings, kept for them, are told in
// order with their lines and offsets carried across.  The output is the
// same whatever the threads and the pieces.
#ifndef DRAVON_CONVERTER_PARALLEL_H
#define DRAVON_CONVERTER_PARALLEL_H

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "converter/CharStream.h"
#include "converter/Conversion.h"
#include "converter/Findings.h"

namespace dravon::converter {

// A piece is cut at the first line feed from kPiece bytes on, at most
// 2 * kPiece bytes from its start; a line longer than that is converted
// by the handle's stream alone.
constexpr size_t kPiece = size_t{256} << 10;
// An input of less than two pieces a thread is cut into pieces of its
// size over twice the threads, down to this size.
constexpr size_t kSmallPiece = size_t{16} << 10;

// Whether a conversion's output has its input's length, which lets each
// piece write where its input lies.
bool KeepsLength(const Conversion &conversion);

class Parallel {
  public:
    // As CharStream's, for the streams of the threads; main is the
    // handle's stream, told is what the caller asked to be told.
    Parallel(const Conversion &conversion, const CodeMap &map, const PhraseIndex *phrases,
             const Doubtful &doubtful, CharStream &main, const Findings &told,
             dravon_counts &counts);
    ~Parallel();
    Parallel(const Parallel &) = delete;
    Parallel &operator=(const Parallel &) = delete;

    // Up to threads threads from the next call on (1: the calling thread
    // only), with pieces from piece bytes (kPiece but in tests).
    void SetThreads(unsigned threads, size_t piece);

    // The bytes held for the next call, besides what main holds: the
    // end of the input after its last cut, shorter than two pieces.
    size_t Held() const { return tail_.size(); }

    // As CharStream's Feed and Finish, on the calling thread and the
    // converter's own, but for memory: when it runs out for the findings a
    // piece keeps (or for the threads, or what is held), the call stops
    // before that piece, the findings before it told and its output
    // written, with nothing kept, and returns false.  read is what Feed
    // read of the n bytes, all of them unless it returns false; Finish
    // holds what it did not convert for the next Finish.
    bool Feed(const unsigned char *in, size_t n, unsigned char *out, size_t &read,
              size_t &written);
    bool Finish(unsigned char *out, size_t &written);
    void Start() { tail_.clear(); }

  private:
    struct Kept;
    struct Slot;
    struct Worker;
    struct Cut {
        const unsigned char *in;
        size_t n;
    };

    static void Keep(void *context, const dravon_finding *finding);
    size_t FeedMain(const unsigned char *in, size_t n, unsigned char *out);
    bool Segment(const unsigned char *in, size_t first, std::vector<Cut> &cuts,
                 unsigned char *out, size_t &read, size_t &written);
    void Discard();
    void StartThreads();
    void StopThreads();
    void Serve(Worker &worker);
    bool Claimable() const;
    void Convert(size_t index, Worker &worker);
    void Tell(const Slot &slot, uint64_t line, uint64_t offset) const;

    const Conversion &conversion_;
    const CodeMap &map_;
    const PhraseIndex *phrases_;
    const Doubtful &doubtful_;
    CharStream &main_;
    const Findings &told_;
    dravon_counts &counts_;
    unsigned threads_ = 1;
    size_t piece_ = kPiece;
    // What is held, and what Finish converts; room for 2 * piece_ each,
    // made before either is filled.
    std::vector<unsigned char> tail_;
    std::vector<unsigned char> rest_;

    // The pieces of the segment being converted after main's, and where
    // each writes; a piece is claimed in order, at most slots_.size()
    // pieces past the last one told.
    std::vector<Cut> cuts_;
    const unsigned char *inOrigin_ = nullptr;
    unsigned char *outOrigin_ = nullptr;  // where inOrigin_'s output goes
    uint32_t mask_ = 0;                   // the kinds told
    size_t next_ = 0;
    size_t delivered_ = 0;
    bool ranOut_ = false;  // no more pieces are claimed
    bool stop_ = false;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::vector<std::unique_ptr<Worker>> workers_;  // [0] is the caller's
    std::vector<std::thread> pool_;
    std::mutex mutex_;
    std::condition_variable work_;  // a piece to claim, or stop_
    std::condition_variable done_;  // a piece converted
};

}  // namespace dravon::converter

#endif
