#include "core/workspace/recovery_writer.h"

#include <chrono>

namespace kestrova {

RecoveryWriter::RecoveryWriter(RecoveryFiles files, int restMs)
    : files_(std::move(files)), restMs_(restMs), thread_([this] { run(); }) {}

RecoveryWriter::~RecoveryWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void RecoveryWriter::write(std::unique_ptr<Recovered> snapshot) {
    {
        std::lock_guard lock(mutex_);
        pending_ = Request{std::move(snapshot)};
        ++requested_;
    }
    wake_.notify_all();
}

void RecoveryWriter::remove() {
    {
        std::lock_guard lock(mutex_);
        pending_ = Request{nullptr};
        ++requested_;
    }
    wake_.notify_all();
}

void RecoveryWriter::flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return done_ == requested_; });
}

std::uint64_t RecoveryWriter::done() const {
    std::lock_guard lock(mutex_);
    return done_;
}

bool RecoveryWriter::lastWriteFailed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

void RecoveryWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return pending_.has_value() || stop_; });
        if (!pending_) return;  // stopping with nothing left to write
        Request request = std::move(*pending_);
        pending_.reset();
        const std::uint64_t upTo = requested_;
        lock.unlock();
        bool failed = false;
        if (request.sheets) {
            failed = !writeRecovery(files_, request.sheets->sheets, request.sheets->activeSheet);
        } else {
            removeRecovery(files_, false);
        }
        lock.lock();
        failed_ = failed;
        done_ = upTo;
        idle_.notify_all();
        // Requests that came during the write are taken after a short rest; a stop ends
        // the rest at once, so the last of them is written before the program goes.
        if (restMs_ > 0 && !stop_)
            wake_.wait_for(lock, std::chrono::milliseconds(restMs_), [&] { return stop_; });
    }
}

}  // namespace kestrova
