// AddressSanitizer's settings for every fuzz target. Freed memory is held
// back 8 MB deep instead of 256 MB: a use after free still shows within the
// same input (every input frees far less than that), and new allocations
// reuse memory the process already has instead of faulting in fresh pages,
// which took most of the drawing target's time.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=8"; }
