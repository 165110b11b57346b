// Small files converted ahead of their turn, each by a thread with a
// converter of its own, so that many small files keep every thread busy;
// the main thread delivers them in the inputs' order (Run.h's Kept).
#ifndef DRAVON_CONV_BATCH_H
#define DRAVON_CONV_BATCH_H

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Options.h"
#include "Run.h"

namespace dravon::conv {

// A file of at most this size may go ahead: it is held whole, with its
// output, until its turn.
constexpr uint64_t kBatchBytes = uint64_t{1} << 20;

class Batch {
  public:
    // files are the run's inputs to convert ahead, in order, on threads
    // threads; at most two a thread are held ahead of the one delivered.
    Batch(const Options &options, std::vector<const char *> files, unsigned threads);
    // Stops the threads after the file each is converting.
    ~Batch();
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;

    // Waits for the k-th file, which is the next after those released.
    const Kept &Wait(size_t k);
    // Frees the k-th file, which has been delivered.
    void Release(size_t k);

  private:
    void Serve();

    const Options &options_;
    std::vector<const char *> files_;
    std::vector<Kept> kept_;
    std::vector<bool> done_;
    size_t window_;
    size_t next_ = 0;      // the next file to claim
    size_t released_ = 0;  // the files before it are delivered
    bool stop_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::thread> threads_;
};

}  // namespace dravon::conv

#endif
