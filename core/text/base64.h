#pragma once
// Base64 with the alphabet and padding of RFC 4648, for binary values kept
// as text (export settings in the registry and INI files, embedded pictures).
//
// Decoding skips tabs, carriage returns and line feeds anywhere in the text.

#include <cstddef>
#include <cstdint>
#include <string>

// Bytes the text decodes to: 3 per group of four characters; a group with
// "=" in its third place adds 1, in its fourth place 2, and ends the text
// (nothing after the padding is looked at). -1 for a null text, a character
// outside the alphabet, padding in a group's first or second place, or a
// text that ends inside a group. 0 for the empty text.
int Base64DecodedLength(const char* text);

// Decodes whole groups into the buffer while the text lasts and fewer than
// `length` bytes were written; never writes beyond `length`. A group with
// padding writes its 1 or 2 bytes and ends decoding. A character outside the
// alphabet, misplaced padding or a text ending inside a group ends decoding
// without writing any byte of that group. Result: the bytes written, -1
// without a buffer or text, or with a length below 1.
//
// For an exact result compare Base64DecodedLength with the expected size
// first and decode into a buffer of that size.
int DecodeBase64(const char* text, uint8_t* buffer, int length);

// The text of some bytes: groups of four characters, padded, no line breaks.
std::string EncodeBase64(const void* data, size_t size);
