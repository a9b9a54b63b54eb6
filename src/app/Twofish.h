#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace engine {

// The Twofish block cipher (128-bit blocks) with the key sizing of the
// resource layer: a key of 1 to 32 bytes is padded with zeros to 64, 128,
// 192 or 256 bits. Keys of 128 bits and more run the standard 16 rounds.
// A 64-bit key runs no rounds at all: only the input and output whitening
// act on a block, with the whitening subkeys drawn from the same key
// schedule, its h function taking one key word through the last two stages
// of the 128-bit chain of byte permutations before the MDS matrix.
//
// Blocks, keys and words follow Twofish's own byte order (32-bit words
// little-endian). The subkeys are wiped when the object goes.
class Twofish {
public:
    static constexpr size_t BLOCK_SIZE = 16;
    static constexpr size_t MAX_KEY_SIZE = 32;
    static constexpr int FULL_ROUNDS = 16;

    Twofish() = default;
    ~Twofish();
    Twofish(const Twofish&) = delete;
    Twofish& operator=(const Twofish&) = delete;

    // Prepares the key schedule; false (and no key) for 0 or more than 32
    // bytes.
    bool setKey(std::span<const uint8_t> key);
    bool hasKey() const { return _keyWords > 0; }

    // 8, 16, 24 or 32: the padded key size in bytes.
    size_t keySize() const { return static_cast<size_t>(_keyWords) * 8; }
    // 0 for a 64-bit key, else 16.
    int rounds() const { return _rounds; }

    // One block; in and out may be the same block.
    void decryptBlock(const uint8_t* in, uint8_t* out) const;

    // The schedule, for code that runs the cipher forwards (the test tools
    // that make enciphered files): subkey i of 8 + 2 * rounds() and the
    // key-dependent g function of the round.
    uint32_t subkey(int index) const;
    uint32_t g(uint32_t x) const;

    // The keyed permutation h of the published algorithm over the key words
    // `words` (1 to 4); exposed for the schedule's tests.
    static uint32_t h(uint32_t x, std::span<const uint32_t> words);

private:
    void wipe();

    int _keyWords = 0;  // 64-bit key words: 1 to 4
    int _rounds = 0;
    std::array<uint32_t, 8 + 2 * FULL_ROUNDS> _subkeys{};
    std::array<uint32_t, 4> _sboxKeys{};  // S vector in h's order
    // g as four lookups: the keyed permutation of each byte position times
    // its MDS column (only made for keys that run rounds).
    std::array<std::array<uint32_t, 256>, 4> _sbox{};
};

}  // namespace engine
