#include "converter/Parallel.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>

namespace dravon::converter {

bool KeepsLength(const Conversion &conversion)
{
    const auto keeps = [](Encoding e) {
        return e == Encoding::Gb2312 || e == Encoding::Gbk || e == Encoding::Big5;
    };
    return !conversion.byChar && keeps(conversion.from) && keeps(conversion.to);
}

// A finding of a piece, kept until the pieces before it are told: its
// line and offset from the piece's start, its bytes copied.
struct Parallel::Kept {
    uint32_t line;
    uint32_t column;
    uint32_t offset;
    uint8_t kind;
    uint8_t inputSize;
    uint8_t outputSize;
    unsigned char input[4];
    unsigned char output[4];
    const char *note;  // the doubtful file's, which lives with the handle
};

struct Parallel::Slot {
    std::vector<Kept> kept;
    dravon_counts counts;
    uint64_t lines;  // the line feeds of the piece
    bool done;
    bool failed;  // memory ran out for its findings
};

struct Parallel::Worker {
    Worker(const Parallel &p)
        : stream(p.conversion_, p.map_, p.phrases_, p.doubtful_, findings, counts)
    {
    }
    dravon_counts counts{};
    Findings findings;
    CharStream stream;
};

Parallel::Parallel(const Conversion &conversion, const CodeMap &map,
                   const PhraseIndex *phrases, const Doubtful &doubtful, CharStream &main,
                   const Findings &told, dravon_counts &counts)
    : conversion_(conversion), map_(map), phrases_(phrases), doubtful_(doubtful),
      main_(main), told_(told), counts_(counts)
{
}

Parallel::~Parallel()
{
    StopThreads();
}

void Parallel::SetThreads(unsigned threads, size_t piece)
{
    threads = std::max(threads, 1u);
    piece_ = std::max<size_t>(piece, 1);
    if (threads == threads_)
        return;
    StopThreads();
    workers_.clear();
    slots_.clear();
    threads_ = threads;
}

void Parallel::StartThreads()
{
    if (workers_.empty()) {
        // Two pieces a thread in flight keep every thread busy while the
        // oldest is told.  Made whole or not at all.
        std::vector<std::unique_ptr<Slot>> slots;
        std::vector<std::unique_ptr<Worker>> workers;
        for (unsigned k = 0; k < 2 * threads_; ++k)
            slots.push_back(std::make_unique<Slot>());
        for (unsigned k = 0; k < threads_; ++k)
            workers.push_back(std::make_unique<Worker>(*this));
        slots_.swap(slots);
        workers_.swap(workers);
    }
    try {
        while (pool_.size() + 1 < workers_.size())
            pool_.emplace_back(&Parallel::Serve, this,
                               std::ref(*workers_[pool_.size() + 1]));
    } catch (const std::exception &) {
        // The threads there are do the work (std::system_error, or
        // std::bad_alloc for a thread's state).
    }
}

void Parallel::StopThreads()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    work_.notify_all();
    for (std::thread &thread : pool_)
        thread.join();
    pool_.clear();
    stop_ = false;
}

bool Parallel::Claimable() const
{
    return !ranOut_ && next_ < cuts_.size() && next_ < delivered_ + slots_.size();
}

void Parallel::Serve(Worker &worker)
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return stop_ || Claimable(); });
        if (stop_)
            return;
        const size_t index = next_++;
        lock.unlock();
        Convert(index, worker);
        lock.lock();
        slots_[index % slots_.size()]->done = true;
        done_.notify_one();
    }
}

void Parallel::Keep(void *context, const dravon_finding *f)
{
    Kept k{};
    k.line = static_cast<uint32_t>(f->line);
    k.column = static_cast<uint32_t>(f->column);
    k.offset = static_cast<uint32_t>(f->offset);
    k.kind = static_cast<uint8_t>(f->kind);
    k.inputSize = static_cast<uint8_t>(f->input_size);
    k.outputSize = static_cast<uint8_t>(f->output_size);
    std::memcpy(k.input, f->input, std::min<size_t>(f->input_size, sizeof k.input));
    std::memcpy(k.output, f->output, std::min<size_t>(f->output_size, sizeof k.output));
    k.note = f->note;
    Slot &slot = *static_cast<Slot *>(context);
    if (slot.failed)
        return;
    try {
        slot.kept.push_back(k);
    } catch (const std::bad_alloc &) {
        // Not thrown through the stream: the piece converts to its end
        // and goes unused.
        slot.failed = true;
    }
}

