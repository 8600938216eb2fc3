#include "EntrySerial.h"

#include <atomic>

EntrySerial next_entry_serial()
{
    // Sequences are read on more than one thread (the console, tests).
    static std::atomic<EntrySerial> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
