#include "random.h"

namespace {

int32_t draw(random_table& t) {
    uint32_t sum = static_cast<uint32_t>(t.r[t.front]) + static_cast<uint32_t>(t.r[t.rear]);
    t.r[t.front] = static_cast<int32_t>(sum);
    t.front = t.front == 30 ? 0 : t.front + 1;
    t.rear = t.rear == 30 ? 0 : t.rear + 1;
    return static_cast<int32_t>(sum >> 1);
}

}  // namespace

random_table seeded_table(unsigned seed) {
    random_table t{};
    if (seed == 0) seed = 1;
    // The seed's 32 bits as the C library stores them, then 16807 * r[i - 1] mod (2^31 - 1)
    // without overflow (Schrage), the remainder taken as C's / and % take it.
    int32_t word = static_cast<int32_t>(seed);
    t.r[0] = word;
    for (int i = 1; i < 31; i++) {
        int32_t hi = word / 127773, lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0) word += 2147483647;
        t.r[i] = word;
    }
    t.front = 3;
    t.rear = 0;
    for (int i = 0; i < 310; i++) draw(t);
    return t;
}

void seed_random(unsigned seed) { random_state = seeded_table(seed); }

int32_t next_random() { return draw(random_state); }
