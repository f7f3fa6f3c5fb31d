// Inside of the shell services: the MD5 digest that names thumbnails.
#pragma once

#include <cstdint>
#include <string>

namespace pmvx::wp {

// The digest of text as 32 lower-case hexadecimal digits.
std::string md5_hex(const std::string& text);

}  // namespace pmvx::wp
