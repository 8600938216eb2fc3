#include "ThreadContract.h"

#ifndef NDEBUG

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace thread_contract {

namespace {

// The thread that owns the run in progress; no thread between runs. Only
// the owner changes the depth, so the depth needs no atomic of its own.
std::atomic<std::thread::id> run_thread{};
int run_depth = 0;

// An assertion, not a diagnostic: it goes straight to standard error, as a
// failed assert does, because the process ends right after it.
[[noreturn]] void broken(const char* call, const char* when)
{
    std::fprintf(stderr, "Thread contract broken: %s called %s.\n", call, when);
    std::abort();
}

} // namespace

void check_simulation_thread(const char* call)
{
    const std::thread::id owner = run_thread.load(std::memory_order_acquire);
    if (owner != std::thread::id() && owner != std::this_thread::get_id())
        broken(call, "on another thread while a run is in progress");
}

void check_between_runs(const char* call)
{
    if (run_thread.load(std::memory_order_acquire) != std::thread::id())
        broken(call, "while a run is in progress");
}

Run::Run(const char* call)
{
    const std::thread::id self = std::this_thread::get_id();
    std::thread::id owner = std::thread::id();
    if (!run_thread.compare_exchange_strong(owner, self, std::memory_order_acquire) && owner != self)
        broken(call, "on another thread while a run is in progress");
    ++run_depth;
}

Run::~Run()
{
    if (--run_depth == 0)
        run_thread.store(std::thread::id(), std::memory_order_release);
}

} // namespace thread_contract

#endif
