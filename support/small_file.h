// Reading a small data file whole, for the loaders of the pictures and the weights.
#pragma once
#include <string>

// The whole of the file at `path` in `bytes`, read through one descriptor opened without
// blocking, so a FIFO or a device can stall nobody. Null when it was read, else why not
// ("missing or unreadable", "not a regular file", "far too large a file" beyond `most_bytes`,
// "empty or unreadable"), with `bytes` empty.
const char* read_small_file(const char* path, long long most_bytes, std::string& bytes);
