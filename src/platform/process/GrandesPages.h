#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

// Memory for the large arrays a run fills once (its persons, its entries).
// On this kind of machine the first touch of each 4 KiB page is a fault that
// costs tens of microseconds; whole 2 MiB extents advised for large pages
// are one fault each where the kernel grants them (transparent huge pages
// "madvise" or "always"). Elsewhere the memory is ordinary.
//
// Measured on 2026-12-15 on the first IFC valuation of 10,000 persons
// (bench_valorisation, 10 runs with the advice and 10 without, alternating,
// medians, load 26 to 31 on 8 processors, "madvise"): 544 page faults
// against 2,587, 0.30 s against 0.60 s (1.26 against 2.06 times plain
// SQLite), peak memory 41.4 MB against 40.5 MB. bench_ifc_bench's first run
// showed no difference beyond its noise at that load (5 runs each).

// Advises the whole 2 MiB extents inside [debut, debut + octets): only
// pages not touched yet change. Harmless where the advice is refused.
void conseilleGrandesPages(void* debut, size_t octets);

// `octets` of zeroed memory starting on a 2 MiB boundary, its whole extents
// advised; null when it cannot be had. Given back with the same size.
void* alloueGrandesPages(size_t octets);
void libereGrandesPages(void* p, size_t octets);

// An allocator for std::vector and the like: blocks from 1 MiB up come from
// alloueGrandesPages, smaller ones from the ordinary heap.
template <class T>
struct AllocateurGrandesPages {
    using value_type = T;
    static constexpr size_t kSeuil = size_t(1) << 20;

    AllocateurGrandesPages() = default;
    template <class U>
    AllocateurGrandesPages(const AllocateurGrandesPages<U>&) noexcept
    {
    }
    T* allocate(size_t n)
    {
        if (n > static_cast<size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        if (n * sizeof(T) < kSeuil)
            return std::allocator<T>().allocate(n);
        void* p = alloueGrandesPages(n * sizeof(T));
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) noexcept
    {
        if (n * sizeof(T) < kSeuil)
            std::allocator<T>().deallocate(p, n);
        else
            libereGrandesPages(p, n * sizeof(T));
    }
    template <class U>
    bool operator==(const AllocateurGrandesPages<U>&) const noexcept
    {
        return true;
    }
};

// The same, for arrays written whole after a resize (pixels): a resize
// leaves the new elements default-initialised, bytes unfilled.
template <class T>
struct AllocateurSansRemplissage : AllocateurGrandesPages<T> {
    AllocateurSansRemplissage() = default;
    template <class U>
    AllocateurSansRemplissage(const AllocateurSansRemplissage<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};
