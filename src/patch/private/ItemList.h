#pragma once
// Making item lists at their final length. A list that grows moves its
// items, and every move touches fresh memory, which costs more than the
// items' own work; so a reader that can count its records first makes room
// for all of them at once.

#include <algorithm>
#include <vector>

#include "HostMemory.h"
#include "unitGeneral.h"

namespace tarnix {

// Room for `count` more items in `items`, made resident at once. A count
// beyond what any real patch holds is only partly reserved; a list that goes
// on then grows as usual, and the readers' own bounds still apply.
inline void ReserveItems(std::vector<TPatchItem>& items, std::size_t count) {
    constexpr std::size_t kMostReserved = std::size_t{1} << 22;
    items.reserve(items.size() + std::min(count, kMostReserved));
    PrepareToFill(items.data() + items.size(),
                  (items.capacity() - items.size()) * sizeof(TPatchItem));
}

} // namespace tarnix
