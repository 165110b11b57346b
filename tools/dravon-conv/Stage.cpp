/*
 * Passes jobs one at a time through a single slot, job_: Run fills it and sets busy_, Serve
 * empties it, runs the job unlocked and clears busy_. Both sides sleep on changed_ under mutex_.
 * Without a thread, Run calls the job itself. failed_ is never reset, so one failure ends the
 * series.
 */
#include "Stage.h"

#include <exception>
#include <utility>

namespace dravon::conv {

Stage::Stage(bool threaded)
{
    if (!threaded)
        return;
    try {
        thread_ = std::thread(&Stage::Serve, this);
    } catch (const std::exception &) {
        // No thread: the caller does the jobs in turn.
    }
}

Stage::~Stage()
{
    if (!thread_.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

bool Stage::Run(std::function<bool()> job)
{
    if (!thread_.joinable()) {
        // The || skips job once an earlier one has failed.
        failed_ = failed_ || !job();
        return !failed_;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return !busy_; });
    if (failed_)
        return false;
    job_ = std::move(job);
    busy_ = true;
    changed_.notify_all();
    return true;
}

bool Stage::Wait()
{
    if (!thread_.joinable())
        return !failed_;
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return !busy_; });
    return !failed_;
}

void Stage::Serve()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return busy_ || stop_; });
        // Testing busy_, not stop_, lets a job handed over just before destruction still run.
        if (!busy_)
            return;
        const std::function<bool()> job = std::move(job_);
        lock.unlock();
        const bool ok = job();
        lock.lock();
        failed_ = failed_ || !ok;
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace dravon::conv
