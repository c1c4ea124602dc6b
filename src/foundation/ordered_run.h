#pragma once
// Work made side by side and used in order: the pages and bands of an output are
// drawn and compressed on worker threads while one writer takes them in file
// order. Only the calling thread talks to the job's feedback, so a status window
// stays on its own thread; a bounded window of finished pieces keeps memory to a
// few bands however long the output is.
#include "foundation/job_feedback.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace wm {

// Worker threads of the drawing pipeline; 0 or less means one per core.
void SetRenderThreads(int count);
// The number in use: what SetRenderThreads set, else WELMORA_RENDER_THREADS,
// else the cores of the machine.
int RenderThreads();

enum class TOrderedEnd { Done, Cancelled, Stopped };

// Makes pieces 0..count-1 with make (on up to threads workers; make must not
// touch the feedback or anything the others write) and hands each to take in
// order on the calling thread. At most window pieces (2 x threads when window is
// 0) are made ahead of take, counting those under way while take has one.
// Cancel is asked while waiting and before each piece: the workers then start
// nothing new and the run ends Cancelled once the pieces under way are done. A
// feedback with a CancelFlag stops the workers at the moment Cancel is pressed,
// not at the calling thread's next question.
// take answering false ends the run Stopped. An exception from make reaches the
// caller when its piece's turn comes; one from take passes straight through.
// Either way every worker has ended before this returns. window above 0 sets how
// many pieces may be made ahead of take (else twice the threads), for pieces
// large enough that fewer should wait.
template <class T>
TOrderedEnd RunOrdered(int count, int threads, const std::function<T(int)> &make,
                       const std::function<bool(int, T &&)> &take, IJobFeedback &feedback, int window = 0)
{
    if (threads <= 1 || count <= 1) {
        for (int i = 0; i < count; ++i) {
            if (feedback.Cancelled())
                return TOrderedEnd::Cancelled;
            if (!take(i, make(i)))
                return TOrderedEnd::Stopped;
        }
        return TOrderedEnd::Done;
    }

    struct TSlot {
        std::optional<T> value;
        std::exception_ptr error;
        bool ready = false;
    };
    if (window <= 0)
        window = 2 * threads;
    std::vector<TSlot> pieces(static_cast<std::size_t>(window));
    std::mutex lock;
    std::condition_variable made;
    std::condition_variable room;
    int next = 0;
    int taken = 0;
    bool stop = false;
    const std::atomic<bool> *cancelFlag = feedback.CancelFlag();
    const auto flagged = [cancelFlag] { return cancelFlag && cancelFlag->load(); };

    const auto work = [&] {
        for (;;) {
            int i;
            {
                std::unique_lock guard(lock);
                room.wait(guard, [&] { return stop || next >= count || next < taken + window; });
                if (stop || next >= count || flagged())
                    return;
                i = next++;
            }
            std::optional<T> value;
            std::exception_ptr error;
            try {
                value.emplace(make(i));
            } catch (...) {
                error = std::current_exception();
            }
            {
                std::lock_guard guard(lock);
                TSlot &slot = pieces[static_cast<std::size_t>(i % window)];
                slot.value = std::move(value);
                slot.error = error;
                slot.ready = true;
            }
            made.notify_all();
        }
    };

    const int workers = std::min(threads, count);
    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(workers));
    const auto finish = [&] {
        {
            std::lock_guard guard(lock);
            stop = true;
        }
        room.notify_all();
        for (std::thread &t : pool)
            t.join();
        pool.clear();
    };
    struct TJoin {
        const decltype(finish) &f;
        ~TJoin() { f(); }
    } joinAtEnd{finish};
    for (int w = 0; w < workers; ++w)
        pool.emplace_back(work);

    for (int i = 0; i < count; ++i) {
        TSlot &slot = pieces[static_cast<std::size_t>(i % window)];
        std::optional<T> value;
        std::exception_ptr error;
        {
            std::unique_lock guard(lock);
            while (!slot.ready) {
                // The feedback belongs to this thread: ask it between short waits.
                if (made.wait_for(guard, std::chrono::milliseconds(40), [&] { return slot.ready; }))
                    break;
                guard.unlock();
                const bool cancelled = feedback.Cancelled() || flagged();
                guard.lock();
                if (cancelled) {
                    stop = true;
                    guard.unlock();
                    room.notify_all();
                    return TOrderedEnd::Cancelled;
                }
            }
            value = std::move(slot.value);
            error = slot.error;
            slot.value.reset();
            slot.error = nullptr;
            slot.ready = false;
            ++taken;
        }
        room.notify_all();
        if (error)
            std::rethrow_exception(error);
        if (feedback.Cancelled() || flagged())
            return TOrderedEnd::Cancelled;
        if (!take(i, std::move(*value)))
            return TOrderedEnd::Stopped;
    }
    return TOrderedEnd::Done;
}

} // namespace wm
