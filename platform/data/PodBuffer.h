#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <sys/mman.h>
#include <new>
#include <type_traits>
#include <utility>

namespace data {

// A growable array of plain values kept with realloc: large blocks grow and shrink in place
// (the allocator remaps their pages) instead of being copied, which matters for the cells of
// a packet of several hundred thousand rows.
template <typename T>
class TPodBuffer
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    TPodBuffer() = default;
    TPodBuffer(size_t count, T fill) { resize(count, fill); }
    TPodBuffer(const TPodBuffer &other) { append(other.m_data, other.m_size); }
    TPodBuffer(TPodBuffer &&other) noexcept { swap(other); }
    TPodBuffer &operator=(const TPodBuffer &other)
    {
        if (this != &other) {
            m_size = 0;
            append(other.m_data, other.m_size);
        }
        return *this;
    }
    TPodBuffer &operator=(TPodBuffer &&other) noexcept
    {
        TPodBuffer gone(std::move(other));
        swap(gone);
        return *this;
    }
    ~TPodBuffer() { std::free(m_data); }

    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    T *data() { return m_data; }
    const T *data() const { return m_data; }
    T &operator[](size_t i) { return m_data[i]; }
    const T &operator[](size_t i) const { return m_data[i]; }

    void clear() { m_size = 0; }
    void reserve(size_t count)
    {
        if (count > m_capacity)
            reallocate(count);
    }
    void resize(size_t count, T fill = T())
    {
        if (count > m_capacity)
            grow(count);
        if (count > m_size)
            std::fill(m_data + m_size, m_data + count, fill);
        m_size = count;
    }
    // Adds count values left unset and answers the first.
    T *extend(size_t count)
    {
        if (m_size + count > m_capacity)
            grow(m_size + count);
        T *first = m_data + m_size;
        m_size += count;
        return first;
    }
    void append(const T *values, size_t count)
    {
        if (count == 0)
            return;
        if (m_size + count > m_capacity)
            grow(m_size + count);
        std::memcpy(m_data + m_size, values, count * sizeof(T));
        m_size += count;
    }
    void shrink_to_fit()
    {
        if (m_capacity > m_size)
            reallocate(m_size);
    }
    void swap(TPodBuffer &other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

private:
    // Large blocks grow fourfold: a block the allocator cannot extend in place is copied, and
    // every copy touches fresh pages; the unused tail is never touched and is given back by
    // shrink_to_fit.
    void grow(size_t needed)
    {
        const size_t factor = m_capacity * sizeof(T) >= kLargeBytes ? 4 : 2;
        reallocate(std::max(needed, factor * m_capacity + 16));
    }
    void reallocate(size_t count)
    {
        if (count == 0) {
            std::free(m_data);
            m_data = nullptr;
            m_capacity = 0;
            return;
        }
        void *p = std::realloc(m_data, count * sizeof(T));
        if (!p)
            throw std::bad_alloc();
        m_data = static_cast<T *>(p);
        m_capacity = count;
        if (count * sizeof(T) >= kLargeBytes)
            preferLargePages(p, count * sizeof(T));
    }
    // A block of many megabytes is first written row by row; large pages spare a fault on
    // every 4 KB of it. A hint only: where the system has no such pages nothing changes.
    static constexpr size_t kLargeBytes = size_t(4) << 20;
    static void preferLargePages(void *p, size_t bytes)
    {
#ifdef MADV_HUGEPAGE
        constexpr uintptr_t kPage = uintptr_t(2) << 20;
        const uintptr_t from = (reinterpret_cast<uintptr_t>(p) + kPage - 1) & ~(kPage - 1);
        const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kPage - 1);
        if (to > from)
            madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#else
        (void)p;
        (void)bytes;
#endif
    }

    T *m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

} // namespace data
