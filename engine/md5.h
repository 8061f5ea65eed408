// MD5 (RFC 1321), for the GUID that names an extended XMP packet: that GUID is by
// definition the MD5 of the extension's bytes, so nothing here guards anything.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

std::array<uint8_t, 16> Md5(std::string_view bytes);
