/*
 * Threads claim files by number and convert them outside the lock, while one consumer calls Wait
 * and then Release for files 0, 1, 2 and so on. mutex_ guards the counters and flags, and changed_
 * wakes both sides. Claims stay within a window past the released files, which bounds the results
 * held in memory.
 */
#include "Batch.h"

#include <system_error>

namespace dravon::conv {

Batch::Batch(const Options &options, std::vector<const char *> files, unsigned threads)
    : options_(options), files_(std::move(files)), kept_(files_.size()),
      done_(files_.size(), false), window_(2 * size_t{threads})
{
    try {
        for (unsigned k = 0; k < threads; ++k)
            threads_.emplace_back(&Batch::Serve, this);
    } catch (const std::system_error &) {
        // The threads there are do the work; with none, Wait converts.
    }
}

Batch::~Batch()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    for (std::thread &thread : threads_)
        thread.join();
}

void Batch::Serve()
{
    StartBatchThread(options_);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // With 4 threads the window is 8: once Release(2) sets released_ to 3, files up to number
        // 10 may be claimed.
        changed_.wait(lock, [&] {
            return stop_ || (next_ < files_.size() && next_ < released_ + window_);
        });
        if (stop_)
            break;
        const size_t k = next_++;
        lock.unlock();
        ConvertKept(files_[k], kept_[k]);
        lock.lock();
        // vector<bool> packs its flags into shared words, so this write needs the lock, unlike
        // ConvertKept's to its own element.
        done_[k] = true;
        changed_.notify_all();
    }
    lock.unlock();
    EndBatchThread();
}

const Kept &Batch::Wait(size_t k)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (threads_.empty() && next_ == k) {
        // No thread could be started: the main thread converts it.
        ++next_;
        lock.unlock();
        ConvertKept(files_[k], kept_[k]);
        return kept_[k];
    }
    changed_.wait(lock, [&] { return bool(done_[k]); });
    return kept_[k];
}

void Batch::Release(size_t k)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        kept_[k] = Kept{};
        released_ = k + 1;
    }
    changed_.notify_all();
}

}  // namespace dravon::conv