// Converts piece index with worker's stream, from a line's start: lines,
// columns and offsets from the piece's start.
void Parallel::Convert(size_t index, Worker &worker)
{
    const Cut &cut = cuts_[index];
    Slot &slot = *slots_[index % slots_.size()];
    slot.kept.clear();
    slot.failed = false;
    worker.counts = dravon_counts{};
    worker.findings.Ask(mask_, mask_ != 0 ? Keep : nullptr, &slot);
    worker.stream.StartLike(main_);
    worker.stream.Feed(cut.in, cut.n, outOrigin_ + (cut.in - inOrigin_));
    slot.counts = worker.counts;
    slot.lines = worker.stream.At().line - 1;
}

// Tells the findings of a piece that starts at line and offset of the
// stream, and counts them.
void Parallel::Tell(const Slot &slot, uint64_t line, uint64_t offset) const
{
    for (const Kept &k : slot.kept)
        told_.Deliver(k.kind, Position{line + k.line - 1, k.column}, offset + k.offset,
                      k.input, k.inputSize, k.output, k.outputSize, k.note);
    counts_.characters += slot.counts.characters;
    for (int kind = 0; kind < DRAVON_FINDING_KINDS; ++kind)
        counts_.findings[kind] += slot.counts.findings[kind];
}

// Feeds main what is held and then the n bytes at in.
size_t Parallel::FeedMain(const unsigned char *in, size_t n, unsigned char *out)
{
    size_t written = 0;
    if (!tail_.empty()) {
        // Counted when it was given.
        counts_.bytes -= tail_.size();
        written = main_.Feed(tail_.data(), tail_.size(), out);
        tail_.clear();
    }
    return n > 0 ? written + main_.Feed(in, n, out + written) : written;
}

// Converts what is held and the first bytes at in with main, and the
// pieces cuts on the threads, at once; tells their findings in order.
// read and written are what it read of the input and wrote; false when
// memory ran out for a piece's findings, which it stops before.
bool Parallel::Segment(const unsigned char *in, size_t first, std::vector<Cut> &cuts,
                       unsigned char *out, size_t &read, size_t &written)
{
    StartThreads();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cuts_.swap(cuts);
        inOrigin_ = in;
        outOrigin_ = out + main_.Held() + tail_.size();
        mask_ = 0;
        for (int32_t kind = 0; kind < DRAVON_FINDING_KINDS; ++kind)
            if (told_.Asked(kind))
                mask_ |= uint32_t{1} << kind;
        next_ = delivered_ = 0;
    }
    work_.notify_all();
    written = FeedMain(in, first, out);
    read = first;
    uint64_t line = main_.At().line;
    uint64_t offset = counts_.bytes;
    Worker &own = *workers_[0];
    std::unique_lock<std::mutex> lock(mutex_);
    while (delivered_ < cuts_.size() && !ranOut_) {
        Slot &slot = *slots_[delivered_ % slots_.size()];
        if (slot.done && slot.failed) {
            ranOut_ = true;
        } else if (slot.done) {
            const size_t n = cuts_[delivered_].n;
            lock.unlock();
            Tell(slot, line, offset);
            line += slot.lines;
            offset += n;
            counts_.bytes += n;
            read += n;
            written += n;
            lock.lock();
            slot.done = false;
            ++delivered_;
            work_.notify_all();
        } else if (Claimable()) {
            const size_t index = next_++;
            lock.unlock();
            Convert(index, own);
            lock.lock();
            slots_[index % slots_.size()]->done = true;
        } else {
            done_.wait(lock);
        }
    }
    const bool whole = !ranOut_;
    if (ranOut_) {
        // The pieces claimed after it end, unused.
        done_.wait(lock, [&] {
            for (size_t k = delivered_; k < next_; ++k)
                if (!slots_[k % slots_.size()]->done)
                    return false;
            return true;
        });
        cuts_.clear();
        ranOut_ = false;
    }
    lock.unlock();
    if (!whole)
        Discard();
    main_.SkipLines(line - main_.At().line);
    return whole;
}

