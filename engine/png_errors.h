#pragma once
// The PNG codec's errors. Each derives directly from Exception and carries the codec's own text.

#include <string>

#include "platform/core/exception.h"

LUMETRA_EXCEPTION(EPngError, Exception);
LUMETRA_EXCEPTION(EPNGUnknownCriticalChunk, Exception);
LUMETRA_EXCEPTION(EPNGUnknownCompression, Exception);
LUMETRA_EXCEPTION(EPNGUnknownInterlace, Exception);
LUMETRA_EXCEPTION(EPngUnexpectedEnd, Exception);
LUMETRA_EXCEPTION(EPNGNoImageData, Exception);
LUMETRA_EXCEPTION(EPNGOutMemory, Exception);
LUMETRA_EXCEPTION(EPNGHeaderNotPresent, Exception);
LUMETRA_EXCEPTION(EPNGInvalidNewSize, Exception);
LUMETRA_EXCEPTION(EPngInvalidCRC, Exception);
LUMETRA_EXCEPTION(EPngInvalidIHDR, Exception);
LUMETRA_EXCEPTION(EPNGMissingMultipleIDAT, Exception);
LUMETRA_EXCEPTION(EPNGZLIBError, Exception);
LUMETRA_EXCEPTION(EPNGInvalidPalette, Exception);
LUMETRA_EXCEPTION(EPNGInvalidFileHeader, Exception);
LUMETRA_EXCEPTION(EPNGIHDRNotFirst, Exception);
LUMETRA_EXCEPTION(EPNGSizeExceeds, Exception);

// A message of the codec: its key in the program's string table, so that a language file can
// translate it, and the text it has where no table does.
struct TPngMessage {
    const char* Key;
    const char* Text;
    operator std::string() const;
};

namespace png_messages {
inline constexpr TPngMessage NoSuchPaletteEntry{"pngNoSuchPaletteEntry",
                                                "There is no such palette entry."};
inline constexpr TPngMessage IncompatibleChunks{"pngIncompatibleChunks",
                                                "The chunks must be compatible to be assigned."};
inline constexpr TPngMessage UnknownCriticalChunk{
    "pngUnknownCriticalChunk",
    "This \"Portable Network Graphics\" image contains an unknown critical part which could not be "
    "decoded."};
inline constexpr TPngMessage UnknownCompression{
    "pngUnknownCompression",
    "This \"Portable Network Graphics\" image is encoded with an unknown compression scheme which "
    "could not be decoded."};
inline constexpr TPngMessage UnknownInterlace{
    "pngUnknownInterlace",
    "This \"Portable Network Graphics\" image uses an unknown interlace scheme which could not be "
    "decoded."};
inline constexpr TPngMessage UnexpectedEnd{
    "pngUnexpectedEnd",
    "This \"Portable Network Graphics\" image is invalid because the decoder found an unexpected "
    "end of the file."};
inline constexpr TPngMessage NoImageData{
    "pngNoImageData", "This \"Portable Network Graphics\" image contains no data."};
inline constexpr TPngMessage OutMemory{"pngOutMemory",
                                       "Some operation could not be performed because the system "
                                       "is out of resources. Close some windows and try again."};
inline constexpr TPngMessage HeaderNotPresent{
    "pngHeaderNotPresent",
    "This operation is not valid because the current image contains no valid header."};
inline constexpr TPngMessage InvalidNewSize{"pngInvalidNewSize",
                                            "The new size provided for image resizing is invalid."};
inline constexpr TPngMessage InvalidCRC{"pngInvalidCRC",
                                        "This \"Portable Network Graphics\" image is not valid "
                                        "because it contains invalid pieces of data (crc error)"};
inline constexpr TPngMessage InvalidIHDR{
    "pngInvalidIHDR",
    "The \"Portable Network Graphics\" image could not be loaded because one of its main piece of "
    "data (ihdr) might be corrupted"};
inline constexpr TPngMessage MissingMultipleIDAT{
    "pngMissingMultipleIDAT",
    "This \"Portable Network Graphics\" image is invalid because it has missing image parts."};
inline constexpr TPngMessage ZLIBError{
    "pngZLIBError", "Could not decompress the image because it contains invalid compressed data."};
inline constexpr TPngMessage InvalidPalette{
    "pngInvalidPalette", "The \"Portable Network Graphics\" image contains an invalid palette."};
inline constexpr TPngMessage InvalidFileHeader{
    "pngInvalidFileHeader",
    "The file being readed is not a valid \"Portable Network Graphics\" image because it contains "
    "an invalid header. "
    "This file may be corruped, try obtaining it again."};
inline constexpr TPngMessage IHDRNotFirst{
    "pngIHDRNotFirst",
    "This \"Portable Network Graphics\" image is not supported or it might be invalid.\r\n(IHDR "
    "chunk is not the first)"};
inline constexpr TPngMessage SizeExceeds{
    "pngSizeExceeds",
    "This \"Portable Network Graphics\" image is not supported because either it's width or height "
    "exceeds the maximum "
    "size, which is 65535 pixels length."};
} // namespace png_messages

// The inflate/deflate error text with the description of a zlib result code appended.
std::string PngZlibErrorMessage(int code);
