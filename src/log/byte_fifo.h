#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

// Memory for payloads that leave in the order they came: large chunks,
// filled front to back and given back whole once everything in them has
// left. Keeping a payload is a copy to the end of the newest chunk, with no
// allocation of its own; the chunks come from a pool that holds every
// chunk's size against one budget and keeps the empty ones back, so a full
// log that goes on recording reuses its memory rather than asking the
// system for fresh pages.

class ChunkPool {
public:
    ChunkPool(std::size_t chunkSize, std::size_t budget) : m_chunkSize(chunkSize), m_budget(budget) {}
    ChunkPool(const ChunkPool&) = delete;
    ChunkPool& operator=(const ChunkPool&) = delete;

    struct FreeChunk {
        void operator()(std::uint8_t* data) const noexcept;
    };
    struct Chunk {
        std::unique_ptr<std::uint8_t[], FreeChunk> data;
        std::size_t size = 0;
    };
    std::size_t ChunkSize() const { return m_chunkSize; }
    // The memory the chunks in use and those kept back take.
    std::size_t Held() const { return m_held; }
    // What a chunk for a payload of n bytes would add to Held(); a chunk
    // taken in the same breath by another payload is given as alsoTaking.
    std::size_t GrowthFor(std::size_t n, std::size_t alsoTaking = 0) const;
    bool Fits(std::size_t growth) const { return m_held + growth <= m_budget; }
    // A chunk of at least n bytes (the usual size, or n where larger).
    Chunk Take(std::size_t n);
    void Give(Chunk chunk);
    // Lets the chunks kept back go too.
    void Release();

private:
    std::size_t m_chunkSize;
    std::size_t m_budget;
    std::size_t m_held = 0;
    std::vector<Chunk> m_spares;  // empty chunks of the usual size
};

class ByteFifo {
public:
    explicit ByteFifo(ChunkPool& pool) : m_pool(pool) {}
    ~ByteFifo() { Clear(); }
    ByteFifo(const ByteFifo&) = delete;
    ByteFifo& operator=(const ByteFifo&) = delete;

    // The size of a new chunk n more bytes would take: 0 when the newest has room.
    std::size_t NewChunkFor(std::size_t n) const;
    // Room for n bytes at the end, from a new chunk if need be; null when
    // the pool's budget has no room for one.
    std::uint8_t* Append(std::size_t n);
    // The n bytes at place leave (in any order; in order is the cheap case).
    void Remove(const std::uint8_t* place, std::size_t n);
    void Clear();

private:
    struct Part {
        ChunkPool::Chunk chunk;
        std::size_t used = 0;
        std::size_t removed = 0;
        bool Holds(const std::uint8_t* place) const
        {
            return place >= chunk.data.get() && place < chunk.data.get() + chunk.size;
        }
    };
    ChunkPool& m_pool;
    std::deque<Part> m_parts;
};
