#include "platform/engine/PrefsWriter.h"

#include <pthread.h>

#include <utility>

namespace engine {

PrefsWriter::PrefsWriter(std::unique_ptr<PrefsFile> file, std::chrono::milliseconds commitInterval, bool threaded,
                         PrefsWrittenHook written)
    : file_(std::move(file)),
      commitInterval_(commitInterval),
      threaded_(threaded),
      written_(std::move(written)),
      nextCommitAt_(std::chrono::steady_clock::now()) {
    if (!threaded_) return;
    thread_ = std::thread([this] { run(); });
    pthread_setname_np(thread_.native_handle(), "prefs-writer");
}

PrefsWriter::~PrefsWriter() {
    close();
}

void PrefsWriter::handOver(std::span<const PrefRecord> changes) {
    if (changes.empty()) return;
    bool wake;
    {
        std::lock_guard lock(mutex_);
        // Only the first hand-off after the writer emptied the inbox needs to wake it.
        wake = inbox_.empty();
        // Keys are stored as views, so only the record is copied here, not the text.
        inbox_.insert(inbox_.end(), changes.begin(), changes.end());
    }
    if (wake) workWanted_.notify_one();
}

void PrefsWriter::betweenFrames() {
    if (threaded_ || closed_) return;
    // Changes made in a burst of frames wait out the interval and go into one transaction.
    if ((inbox_.empty() && unsaved_.empty()) || std::chrono::steady_clock::now() < nextCommitAt_) return;
    write(false);
}

void PrefsWriter::checkpointSoon() {
    if (!threaded_) {
        if (!closed_) write(true);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        checkpointWanted_ = true;
    }
    workWanted_.notify_one();
}

bool PrefsWriter::commitNow() {
    if (!threaded_) return closed_ ? unsaved_.empty() && inbox_.empty() : write(false);
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) return unsaved_.empty() && inbox_.empty();
    const std::uint64_t ticket = ++commitsAsked_;
    workWanted_.notify_one();
    workDone_.wait(lock, [&] { return commitsTried_ >= ticket; });
    return lastCommitOk_;
}

void PrefsWriter::close() {
    if (closed_) return;
    if (threaded_) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        workWanted_.notify_one();
        thread_.join();
    } else {
        write(true);
    }
    closed_ = true;
    if (!unsaved_.empty())
        post("prefs: " + std::to_string(unsaved_.size()) + " changed keys could not be saved to " +
             file_->path().string() + " and are lost");
}

void PrefsWriter::takeMessages(std::vector<std::string>& out) {
    std::lock_guard lock(mutex_);
    for (auto& message : messages_) out.push_back(std::move(message));
    messages_.clear();
    // Cleared under the mutex that post() holds while setting it, so a message added meanwhile
    // cannot lose its flag.
    hasMessages_.store(false, std::memory_order_release);
}

// Takes mutex_ itself, so a caller must not already hold it.
void PrefsWriter::post(std::string message) {
    std::lock_guard lock(mutex_);
    messages_.push_back(std::move(message));
    hasMessages_.store(true, std::memory_order_release);
}

void PrefsWriter::run() {
    std::unique_lock lock(mutex_);
    const auto urgent = [this] { return stopping_ || checkpointWanted_ || commitsAsked_ > commitsTried_; };
    for (;;) {
        workWanted_.wait(lock, [&] { return urgent() || !inbox_.empty() || !unsaved_.empty(); });
        // Changes made in a burst of frames wait out the interval and go into one transaction.
        if (!urgent()) workWanted_.wait_until(lock, nextCommitAt_, urgent);
        taken_.swap(inbox_);
        const std::uint64_t asked = commitsAsked_;
        const bool stop = stopping_;
        const bool checkpointNow = std::exchange(checkpointWanted_, false) || stop;
        lock.unlock();

        const bool ok = write(checkpointNow);

        lock.lock();
        commitsTried_ = asked;
        lastCommitOk_ = ok;
        workDone_.notify_all();
        if (stop) return;
    }
}

bool PrefsWriter::write(bool checkpointToo) {
    // Without a thread the inbox is the main thread's alone: no lock is needed to take it.
    if (!threaded_) taken_.swap(inbox_);
    for (const PrefRecord& record : taken_) unsaved_.insert_or_assign(record.key, record.value);
    taken_.clear();
    const bool hadChanges = !unsaved_.empty();
    const bool ok = commitUnsaved();
    const bool checkpointed = ok && checkpointToo && committedSinceCheckpoint_;
    if (ok && checkpointToo) checkpoint();
    nextCommitAt_ = std::chrono::steady_clock::now() + commitInterval_;
    if (written_ && ok && (hadChanges || checkpointed)) written_();
    return ok;
}

void PrefsWriter::checkpoint() {
    // Scene changes without a save in between leave the file and its copy as they are.
    if (!committedSinceCheckpoint_) return;
    std::string error;
    if (file_->checkpoint(error)) {
        checkpointFailing_ = false;
        committedSinceCheckpoint_ = false;
        return;
    }
    // The commit itself went through: only the copy beside it or the log's folding is behind.
    if (!checkpointFailing_)
        post("prefs: saved to " + file_->path().string() + ", but " + error + "; trying again at the next scene change");
    checkpointFailing_ = true;
}

bool PrefsWriter::commitUnsaved() {
    if (unsaved_.empty()) return true;
    batch_.clear();
    // Rebuilt from the map on every attempt, so a retry carries newer values too.
    for (const auto& [key, value] : unsaved_) batch_.push_back({key, value});
    std::string error;
    if (file_->commit(batch_, error)) {
        unsaved_.clear();
        committedSinceCheckpoint_ = true;
        if (failing_) post("prefs: saved to " + file_->path().string() + " again");
        failing_ = false;
        return true;
    }
    // One line per run of failures: a full disk would otherwise fill the log four times a second.
    if (!failing_)
        post("prefs: could not save " + std::to_string(unsaved_.size()) + " changed keys to " +
             file_->path().string() + ": " + error + "; keeping them in memory and retrying");
    failing_ = true;
    return false;
}

}  // namespace engine
