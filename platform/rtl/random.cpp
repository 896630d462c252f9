/*
 * Steps one atomic 32-bit seed and scales the result to a fraction or an integer, so both draws
 * advance one sequence.
 */
#include "platform/rtl/random.h"

#include <QDateTime>
#include <atomic>

namespace orv {

namespace {

std::atomic<uint32_t> Seed{0};

// The next seed: seed * $08088405 + 1, modulo 2^32.
uint32_t NextSeed() {
  uint32_t current = Seed.load(std::memory_order_relaxed);
  uint32_t next;
  // A failed exchange reloads current, so next is recomputed and no thread's step is lost.
  do {
    next = current * 0x08088405u + 1u;
  } while (!Seed.compare_exchange_weak(current, next, std::memory_order_relaxed));
  return next;
}

}  // namespace

int32_t RandSeed() { return int32_t(Seed.load(std::memory_order_relaxed)); }

void SetRandSeed(int32_t ASeed) { Seed.store(uint32_t(ASeed), std::memory_order_relaxed); }

void Randomize() {
  SetRandSeed(int32_t(uint32_t(QDateTime::currentMSecsSinceEpoch())));
}

double Random() { return double(NextSeed()) * (1.0 / 4294967296.0); }

int32_t Random(int32_t ARange) {
  // Returns before NextSeed, so an empty or negative range leaves the sequence where it was.
  if (ARange <= 0) return 0;
  // The high half of seed * range lies in [0, range).
  return int32_t((uint64_t(NextSeed()) * uint64_t(ARange)) >> 32);
}

}  // namespace orv
