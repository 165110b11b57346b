// A thread that does one job at a time for its caller, who hands it the
// next and goes on with work of its own: the reading, converting and
// writing of an input's successive blocks at once.
#ifndef DRAVON_CONV_STAGE_H
#define DRAVON_CONV_STAGE_H

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace dravon::conv {

class Stage {
  public:
    // On a thread of its own when threaded and one can be started;
    // otherwise Run does each job itself.
    explicit Stage(bool threaded);
    // Waits for the job under way.
    ~Stage();
    Stage(const Stage &) = delete;
    Stage &operator=(const Stage &) = delete;

    // Waits for the job before, then starts job, which says whether it
    // succeeded.  False, job not started, once a job has failed.
    bool Run(std::function<bool()> job);
    // Waits for the job under way: whether every job succeeded.
    bool Wait();

  private:
    void Serve();

    std::function<bool()> job_;
    bool busy_ = false;  // job_ is given and not done
    bool failed_ = false;
    bool stop_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;
};

}  // namespace dravon::conv

#endif
