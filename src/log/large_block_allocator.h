#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

// Memory for a large array walked round and round (the traffic log's ring):
// from kLargeFrom on, in 2 MiB-aligned blocks the system is asked to back
// with large pages. A full log then spans a few pages instead of thousands,
// and recording an event does not wait for the processor to look up where
// yet another page lies; on a virtual machine such look-ups cost most.
// Smaller arrays, and other systems, take memory as usual.
template <typename T>
class LargeBlockAllocator {
public:
    using value_type = T;

    LargeBlockAllocator() = default;
    template <typename U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
#ifdef __linux__
        if (const std::size_t bytes = n * sizeof(T); IsLarge(bytes)) {
            const std::size_t whole = (bytes + kLargePage - 1) / kLargePage * kLargePage;
            void* block = std::aligned_alloc(kLargePage, whole);
            if (block == nullptr)
                throw std::bad_alloc();
            madvise(block, whole, MADV_HUGEPAGE);  // advice: where refused, small pages serve
            return static_cast<T*>(block);
        }
#endif
        return std::allocator<T>().allocate(n);
    }

    void deallocate(T* block, std::size_t n) noexcept
    {
#ifdef __linux__
        if (IsLarge(n * sizeof(T))) {
            std::free(block);
            return;
        }
#endif
        std::allocator<T>().deallocate(block, n);
    }

    template <typename U>
    bool operator==(const LargeBlockAllocator<U>&) const noexcept
    {
        return true;
    }

private:
    static constexpr std::size_t kLargePage = 2u * 1024 * 1024;
    static constexpr std::size_t kLargeFrom = 2 * kLargePage;
    static bool IsLarge(std::size_t bytes) { return bytes >= kLargeFrom; }
};
