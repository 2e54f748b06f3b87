// Room kept for the way out. A block of memory is taken at start-up and given up the moment an
// allocation fails, so that the stop which follows (the exception itself, the report, the last
// frame, giving the terminal back) finds memory to run in. The failing allocation still throws
// std::bad_alloc, which start_program turns into "Out of memory".
#pragma once

namespace console {

// Takes the block and arms the give-up. False when the block cannot be had: too little memory to
// start (the caller refuses to start, without allocating).
bool hold_memory_reserve();

}  // namespace console
