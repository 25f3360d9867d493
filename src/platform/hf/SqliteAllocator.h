#pragma once

#include <cstddef>

struct sqlite3_mem_methods;

// The memory SQLite works with, in front of the C library's allocator. A
// statement's run allocates and frees the same small blocks again and again
// (a register for each text column it reads, its cursors); each thread keeps
// the small blocks it frees in lists by size class and hands them out again,
// so that those steps skip malloc and free.
//
// Contract (the one SQLite asks of an allocator): every block is a block of
// malloc with an 8-byte header before it holding its size, so a block is
// 8-byte aligned and may be freed on any thread. Requests up to
// kSqliteLargestClass bytes are rounded up to a multiple of 16 (16 at least)
// and kept when freed, up to kSqliteKeptPerClass bytes a class and thread;
// larger ones are rounded up to a multiple of 8 and go straight back to
// free(). xSize gives the rounded size, which xRoundup tells beforehand;
// xRealloc keeps a block whose size does not change. A thread's lists go
// back to free() when the thread ends. Thread-safe without SQLite's memory
// mutex (memory statistics off).

namespace platform::hf {

inline constexpr int kSqliteLargestClass = 2048;
inline constexpr std::size_t kSqliteKeptPerClass = 8192;

const sqlite3_mem_methods& sqliteAllocator();

// Gives SQLite that allocator, with its memory statistics off; to be called
// before SQLite's first use in the process. False when SQLite has already
// started: it then keeps its own allocator and statistics.
bool installSqliteAllocator();

// The bytes of freed blocks the calling thread keeps.
std::size_t sqliteAllocatorKeptBytes();

} // namespace platform::hf
