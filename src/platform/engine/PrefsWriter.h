#pragma once
// The thread that writes changed preferences behind the game's back. The main thread hands
// changes over (a short append under a mutex, never a wait on the disk); the writer merges them
// and commits them in one transaction at most once per commit interval, or at once when asked;
// a checkpoint (scene change, close) follows its commit at once.
// A failed commit keeps every change and is retried at the next interval; nothing handed over
// is dropped while the writer lives.
//
// Where there are no threads (a browser's page), the same writer runs on the main thread between
// frames: betweenFrames() commits once the interval has passed, a checkpoint and commitNow()
// commit at once. A commit of a few keys is a fraction of a millisecond, so the frame keeps its
// budget.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/PrefsFile.h"

namespace engine {

class PrefsWriter {
  public:
    // `threaded`: a writer thread of its own; else the commits run in the main thread's calls.
    PrefsWriter(std::unique_ptr<PrefsFile> file, std::chrono::milliseconds commitInterval, bool threaded = true,
                PrefsWrittenHook written = {});
    ~PrefsWriter();  // close()
    PrefsWriter(const PrefsWriter&) = delete;
    PrefsWriter& operator=(const PrefsWriter&) = delete;

    // Main thread. The records' keys must outlive the writer.
    void handOver(std::span<const PrefRecord> changes);
    // Main thread, once a frame after the hand-over. Without a thread: commits what is waiting
    // once the interval since the last commit has passed (retrying a failed one likewise).
    void betweenFrames();
    // Main thread. Asks for a commit at once followed by a checkpoint of the file; never waits.
    void checkpointSoon();
    // Main thread. Blocks until everything handed over before the call has been tried; true when
    // it is all in the file.
    bool commitNow();
    // Main thread. Commits what is left, stops the thread; later calls do nothing.
    void close();

    // Lines for the log, produced on the writer thread and delivered by the main thread.
    bool hasMessages() const { return hasMessages_.load(std::memory_order_acquire); }
    void takeMessages(std::vector<std::string>& out);

  private:
    void run();
    // The writer's side of one pass: merges what was taken, commits, then checkpoints when asked
    // and the commit went through. The writer thread's, or the main thread's without one.
    bool write(bool checkpointToo);
    bool commitUnsaved();
    void checkpoint();
    void post(std::string message);

    std::unique_ptr<PrefsFile> file_;
    const std::chrono::milliseconds commitInterval_;
    const bool threaded_;
    const PrefsWrittenHook written_;

    std::mutex mutex_;
    std::condition_variable workWanted_;
    std::condition_variable workDone_;
    // Guarded by mutex_:
    std::vector<PrefRecord> inbox_;
    std::uint64_t commitsAsked_ = 0;
    std::uint64_t commitsTried_ = 0;
    bool lastCommitOk_ = true;
    bool checkpointWanted_ = false;
    bool stopping_ = false;
    std::vector<std::string> messages_;

    std::atomic<bool> hasMessages_{false};

    // The writer's (its thread, or the main thread without one):
    std::chrono::steady_clock::time_point nextCommitAt_;
    bool closed_ = false;
    std::vector<PrefRecord> taken_;
    std::map<std::string_view, PrefValue> unsaved_;  // newest value of each key not yet in the file
    std::vector<PrefRecord> batch_;
    bool failing_ = false;
    bool checkpointFailing_ = false;
    bool committedSinceCheckpoint_ = true;  // the file may hold a crashed run's -wal at first

    std::thread thread_;
};

}  // namespace engine
