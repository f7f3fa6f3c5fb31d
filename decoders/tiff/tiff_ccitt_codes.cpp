// The run-length code tables of ITU-T Recommendation T.4 (modified Huffman
// coding, one-dimensional), written out as the Recommendation lists them:
// each entry is (run length, code length in bits, code value).  The decoder
// searches them ordered by code length and, within one length, by code value;
// that order is made from these lists at compile time.  The end-of-line code
// (000000000001) is in neither table: TIFF Compression 2 has none.
#include <algorithm>
#include <array>

#include "decoders/tiff/tiff_ccitt.h"

namespace {

// Table 2/T.4 - Terminating codes, white runs 0 to 63.
constexpr CCITTCODE aWhiteTerminating[] = {
    {0, 8, 0b00110101},  {1, 6, 0b000111},    {2, 4, 0b0111},      {3, 4, 0b1000},
    {4, 4, 0b1011},      {5, 4, 0b1100},      {6, 4, 0b1110},      {7, 4, 0b1111},
    {8, 5, 0b10011},     {9, 5, 0b10100},     {10, 5, 0b00111},    {11, 5, 0b01000},
    {12, 6, 0b001000},   {13, 6, 0b000011},   {14, 6, 0b110100},   {15, 6, 0b110101},
    {16, 6, 0b101010},   {17, 6, 0b101011},   {18, 7, 0b0100111},  {19, 7, 0b0001100},
    {20, 7, 0b0001000},  {21, 7, 0b0010111},  {22, 7, 0b0000011},  {23, 7, 0b0000100},
    {24, 7, 0b0101000},  {25, 7, 0b0101011},  {26, 7, 0b0010011},  {27, 7, 0b0100100},
    {28, 7, 0b0011000},  {29, 8, 0b00000010}, {30, 8, 0b00000011}, {31, 8, 0b00011010},
    {32, 8, 0b00011011}, {33, 8, 0b00010010}, {34, 8, 0b00010011}, {35, 8, 0b00010100},
    {36, 8, 0b00010101}, {37, 8, 0b00010110}, {38, 8, 0b00010111}, {39, 8, 0b00101000},
    {40, 8, 0b00101001}, {41, 8, 0b00101010}, {42, 8, 0b00101011}, {43, 8, 0b00101100},
    {44, 8, 0b00101101}, {45, 8, 0b00000100}, {46, 8, 0b00000101}, {47, 8, 0b00001010},
    {48, 8, 0b00001011}, {49, 8, 0b01010010}, {50, 8, 0b01010011}, {51, 8, 0b01010100},
    {52, 8, 0b01010101}, {53, 8, 0b00100100}, {54, 8, 0b00100101}, {55, 8, 0b01011000},
    {56, 8, 0b01011001}, {57, 8, 0b01011010}, {58, 8, 0b01011011}, {59, 8, 0b01001010},
    {60, 8, 0b01001011}, {61, 8, 0b00110010}, {62, 8, 0b00110011}, {63, 8, 0b00110100},
};

// Table 2/T.4 - Terminating codes, black runs 0 to 63.
constexpr CCITTCODE aBlackTerminating[] = {
    {0, 10, 0b0000110111},    {1, 3, 0b010},            {2, 2, 0b11},
    {3, 2, 0b10},             {4, 3, 0b011},            {5, 4, 0b0011},
    {6, 4, 0b0010},           {7, 5, 0b00011},          {8, 6, 0b000101},
    {9, 6, 0b000100},         {10, 7, 0b0000100},       {11, 7, 0b0000101},
    {12, 7, 0b0000111},       {13, 8, 0b00000100},      {14, 8, 0b00000111},
    {15, 9, 0b000011000},     {16, 10, 0b0000010111},   {17, 10, 0b0000011000},
    {18, 10, 0b0000001000},   {19, 11, 0b00001100111},  {20, 11, 0b00001101000},
    {21, 11, 0b00001101100},  {22, 11, 0b00000110111},  {23, 11, 0b00000101000},
    {24, 11, 0b00000010111},  {25, 11, 0b00000011000},  {26, 12, 0b000011001010},
    {27, 12, 0b000011001011}, {28, 12, 0b000011001100}, {29, 12, 0b000011001101},
    {30, 12, 0b000001101000}, {31, 12, 0b000001101001}, {32, 12, 0b000001101010},
    {33, 12, 0b000001101011}, {34, 12, 0b000011010010}, {35, 12, 0b000011010011},
    {36, 12, 0b000011010100}, {37, 12, 0b000011010101}, {38, 12, 0b000011010110},
    {39, 12, 0b000011010111}, {40, 12, 0b000001101100}, {41, 12, 0b000001101101},
    {42, 12, 0b000011011010}, {43, 12, 0b000011011011}, {44, 12, 0b000001010100},
    {45, 12, 0b000001010101}, {46, 12, 0b000001010110}, {47, 12, 0b000001010111},
    {48, 12, 0b000001100100}, {49, 12, 0b000001100101}, {50, 12, 0b000001010010},
    {51, 12, 0b000001010011}, {52, 12, 0b000000100100}, {53, 12, 0b000000110111},
    {54, 12, 0b000000111000}, {55, 12, 0b000000100111}, {56, 12, 0b000000101000},
    {57, 12, 0b000001011000}, {58, 12, 0b000001011001}, {59, 12, 0b000000101011},
    {60, 12, 0b000000101100}, {61, 12, 0b000001011010}, {62, 12, 0b000001100110},
    {63, 12, 0b000001100111},
};

// Table 3a/T.4 - Make-up codes, white runs 64 to 1728.
constexpr CCITTCODE aWhiteMakeUp[] = {
    {64, 5, 0b11011},        {128, 5, 0b10010},       {192, 6, 0b010111},
    {256, 7, 0b0110111},     {320, 8, 0b00110110},    {384, 8, 0b00110111},
    {448, 8, 0b01100100},    {512, 8, 0b01100101},    {576, 8, 0b01101000},
    {640, 8, 0b01100111},    {704, 9, 0b011001100},   {768, 9, 0b011001101},
    {832, 9, 0b011010010},   {896, 9, 0b011010011},   {960, 9, 0b011010100},
    {1024, 9, 0b011010101},  {1088, 9, 0b011010110},  {1152, 9, 0b011010111},
    {1216, 9, 0b011011000},  {1280, 9, 0b011011001},  {1344, 9, 0b011011010},
    {1408, 9, 0b011011011},  {1472, 9, 0b010011000},  {1536, 9, 0b010011001},
    {1600, 9, 0b010011010},  {1664, 6, 0b011000},     {1728, 9, 0b010011011},
};

// Table 3a/T.4 - Make-up codes, black runs 64 to 1728.
constexpr CCITTCODE aBlackMakeUp[] = {
    {64, 10, 0b0000001111},      {128, 12, 0b000011001000},   {192, 12, 0b000011001001},
    {256, 12, 0b000001011011},   {320, 12, 0b000000110011},   {384, 12, 0b000000110100},
    {448, 12, 0b000000110101},   {512, 13, 0b0000001101100},  {576, 13, 0b0000001101101},
    {640, 13, 0b0000001001010},  {704, 13, 0b0000001001011},  {768, 13, 0b0000001001100},
    {832, 13, 0b0000001001101},  {896, 13, 0b0000001110010},  {960, 13, 0b0000001110011},
    {1024, 13, 0b0000001110100}, {1088, 13, 0b0000001110101}, {1152, 13, 0b0000001110110},
    {1216, 13, 0b0000001110111}, {1280, 13, 0b0000001010010}, {1344, 13, 0b0000001010011},
    {1408, 13, 0b0000001010100}, {1472, 13, 0b0000001010101}, {1536, 13, 0b0000001011010},
    {1600, 13, 0b0000001011011}, {1664, 13, 0b0000001100100}, {1728, 13, 0b0000001100101},
};

// Table 3b/T.4 - Extended make-up codes, runs 1792 to 2560, the same for
// both colours.
constexpr CCITTCODE aExtendedMakeUp[] = {
    {1792, 11, 0b00000001000},  {1856, 11, 0b00000001100},  {1920, 11, 0b00000001101},
    {1984, 12, 0b000000010010}, {2048, 12, 0b000000010011}, {2112, 12, 0b000000010100},
    {2176, 12, 0b000000010101}, {2240, 12, 0b000000010110}, {2304, 12, 0b000000010111},
    {2368, 12, 0b000000011100}, {2432, 12, 0b000000011101}, {2496, 12, 0b000000011110},
    {2560, 12, 0b000000011111},
};

constexpr size_t cWhiteCodes = std::size(aWhiteTerminating) + std::size(aWhiteMakeUp) + std::size(aExtendedMakeUp);
constexpr size_t cBlackCodes = std::size(aBlackTerminating) + std::size(aBlackMakeUp) + std::size(aExtendedMakeUp);

template <size_t N, size_t A, size_t B, size_t C>
constexpr std::array<CCITTCODE, N> search_order(const CCITTCODE (&a)[A], const CCITTCODE (&b)[B],
                                                const CCITTCODE (&c)[C]) {
  std::array<CCITTCODE, N> out{};
  size_t n = 0;
  for (const auto& e : a) out[n++] = e;
  for (const auto& e : b) out[n++] = e;
  for (const auto& e : c) out[n++] = e;
  std::sort(out.begin(), out.end(), [](const CCITTCODE& x, const CCITTCODE& y) {
    return x.cBits != y.cBits ? x.cBits < y.cBits : x.usCode < y.usCode;
  });
  return out;
}

constexpr auto aWhiteCodes = search_order<cWhiteCodes>(aWhiteTerminating, aWhiteMakeUp, aExtendedMakeUp);
constexpr auto aBlackCodes = search_order<cBlackCodes>(aBlackTerminating, aBlackMakeUp, aExtendedMakeUp);

}  // namespace

const CCITTTABLE ccittWhiteCodes = {aWhiteCodes.data(), (ULONG)aWhiteCodes.size(), aWhiteCodes.front().cBits,
                                    aWhiteCodes.back().cBits};
const CCITTTABLE ccittBlackCodes = {aBlackCodes.data(), (ULONG)aBlackCodes.size(), aBlackCodes.front().cBits,
                                    aBlackCodes.back().cBits};
