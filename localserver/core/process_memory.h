#pragma once

namespace localserver {

// Sets glibc's allocator for a process that serves requests; called once, first thing, by the server program (and by
// the benchmark that runs servers in its own process, so that they allocate as the program does).
void configureProcessMemory();

// Gives the memory freed since back to the system: what a burst of requests (large replies, many bodies at once) left
// in the allocator's arenas, which it keeps below its trim threshold and wherever a block still in use sits above
// the free ones. Called once the server has been quiet for a few seconds, so that the pages the next request faults
// in anew are not those of a write holding the write lock in the middle of a busy moment.
void releaseFreeMemory();

} // namespace localserver
