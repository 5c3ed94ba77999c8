#include "frame.hpp"
#include "kernel.hpp"
#include "torus.hpp"

namespace torus {
namespace {
constexpr int kVectorBytes = 32;  // AVX2
}  // namespace
}  // namespace torus

#include "kernel.inl"
#include "kernel_listed.inl"

#include <cstdint>

namespace torus {
namespace {

// The sign bits of the lanes, which comparisons set in every lane they find true.
std::uint32_t lane_bits(Cells flags) {
    using Floats = float __attribute__((vector_size(32)));
    return static_cast<std::uint32_t>(
        __builtin_ia32_movmskps256(__builtin_bit_cast(Floats, flags)));
}

// For each pattern of eight flags, the lanes that hold a set flag, in order, four bits each.
struct PackingOrders {
    std::uint32_t lanes[1 << 8];
};
constexpr PackingOrders packing_orders() {
    PackingOrders orders{};
    for (int flags = 0; flags < 1 << 8; ++flags) {
        int packed = 0;
        for (int lane = 0; lane < 8; ++lane) {
            if ((flags >> lane & 1) != 0) {
                orders.lanes[flags] |= static_cast<std::uint32_t>(lane) << (4 * packed);
                ++packed;
            }
        }
    }
    return orders;
}
constexpr PackingOrders kPackingOrders = packing_orders();

// Eight slots at a time, packed by a permutation looked up from their flags. The
// permutation reads the low three bits of each lane's index, so each lane takes its own
// four bits by a shift alone.
int list_kept(const std::uint64_t (&kept)[kWords], KeptList& list) {
    using Indices = std::uint32_t __attribute__((vector_size(32)));
    constexpr Indices kNibbles = {0, 4, 8, 12, 16, 20, 24, 28};
    int count = 0;
    for (int word = 0; word < kWords; ++word) {
        for (int lane = 0; lane < kWordBits; lane += kLanes) {
            const auto flags = static_cast<std::uint8_t>(kept[word] >> lane);
            Cells slots;
            load(slots, &kSlotNumbers.slot[word * kWordBits + lane]);
            const Indices order = (Indices{} + kPackingOrders.lanes[flags]) >> kNibbles;
            const Cells packed =
                __builtin_ia32_permvarsi256(slots, __builtin_bit_cast(Cells, order));
            __builtin_memcpy(&list.slot[count], &packed, sizeof packed);
            count += __builtin_popcount(flags);
        }
    }
    return count;
}

}  // namespace

void rasterise_avx2(const Turn& turn, const SweepTables& tables, Frame& frame) {
    rasterise_rings(turn, tables, frame);
}

}  // namespace torus
