#include "platform/process/GrandesPages.h"

#include <cstdint>
#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define GRANDES_PAGES_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GRANDES_PAGES_ASAN 1
#endif
#endif
#ifdef GRANDES_PAGES_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr uintptr_t kExtent = uintptr_t(1) << 21;

uintptr_t arrondiHaut(uintptr_t v)
{
    return (v + kExtent - 1) & ~(kExtent - 1);
}

} // namespace

void conseilleGrandesPages(void* debut, size_t octets)
{
#ifdef MADV_HUGEPAGE
    const uintptr_t d = arrondiHaut(reinterpret_cast<uintptr_t>(debut));
    const uintptr_t f = (reinterpret_cast<uintptr_t>(debut) + octets) & ~(kExtent - 1);
    if (debut && f > d)
        ::madvise(reinterpret_cast<void*>(d), f - d, MADV_HUGEPAGE);
#else
    (void)debut;
    (void)octets;
#endif
}

void* alloueGrandesPages(size_t octets)
{
    if (octets == 0 || octets > SIZE_MAX - 2 * kExtent)
        return nullptr;
    // Mapped with an extent to spare, then cut to start on a boundary.
    const size_t taille = arrondiHaut(octets);
    void* m = ::mmap(nullptr, taille + kExtent, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED)
        return nullptr;
    const uintptr_t base = reinterpret_cast<uintptr_t>(m);
    const uintptr_t debut = arrondiHaut(base);
    if (debut > base)
        ::munmap(m, debut - base);
    if (const uintptr_t fin = debut + taille; fin < base + taille + kExtent)
        ::munmap(reinterpret_cast<void*>(fin), base + taille + kExtent - fin);
    void* p = reinterpret_cast<void*>(debut);
    conseilleGrandesPages(p, taille);
#ifdef GRANDES_PAGES_ASAN
    // Mapped memory is outside the sanitizer's heap: the bytes past the
    // block are poisoned, so that a write past its end is still caught.
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(p) + octets, taille - octets);
#endif
    return p;
}

void libereGrandesPages(void* p, size_t octets)
{
    if (p && octets > 0) {
#ifdef GRANDES_PAGES_ASAN
        // The addresses may be mapped again by anyone.
        ASAN_UNPOISON_MEMORY_REGION(p, arrondiHaut(octets));
#endif
        ::munmap(p, arrondiHaut(octets));
    }
}
