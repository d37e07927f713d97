// Writing a whole buffer to a descriptor.
#pragma once

#include <cstddef>
#include <string_view>

// Writes every byte, going on after interrupted and partial writes. False
// (errno set) when the descriptor refuses; what was written stays written.
bool WriteAll(int fd, const void* data, std::size_t length);
bool WriteAll(int fd, std::string_view bytes);
