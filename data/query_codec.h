#pragma once
// The codec of the query builder's saved models: a checksum of the SQL a model was made for,
// Base64, the model deflated and encoded onto one line, fields of delimited text, and the
// model block inside an SQL text ("/*_WYNMODEL" ... "_WYNEND*/").

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// CRC-32 (ISO-HDLC) of the bytes, as a signed 32-bit number ("123456789" gives -873187034).
std::int32_t wynCRC32(std::string_view text);
// The characters of set removed, then every pair of blanks collapsed until none is left; with
// CR and LF as the set, the normalised SQL the checksum is taken of.
std::string wynRemoveChars(std::string_view text, std::string_view set);
// The n-th field (from 1) of text split at delimiter; with rest, everything after the
// (n-1)-th delimiter but one final delimiter character.
std::string wynExtractField(char delimiter, std::string text, int n, bool rest);
std::string wynBase64Encode(const std::vector<std::uint8_t>& bytes);
// Lenient: characters outside the alphabet count as 0; a trailing partial byte is kept when not
// 0 and the input had no padding.
std::vector<std::uint8_t> wynBase64Decode(std::string_view text);
// Deflated at level 9 (zlib format), then Base64.
std::string wynEncodeText(std::string_view text);
// Base64-decoded, then inflated whole; corrupt input raises EZDecompressionError.
std::string wynDecodeText(std::string_view text);
// A new empty file in the temporary folder whose name starts with prefix; the caller deletes it.
std::string wynTempFileName(std::string_view prefix);

// The markers around the model block that follows the SQL.
inline constexpr std::string_view kModelBegin = "/*_WYNMODEL";
inline constexpr std::string_view kModelEnd = "_WYNEND*/";

// The model text of an SQL text (normalised), or the whole text when it has no end marker.
std::string ExtractModelText(std::string_view text);
// The text without its model block; unchanged when it has none.
std::string RemoveModelText(std::string_view text);
