#pragma once
// The binary and text bodies of a NINJA file, read into a TNinjaContent and
// built from a TNinja. The header, the compression and the checks on what may
// be written live in unitNinja.cpp.

#include <optional>

#include "unitNinja.h"

namespace tarnix {

// What a NINJA file says, read from its bytes.
struct TNinjaContent {
    std::string Version;
    std::string Encoding;
    // Lower-case, cut to their capacities. Absent when the file names none:
    // a text body without a digest line, or an unknown encoding.
    std::optional<TFileDigests> Digests;
    std::vector<TPatchItem> Items;
};

// Appends an item read from a patch, refusing one that reaches past 4 GiB and
// one item too many.
void AddNinjaItem(std::vector<TPatchItem>& items, TPatchItem item);
// Digest texts as stored: lower-case and cut to 8, 32 and 40 characters.
TFileDigests StoredDigests(std::string crc32, std::string md5, std::string sha1);

void ParseNinjaBinary(std::string_view body, TNinjaContent& content);
TBytes BuildNinjaBinary(const TNinja& patch);

// `text` ends at its first zero byte; with `skipHeader` its first line is the
// file's header line.
void ParseNinjaText(std::string_view text, bool skipHeader, TNinjaContent& content);
TBytes BuildNinjaText(const TNinja& patch);

} // namespace tarnix
