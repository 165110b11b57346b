#include "converter/Parallel.h"

#include <algorithm>
#include <cstring>
#include <system_error>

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
        // oldest is told.
        for (unsigned k = 0; k < 2 * threads_; ++k)
            slots_.push_back(std::make_unique<Slot>());
        for (unsigned k = 0; k < threads_; ++k)
            workers_.push_back(std::make_unique<Worker>(*this));
    }
    try {
        while (pool_.size() + 1 < workers_.size())
            pool_.emplace_back(&Parallel::Serve, this,
                               std::ref(*workers_[pool_.size() + 1]));
    } catch (const std::system_error &) {
        // The threads there are do the work.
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
    return next_ < cuts_.size() && next_ < delivered_ + slots_.size();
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
    static_cast<Slot *>(context)->kept.push_back(k);
}

// Converts piece index with worker's stream, from a line's start: lines,
// columns and offsets from the piece's start.
void Parallel::Convert(size_t index, Worker &worker)
{
    const Cut &cut = cuts_[index];
    Slot &slot = *slots_[index % slots_.size()];
    slot.kept.clear();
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
size_t Parallel::Segment(const unsigned char *in, size_t first, std::vector<Cut> &cuts,
                         unsigned char *out)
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
    size_t written = FeedMain(in, first, out);
    uint64_t line = main_.At().line;
    uint64_t offset = counts_.bytes;
    Worker &own = *workers_[0];
    std::unique_lock<std::mutex> lock(mutex_);
    while (delivered_ < cuts_.size()) {
        Slot &slot = *slots_[delivered_ % slots_.size()];
        if (slot.done) {
            const size_t n = cuts_[delivered_].n;
            lock.unlock();
            Tell(slot, line, offset);
            line += slot.lines;
            offset += n;
            counts_.bytes += n;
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
    lock.unlock();
    main_.SkipLines(line - main_.At().line);
    return written;
}

size_t Parallel::Feed(const unsigned char *in, size_t n, unsigned char *out)
{
    unsigned char *const start = out;
    // A small input in small pieces, so that every thread has some.
    const size_t piece = std::min(piece_, std::max(kSmallPiece, n / (2 * threads_)));
    std::vector<Cut> cuts;
    while (n > 0) {
        if (threads_ <= 1 || main_.Noticing()) {
            // The notice reads the stream's first bytes in order.
            const size_t k = threads_ <= 1 ? n : std::min(n, kNoticeBytes);
            out += FeedMain(in, k, out);
            in += k;
            n -= k;
            continue;
        }
        // The first piece: what is held and this input to a line feed.
        const size_t held = tail_.size();
        const size_t from = held < piece ? piece - 1 - held : 0;
        const void *lf = from < n ? std::memchr(in + from, '\n', n - from) : nullptr;
        if (lf == nullptr) {
            if (held + n < 2 * piece) {
                tail_.insert(tail_.end(), in, in + n);
                counts_.bytes += n;
                break;
            }
            out += FeedMain(in, n, out);  // a long line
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
        const size_t consumed = cuts.empty() ? first : s;
        out += cuts.empty() ? FeedMain(in, first, out) : Segment(in, first, cuts, out);
        in += consumed;
        n -= consumed;
    }
    return static_cast<size_t>(out - start);
}

size_t Parallel::Finish(unsigned char *out)
{
    // What is held is all there is: cut into pieces of its own size.
    std::vector<unsigned char> rest;
    rest.swap(tail_);
    counts_.bytes -= rest.size();
    size_t written = rest.empty() ? 0 : Feed(rest.data(), rest.size(), out);
    written += FeedMain(nullptr, 0, out + written);
    return written + main_.Finish(out + written);
}

}  // namespace dravon::converter