// Frees what the slots keep, for what converts next.
void Parallel::Discard()
{
    for (const std::unique_ptr<Slot> &slot : slots_) {
        std::vector<Kept>().swap(slot->kept);
        slot->done = slot->failed = false;
    }
}

bool Parallel::Feed(const unsigned char *in, size_t n, unsigned char *out, size_t &read,
                    size_t &written)
{
    const unsigned char *const inStart = in;
    unsigned char *const outStart = out;
    // A small input in small pieces, so that every thread has some.
    const size_t piece = std::min(piece_, std::max(kSmallPiece, n / (2 * threads_)));
    std::vector<Cut> cuts;
    bool whole = true;
    try {
        while (n > 0 && whole) {
            if (threads_ <= 1 || main_.Noticing()) {
                // The notice reads the stream's first bytes in order.
                const size_t k = threads_ <= 1 ? n : std::min(n, kNoticeBytes);
                out += FeedMain(in, k, out);
                in += k;
                n -= k;
                continue;
            }
            if (tail_.capacity() < 2 * piece_) {
                tail_.reserve(2 * piece_);
                rest_.reserve(2 * piece_);
            }
            // The first piece: what is held and this input to a line feed.
            const size_t held = tail_.size();
            const size_t from = held < piece ? piece - 1 - held : 0;
            const void *lf = from < n ? std::memchr(in + from, '\n', n - from) : nullptr;
            if (lf == nullptr) {
                if (held + n < 2 * piece) {
                    tail_.insert(tail_.end(), in, in + n);
                    counts_.bytes += n;
                } else {
                    out += FeedMain(in, n, out);  // a long line
                }
                in += n;
                n = 0;
                break;
            }
            const size_t first =
                static_cast<size_t>(static_cast<const unsigned char *>(lf) - in) + 1;
            size_t s = first;
            cuts.clear();
            while (first <= from + piece && n - s >= piece) {
                const size_t end = std::min(n, s + 2 * piece);
                const void *cut =
                    std::memchr(in + s + piece - 1, '\n', end - (s + piece - 1));
                if (cut == nullptr)
                    break;
                const size_t e =
                    static_cast<size_t>(static_cast<const unsigned char *>(cut) - in) + 1;
                cuts.push_back(Cut{in + s, e - s});
                s = e;
            }
            // A long first line, or nothing after it to cut, goes on the
            // calling thread alone.
            size_t r = first, w = 0;
            if (cuts.empty())
                w = FeedMain(in, first, out);
            else
                whole = Segment(in, first, cuts, out, r, w);
            in += r;
            n -= r;
            out += w;
        }
    } catch (const std::bad_alloc &) {
        // Before anything of this turn is read.
        whole = false;
    }
    read = static_cast<size_t>(in - inStart);
    written = static_cast<size_t>(out - outStart);
    return whole;
}

bool Parallel::Finish(unsigned char *out, size_t &written)
{
    // What is held is all there is: cut into pieces of its own size.
    rest_.swap(tail_);
    counts_.bytes -= rest_.size();
    size_t read = 0;
    written = 0;
    if (!rest_.empty() && !Feed(rest_.data(), rest_.size(), out, read, written)) {
        // Held again, for the next Finish.
        rest_.erase(rest_.begin(), rest_.begin() + static_cast<ptrdiff_t>(read));
        counts_.bytes += rest_.size();
        tail_.swap(rest_);
        return false;
    }
    rest_.clear();
    written += FeedMain(nullptr, 0, out + written);
    written += main_.Finish(out + written);
    return true;
}

}  // namespace dravon::converter
