#include "platform/hf/SqliteAllocator.h"

#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define IFC_SQLITE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define IFC_SQLITE_ASAN 1
#endif
#endif
#ifdef IFC_SQLITE_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace platform::hf {

namespace {

constexpr int kHeader = 8; // the block's size, before the block
constexpr int kClasses = kSqliteLargestClass / 16;

static_assert(kSqliteLargestClass % 16 == 0);
static_assert(kSqliteKeptPerClass >= 2 * kSqliteLargestClass);

// The calling thread's freed blocks: for class c (blocks of 16 * c bytes),
// a list linked through each block's first bytes, and its length.
struct Kept {
    void* head[kClasses + 1];
    uint16_t count[kClasses + 1];
    enum : uint8_t { Unused,
                     Keeping,
                     Ended } state;
};
constinit thread_local Kept kept{};

void handBackBlock(void* block)
{
    std::free(static_cast<char*>(block) - kHeader);
}

// Hands the thread's blocks back when the thread ends; made the first time
// the thread keeps a block.
struct ThreadEnd {
    bool armed = false;
    ~ThreadEnd()
    {
        for (int c = 1; c <= kClasses; ++c) {
            while (void* block = kept.head[c]) {
#ifdef IFC_SQLITE_ASAN
                ASAN_UNPOISON_MEMORY_REGION(block, static_cast<std::size_t>(16 * c));
#endif
                kept.head[c] = *static_cast<void**>(block);
                handBackBlock(block);
            }
            kept.count[c] = 0;
        }
        kept.state = Kept::Ended; // blocks freed later on this thread go to free()
    }
};
thread_local ThreadEnd threadEnd;

int64_t& blockSize(void* block)
{
    return *reinterpret_cast<int64_t*>(static_cast<char*>(block) - kHeader);
}

int keptRoundup(int n)
{
    if (n < 0)
        return 0;
    if (n <= kSqliteLargestClass)
        return n <= 16 ? 16 : (n + 15) & ~15;
    if (n > INT_MAX - 7)
        return 0;
    return (n + 7) & ~7;
}

void* freshBlock(int size)
{
    void* raw = std::malloc(static_cast<std::size_t>(size) + kHeader);
    if (!raw)
        return nullptr;
    void* block = static_cast<char*>(raw) + kHeader;
    blockSize(block) = size;
    return block;
}

void* keptMalloc(int n)
{
    const int size = keptRoundup(n);
    if (size == 0)
        return nullptr;
    if (size <= kSqliteLargestClass) {
        const int c = size >> 4;
        if (void* block = kept.head[c]) {
            kept.head[c] = *static_cast<void**>(block);
            --kept.count[c];
#ifdef IFC_SQLITE_ASAN
            ASAN_UNPOISON_MEMORY_REGION(block, static_cast<std::size_t>(size));
#endif
            return block;
        }
    }
    return freshBlock(size);
}

void keptFree(void* block);

// The thread's first kept block (the lists' hand-back at the thread's end
// to arrange), or a block not kept.
[[gnu::noinline]] void keptFreeRarely(void* block, int64_t size)
{
    if (size <= kSqliteLargestClass && kept.state == Kept::Unused) {
        threadEnd.armed = true;
        kept.state = Kept::Keeping;
        keptFree(block);
        return;
    }
    handBackBlock(block);
}

void keptFree(void* block)
{
    if (!block)
        return;
    const int64_t size = blockSize(block);
    if (size <= kSqliteLargestClass && kept.state == Kept::Keeping) {
        const int c = static_cast<int>(size >> 4);
        if ((static_cast<std::size_t>(kept.count[c]) + 1) * static_cast<std::size_t>(size) <= kSqliteKeptPerClass) {
#ifdef IFC_SQLITE_ASAN
            // A kept block is freed memory to the sanitizer, but for its link.
            if (__asan_address_is_poisoned(static_cast<char*>(block) + sizeof(void*))) {
                std::fprintf(stderr, "SQLite allocator: block %p freed twice\n", block);
                std::abort();
            }
#endif
            *static_cast<void**>(block) = kept.head[c];
            kept.head[c] = block;
            ++kept.count[c];
#ifdef IFC_SQLITE_ASAN
            ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + sizeof(void*), static_cast<std::size_t>(size) - sizeof(void*));
#endif
            return;
        }
    }
    keptFreeRarely(block, size);
}

int keptSize(void* block)
{
    return block ? static_cast<int>(blockSize(block)) : 0;
}

// SQLite asks only for sizes xRoundup gave, and never for the block's own.
void* keptRealloc(void* block, int n)
{
    if (!block)
        return keptMalloc(n);
    const int size = keptRoundup(n);
    if (size == 0)
        return nullptr;
    const int64_t old = blockSize(block);
    if (size == old)
        return block;
    if (old > kSqliteLargestClass && size > kSqliteLargestClass) {
        void* raw = std::realloc(static_cast<char*>(block) - kHeader, static_cast<std::size_t>(size) + kHeader);
        if (!raw)
            return nullptr;
        void* moved = static_cast<char*>(raw) + kHeader;
        blockSize(moved) = size;
        return moved;
    }
    void* moved = keptMalloc(size);
    if (!moved)
        return nullptr;
    std::memcpy(moved, block, static_cast<std::size_t>(old < size ? old : size));
    keptFree(block);
    return moved;
}

int keptInit(void*)
{
    return SQLITE_OK;
}

void keptShutdown(void*)
{
}

const sqlite3_mem_methods keptMethods{keptMalloc, keptFree, keptRealloc, keptSize, keptRoundup, keptInit, keptShutdown, nullptr};

} // namespace

const sqlite3_mem_methods& sqliteAllocator()
{
    return keptMethods;
}

bool installSqliteAllocator()
{
    // Statistics off: each allocation would otherwise take a global mutex
    // (and nothing reads them).
    if (sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) != SQLITE_OK)
        return false;
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &keptMethods) == SQLITE_OK;
}

std::size_t sqliteAllocatorKeptBytes()
{
    std::size_t bytes = 0;
    for (int c = 1; c <= kClasses; ++c)
        bytes += static_cast<std::size_t>(kept.count[c]) * 16 * static_cast<std::size_t>(c);
    return bytes;
}

} // namespace platform::hf
