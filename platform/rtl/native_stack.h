#pragma once
// The native stack of the calling thread, for code that stops deep nesting before the stack
// runs out (the run loops of the script machine, the syntax parser).

#include <cstddef>

namespace orv {

// The lowest address and the size of the calling thread's stack; nullptr (and 0) when they
// cannot be told. Worked out once per thread.
char* ThreadStackLow(std::size_t& ASize);

}  // namespace orv
