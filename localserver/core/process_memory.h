#pragma once

namespace localserver {

// Sets glibc's allocator for a process that serves requests; called once, first thing, by the server program (and by
// the benchmark that runs servers in its own process, so that they allocate as the program does).
void configureProcessMemory();

} // namespace localserver
