/*
 * Draws a one-line progress display on standard error and keeps it from mixing with messages.
 * StartProgress resets the shared state and starts the clock, so it comes before AdvanceProgress,
 * which adds up the bytes and redraws the line when it is due. HideProgress and WriteBelowProgress
 * blank the line first; all drawing and blanking happens under gWriting.
 */
#include "Progress.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>

#include "Diagnostics.h"
#include "System.h"

namespace dravon::conv {

namespace {

using Clock = std::chrono::steady_clock;

// Redrawn at most this often.
constexpr double kInterval = 0.25;

struct {
    bool wanted;  // might be shown
    bool forced;  // --progress
    uint64_t total;
    uint64_t done;
    Clock::time_point start;
    double drawn;       // seconds from start of the last drawing
    size_t shownWidth;  // of the line on the screen; 0 when none is
} gProgress;
// Held while the line or a message is written, from any thread.
std::mutex gWriting;

double Seconds(Clock::time_point now)
{
    return std::chrono::duration<double>(now - gProgress.start).count();
}

std::string Duration(double seconds)
{
    // Rounds to the nearest second before splitting, so 59.6 gives 1:00 and 3725 gives 1:02:05.
    const auto s = static_cast<unsigned long>(seconds + 0.5);
    if (s >= 3600)
        return Format("%lu:%02lu:%02lu", s / 3600, s / 60 % 60, s % 60);
    return Format("%lu:%02lu", s / 60, s % 60);
}

std::string Line(double elapsed)
{
    constexpr double kMiB = 1 << 20;
    const double rate = elapsed > 0 ? static_cast<double>(gProgress.done) / elapsed : 0;
    std::string line =
        Format("%s: %.0f MiB", kProgram, static_cast<double>(gProgress.done) / kMiB);
    // The share needs a known total that done has not passed; this also keeps the division from
    // zero and the subtraction below from wrapping.
    if (gProgress.total != 0 && gProgress.done <= gProgress.total) {
        line +=
            Format(" of %.0f MiB (%.0f%%)", static_cast<double>(gProgress.total) / kMiB,
                   100.0 * static_cast<double>(gProgress.done) /
                       static_cast<double>(gProgress.total));
    }
    line += Format(", %.0f MiB/s", rate / kMiB);
    if (gProgress.total != 0 && gProgress.done <= gProgress.total && rate > 0)
        line += ", " +
                Duration(static_cast<double>(gProgress.total - gProgress.done) / rate) +
                " left";
    return line;
}

}  // namespace

void StartProgress(Progress mode, uint64_t total)
{
    gProgress = {};
    gProgress.forced = mode == Progress::On;
    gProgress.wanted =
        gProgress.forced || (mode == Progress::Auto && IsTerminal(kStderr));
    gProgress.total = total;
    gProgress.start = Clock::now();
}

void AdvanceProgress(size_t n)
{
    gProgress.done += n;
    if (!gProgress.wanted)
        return;
    std::lock_guard<std::mutex> lock(gWriting);
    const double elapsed = Seconds(Clock::now());
    // With an unknown total of 0, the bytes read so far decide whether the input is large.
    if (!gProgress.forced && (elapsed < kProgressDelay ||
                              std::max(gProgress.total, gProgress.done) < kLargeInput))
        return;
    // A hidden line has width 0 and is redrawn without waiting for the interval.
    if (gProgress.shownWidth != 0 && elapsed - gProgress.drawn < kInterval)
        return;
    gProgress.drawn = elapsed;
    std::string line = Line(elapsed);
    const size_t width = line.size();
    // Spaces cover the tail of a longer line: 40 characters over 44 get 4 spaces, and 40 is
    // recorded as the new width.
    if (width < gProgress.shownWidth)
        line.append(gProgress.shownWidth - width, ' ');
    WriteError("\r" + line);
    gProgress.shownWidth = width;
}

namespace {

// The caller holds gWriting; locking it here again would be undefined, as std::mutex is not
// recursive.
void Hide()
{
    if (gProgress.shownWidth == 0)
        return;
    WriteError("\r" + std::string(gProgress.shownWidth, ' ') + "\r");
    gProgress.shownWidth = 0;
}

}  // namespace

void HideProgress()
{
    std::lock_guard<std::mutex> lock(gWriting);
    Hide();
}

void WriteBelowProgress(const std::string &text)
{
    std::lock_guard<std::mutex> lock(gWriting);
    Hide();
    WriteError(text);
}

}  // namespace dravon::conv
