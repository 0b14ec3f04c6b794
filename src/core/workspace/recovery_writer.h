#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "core/workspace/recovery.h"

namespace kestrova {

// Writes a run's recovery files on a thread of its own, so that no keystroke waits on
// the disk. Each request replaces the one still waiting: typing faster than the disk
// writes costs only the copies in between, and the files always end with the newest
// request. A request is on disk within one write after the one in progress, with a short
// rest between writes so that fast typing does not keep the disk busy.
class RecoveryWriter {
public:
    explicit RecoveryWriter(RecoveryFiles files, int restMs = kDefaultRestMs);
    ~RecoveryWriter();  // finishes the waiting request first
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    static constexpr int kDefaultRestMs = 200;

    // The sheets as they stand and the sheet shown (a third of a megabyte: it lives on
    // the heap, never on a stack).
    void write(std::unique_ptr<Recovered> snapshot);
    // Nothing is unsaved: the files go, and no earlier request brings them back.
    void remove();
    // Returns when every request made so far is done.
    void flush();
    // Requests done; a test or a benchmark follows the writer by it.
    std::uint64_t done() const;
    // Whether the last write reached the disk.
    bool lastWriteFailed() const;

    const RecoveryFiles& files() const { return files_; }

private:
    struct Request {
        std::unique_ptr<Recovered> sheets;  // none: remove the files
    };
    void run();

    const RecoveryFiles files_;
    const int restMs_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<Request> pending_;
    std::uint64_t requested_ = 0;
    std::uint64_t done_ = 0;
    bool failed_ = false;
    bool stop_ = false;
    std::thread thread_;  // last: starts when everything above is ready
};

}  // namespace kestrova
