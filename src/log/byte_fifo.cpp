#include "log/byte_fifo.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

std::uint8_t* NewChunk(std::size_t size)
{
    void* data = std::malloc(size);
    if (data == nullptr)
        throw std::bad_alloc();
    return static_cast<std::uint8_t*>(data);
}

}  // namespace

void ChunkPool::FreeChunk::operator()(std::uint8_t* data) const noexcept { std::free(data); }

std::size_t ChunkPool::GrowthFor(std::size_t n, std::size_t alsoTaking) const
{
    const std::size_t size = std::max(n, m_chunkSize);
    // A chunk kept back serves a payload of the usual size without growth.
    const std::size_t sparesLeft = m_spares.size() - (alsoTaking == m_chunkSize && !m_spares.empty() ? 1 : 0);
    return size == m_chunkSize && sparesLeft > 0 ? 0 : size;
}

ChunkPool::Chunk ChunkPool::Take(std::size_t n)
{
    const std::size_t size = std::max(n, m_chunkSize);
    if (size == m_chunkSize && !m_spares.empty()) {
        Chunk chunk = std::move(m_spares.back());
        m_spares.pop_back();
        return chunk;
    }
    m_held += size;
    return {std::unique_ptr<std::uint8_t[], FreeChunk>(NewChunk(size)), size};
}

void ChunkPool::Give(Chunk chunk)
{
    if (chunk.size == m_chunkSize) {
        m_spares.push_back(std::move(chunk));
        return;
    }
    m_held -= chunk.size;
}

void ChunkPool::Release()
{
    for (const Chunk& chunk : m_spares)
        m_held -= chunk.size;
    m_spares.clear();
}

std::size_t ByteFifo::NewChunkFor(std::size_t n) const
{
    if (!m_parts.empty() && m_parts.back().chunk.size - m_parts.back().used >= n)
        return 0;
    return std::max(n, m_pool.ChunkSize());
}

std::uint8_t* ByteFifo::Append(std::size_t n)
{
    if (m_parts.empty() || m_parts.back().chunk.size - m_parts.back().used < n) {
        if (!m_pool.Fits(m_pool.GrowthFor(n)))
            return nullptr;
        m_parts.push_back(Part{m_pool.Take(n)});
    }
    Part& last = m_parts.back();
    std::uint8_t* place = last.chunk.data.get() + last.used;
    last.used += n;
    return place;
}

void ByteFifo::Remove(const std::uint8_t* place, std::size_t n)
{
    if (n == 0)
        return;
    auto part = m_parts.begin();
    while (part != m_parts.end() && !part->Holds(place))
        ++part;
    if (part == m_parts.end())
        return;
    part->removed += n;
    if (part->removed < part->used)
        return;
    // Everything in it has left: the chunk goes back, unless it is the one
    // being filled, which starts over.
    if (std::next(part) == m_parts.end() && part->chunk.size == m_pool.ChunkSize()) {
        part->used = part->removed = 0;
        return;
    }
    m_pool.Give(std::move(part->chunk));
    m_parts.erase(part);
}

void ByteFifo::Clear()
{
    for (Part& part : m_parts)
        m_pool.Give(std::move(part.chunk));
    m_parts.clear();
}
