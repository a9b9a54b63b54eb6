/*
 * Turns a key of 1 to 32 bytes into a schedule and decrypts 16-byte blocks with it. setKey has to
 * succeed first: it fills the subkeys, the S words and, when rounds are run, four lookup tables,
 * which decryptBlock then only reads. Subkeys and the round function g share one path, permuteByte
 * followed by mdsColumn, keyed with even or odd key words for the former and with the S words for
 * the latter. wipe clears this state before each new key and on destruction.
 */
#include "app/Twofish.h"

#include <cstring>

namespace engine {

namespace {

using Nibbles = std::array<uint8_t, 16>;

constexpr uint8_t ror4(uint8_t x) {
    return static_cast<uint8_t>(((x >> 1) | (x << 3)) & 0x0F);
}

// The fixed byte permutations q0 and q1, built from their 4-bit tables.
constexpr std::array<uint8_t, 256> makePermutation(const Nibbles& t0, const Nibbles& t1, const Nibbles& t2,
                                                   const Nibbles& t3) {
    std::array<uint8_t, 256> q{};
    for (int x = 0; x < 256; ++x) {
        const uint8_t a0 = static_cast<uint8_t>(x >> 4);
        const uint8_t b0 = static_cast<uint8_t>(x & 0x0F);
        const uint8_t a1 = a0 ^ b0;
        // The mask keeps the table index within 4 bits: of a0 << 3 only the lowest bit of a0
        // survives, as bit 3. For x = 0 in Q0 the path is a2 = 8, b2 = 0xE, a3 = 6, b3 = 0xF, a4 =
        // 9, b4 = 0xA, so the entry is 0xA9.
        const uint8_t b1 = static_cast<uint8_t>((a0 ^ ror4(b0) ^ (a0 << 3)) & 0x0F);
        const uint8_t a2 = t0[a1];
        const uint8_t b2 = t1[b1];
        const uint8_t a3 = a2 ^ b2;
        const uint8_t b3 = static_cast<uint8_t>((a2 ^ ror4(b2) ^ (a2 << 3)) & 0x0F);
        const uint8_t a4 = t2[a3];
        const uint8_t b4 = t3[b3];
        q[static_cast<size_t>(x)] = static_cast<uint8_t>((b4 << 4) | a4);
    }
    return q;
}

constexpr std::array<uint8_t, 256> Q0 =
    makePermutation({0x8, 0x1, 0x7, 0xD, 0x6, 0xF, 0x3, 0x2, 0x0, 0xB, 0x5, 0x9, 0xE, 0xC, 0xA, 0x4},
                    {0xE, 0xC, 0xB, 0x8, 0x1, 0x2, 0x3, 0x5, 0xF, 0x4, 0xA, 0x6, 0x7, 0x0, 0x9, 0xD},
                    {0xB, 0xA, 0x5, 0xE, 0x6, 0xD, 0x9, 0x0, 0xC, 0x8, 0xF, 0x3, 0x2, 0x4, 0x7, 0x1},
                    {0xD, 0x7, 0xF, 0x4, 0x1, 0x2, 0x6, 0xE, 0x9, 0xB, 0x3, 0x0, 0x8, 0x5, 0xC, 0xA});
constexpr std::array<uint8_t, 256> Q1 =
    makePermutation({0x2, 0x8, 0xB, 0xD, 0xF, 0x7, 0x6, 0xE, 0x3, 0x1, 0x9, 0x4, 0x0, 0xA, 0xC, 0x5},
                    {0x1, 0xE, 0x2, 0xB, 0x4, 0xC, 0x3, 0x7, 0x6, 0xD, 0xA, 0x5, 0xF, 0x9, 0x0, 0x8},
                    {0x4, 0xC, 0x7, 0x5, 0x1, 0x6, 0x9, 0xA, 0x0, 0xE, 0xD, 0x8, 0x2, 0xB, 0x3, 0xF},
                    {0xB, 0x9, 0x5, 0x1, 0xC, 0x3, 0xD, 0xE, 0x6, 0x4, 0x7, 0xF, 0x2, 0x0, 0x8, 0xA});

// Multiplication in GF(2^8) modulo the given primitive polynomial.
constexpr uint8_t gfMultiply(uint8_t a, uint8_t b, unsigned polynomial) {
    unsigned product = 0;
    unsigned x = a;
    for (unsigned y = b; y != 0; y >>= 1) {
        // Addition in the field is XOR, and x is reduced as soon as it reaches bit 8, so the
        // product stays within a byte. With 0x169, 0x80 times 2 becomes 0x100 and is reduced to
        // 0x69.
        if (y & 1) product ^= x;
        x <<= 1;
        if (x & 0x100) x ^= polynomial;
    }
    return static_cast<uint8_t>(product);
}

constexpr unsigned MDS_POLYNOMIAL = 0x169;  // x^8 + x^6 + x^5 + x^3 + 1
constexpr unsigned RS_POLYNOMIAL = 0x14D;   // x^8 + x^6 + x^3 + x^2 + 1

constexpr uint8_t MDS[4][4] = {
    {0x01, 0xEF, 0x5B, 0x5B},
    {0x5B, 0xEF, 0xEF, 0x01},
    {0xEF, 0x5B, 0x01, 0xEF},
    {0xEF, 0x01, 0xEF, 0x5B},
};

constexpr uint8_t RS[4][8] = {
    {0x01, 0xA4, 0x55, 0x87, 0x5A, 0x58, 0xDB, 0x9E},
    {0xA4, 0x56, 0x82, 0xF3, 0x1E, 0xC6, 0x68, 0xE5},
    {0x02, 0xA1, 0xFC, 0xC1, 0x47, 0xAE, 0x3D, 0x19},
    {0xA4, 0x55, 0x87, 0x5A, 0x58, 0xDB, 0x9E, 0x03},
};

constexpr uint32_t RHO = 0x01010101u;

// n must lie between 1 and 31, here and in ror: 0 would shift by the full 32 bits, which is
// undefined.
constexpr uint32_t rol(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}
constexpr uint32_t ror(uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}
constexpr uint8_t byteOf(uint32_t x, int index) {
    return static_cast<uint8_t>(x >> (8 * index));
}

// Assembled byte by byte, so host byte order and pointer alignment do not matter: 01 02 03 04
// reads as 0x04030201.
uint32_t loadWord(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void storeWord(uint32_t word, uint8_t* bytes) {
    for (int i = 0; i < 4; ++i) bytes[i] = byteOf(word, i);
}

// The MDS column of byte position `column` times y.
uint32_t mdsColumn(int column, uint8_t y) {
    uint32_t result = 0;
    for (int row = 0; row < 4; ++row)
        result |= static_cast<uint32_t>(gfMultiply(MDS[row][column], y, MDS_POLYNOMIAL)) << (8 * row);
    return result;
}

// The four bytes of RS times the eight key bytes, as one word.
uint32_t reedSolomon(const uint8_t* keyBytes) {
    uint32_t result = 0;
    for (int row = 0; row < 4; ++row) {
        uint8_t sum = 0;
        for (int column = 0; column < 8; ++column)
            sum ^= gfMultiply(RS[row][column], keyBytes[column], RS_POLYNOMIAL);
        result |= static_cast<uint32_t>(sum) << (8 * row);
    }
    return result;
}

// The permutation chain of h for one byte position, before the MDS matrix.
uint8_t permuteByte(int position, uint8_t y, std::span<const uint32_t> words) {
    const size_t k = words.size();
    // Each position runs its own sequence of q0/q1; the stages for key words
    // 3 and 2 only exist for the larger keys.
    static constexpr bool STAGE3_IS_Q1[4] = {true, false, false, true};
    static constexpr bool STAGE2_IS_Q1[4] = {true, true, false, false};
    static constexpr bool STAGE1_IS_Q1[4] = {false, true, false, true};
    static constexpr bool STAGE0_IS_Q1[4] = {false, false, true, true};
    static constexpr bool FINAL_IS_Q1[4] = {true, false, true, false};
    auto q = [](bool one, uint8_t x) { return one ? Q1[x] : Q0[x]; };

    // Longer keys enter the chain earlier and fall through the remaining stages, so words[0] is
    // applied last whatever the size. It is read unconditionally, so words must not be empty.
    if (k >= 4) y = q(STAGE3_IS_Q1[position], y) ^ byteOf(words[3], position);
    if (k >= 3) y = q(STAGE2_IS_Q1[position], y) ^ byteOf(words[2], position);
    if (k >= 2) y = q(STAGE1_IS_Q1[position], y) ^ byteOf(words[1], position);
    y = q(STAGE0_IS_Q1[position], y) ^ byteOf(words[0], position);
    return q(FINAL_IS_Q1[position], y);
}

}  // namespace

Twofish::~Twofish() {
    wipe();
}

void Twofish::wipe() {
    // Through a volatile pointer, so the stores are not dropped as dead.
    volatile uint32_t* subkeys = _subkeys.data();
    for (size_t i = 0; i < _subkeys.size(); ++i) subkeys[i] = 0;
    volatile uint32_t* sboxKeys = _sboxKeys.data();
    for (size_t i = 0; i < _sboxKeys.size(); ++i) sboxKeys[i] = 0;
    for (std::array<uint32_t, 256>& column : _sbox) {
        volatile uint32_t* entries = column.data();
        for (size_t i = 0; i < column.size(); ++i) entries[i] = 0;
    }
    _keyWords = 0;
    _rounds = 0;
}

uint32_t Twofish::h(uint32_t x, std::span<const uint32_t> words) {
    // Guards the read of words[0] in permuteByte, and makes g return 0 while no key is set.
    if (words.empty() || words.size() > 4) return 0;
    uint32_t result = 0;
    for (int position = 0; position < 4; ++position)
        result ^= mdsColumn(position, permuteByte(position, byteOf(x, position), words));
    return result;
}

bool Twofish::setKey(std::span<const uint8_t> key) {
    // Runs before the size check, so a refused key also removes the previous one.
    wipe();
    if (key.empty() || key.size() > MAX_KEY_SIZE) return false;

    std::array<uint8_t, MAX_KEY_SIZE> padded{};
    std::memcpy(padded.data(), key.data(), key.size());
    // Rounds up to whole 64-bit words: 5 bytes give k = 1, 16 give 2 and 17 give 3, with zeros
    // filling the last word.
    const int k = static_cast<int>((key.size() + 7) / 8);

    std::array<uint32_t, 4> even{};
    std::array<uint32_t, 4> odd{};
    for (int i = 0; i < k; ++i) {
        even[static_cast<size_t>(i)] = loadWord(&padded[static_cast<size_t>(8 * i)]);
        odd[static_cast<size_t>(i)] = loadWord(&padded[static_cast<size_t>(8 * i + 4)]);
        // S runs backwards: the last 64-bit key word keys the first stage.
        _sboxKeys[static_cast<size_t>(k - 1 - i)] = reedSolomon(&padded[static_cast<size_t>(8 * i)]);
    }
    const std::span<const uint32_t> evenWords(even.data(), static_cast<size_t>(k));
    const std::span<const uint32_t> oddWords(odd.data(), static_cast<size_t>(k));

    _keyWords = k;
    _rounds = k == 1 ? 0 : FULL_ROUNDS;
    const int subkeyCount = 8 + 2 * _rounds;
    for (int i = 0; i < subkeyCount / 2; ++i) {
        // Multiplying by RHO copies the index into all four bytes: i = 1 gives 0x02020202 for a
        // and 0x03030303 for b. The highest index is 39, so no byte carries into the next.
        const uint32_t a = h(static_cast<uint32_t>(2 * i) * RHO, evenWords);
        const uint32_t b = rol(h(static_cast<uint32_t>(2 * i + 1) * RHO, oddWords), 8);
        _subkeys[static_cast<size_t>(2 * i)] = a + b;
        _subkeys[static_cast<size_t>(2 * i + 1)] = rol(a + 2 * b, 9);
    }
    // The S words are final here, so g can be tabulated once for the 256 values of each byte
    // position. Without rounds decryptBlock never calls g, and g itself goes through h.
    if (_rounds > 0) {
        const std::span<const uint32_t> sWords(_sboxKeys.data(), static_cast<size_t>(k));
        for (int position = 0; position < 4; ++position)
            for (int x = 0; x < 256; ++x)
                _sbox[static_cast<size_t>(position)][static_cast<size_t>(x)] =
                    mdsColumn(position, permuteByte(position, static_cast<uint8_t>(x), sWords));
    }

    volatile uint8_t* scratch = padded.data();
    for (size_t i = 0; i < padded.size(); ++i) scratch[i] = 0;
    for (size_t i = 0; i < 4; ++i) even[i] = odd[i] = 0;
    return true;
}

uint32_t Twofish::subkey(int index) const {
    // The bound follows the round count: 0 to 7 without rounds, 0 to 39 with 16.
    if (index < 0 || index >= 8 + 2 * _rounds) return 0;
    return _subkeys[static_cast<size_t>(index)];
}

uint32_t Twofish::g(uint32_t x) const {
    if (_rounds == 0)
        return h(x, std::span<const uint32_t>(_sboxKeys.data(), static_cast<size_t>(_keyWords)));
    return _sbox[0][byteOf(x, 0)] ^ _sbox[1][byteOf(x, 1)] ^ _sbox[2][byteOf(x, 2)] ^ _sbox[3][byteOf(x, 3)];
}

void Twofish::decryptBlock(const uint8_t* in, uint8_t* out) const {
    uint32_t x[4];
    // Removes the output whitening, subkeys 4 to 7. The whole block is in x before anything is
    // written, which lets in and out be the same. With no key set the subkeys are zero and the
    // block comes out unchanged.
    for (int i = 0; i < 4; ++i) x[i] = loadWord(in + 4 * i) ^ _subkeys[static_cast<size_t>(4 + i)];

    // Rounds run backwards, from subkeys 38 and 39 down to 8 and 9. x[0] and x[1] stay untouched
    // until the swap, so g yields the values used in enciphering and the XOR cancels them.
    for (int r = _rounds - 1; r >= 0; --r) {
        const uint32_t t0 = g(x[0]);
        const uint32_t t1 = g(rol(x[1], 8));
        // x[2] is rotated before its XOR and x[3] after it; changing either order would no longer
        // invert the enciphering round.
        x[2] = rol(x[2], 1);
        x[2] ^= t0 + t1 + _subkeys[static_cast<size_t>(8 + 2 * r)];
        x[3] ^= t0 + 2 * t1 + _subkeys[static_cast<size_t>(8 + 2 * r + 1)];
        x[3] = ror(x[3], 1);
        // No swap follows round 0, which leaves the words in place for the final whitening with
        // subkeys 0 to 3.
        if (r > 0) {
            std::swap(x[0], x[2]);
            std::swap(x[1], x[3]);
        }
    }

    for (int i = 0; i < 4; ++i) storeWord(x[i] ^ _subkeys[static_cast<size_t>(i)], out + 4 * i);
}

}  // namespace engine
