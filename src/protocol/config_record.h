#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "protocol/command_meaning.h"
#include "protocol/tavik_protocol.h"

// The field device's configuration record: class byte 0x10, a category
// code, then up to five value bytes. Row 1 shows the part of it that belongs
// to the chosen category.
using ConfigRecord = std::array<std::uint8_t, tavik::kConfigRecordBytes>;

enum ConfigCategory : int {
    kCategoryCommunication = 0,
    kCategoryReceiveAddress = 1,
    kCategorySendData = 2,
    kCategorySendAddress = 3,
    kCategorySendPeriod = 4,
    kCategoryCan = 5,
};

// True for the categories 0..4 that have a record.
bool HasConfigRecord(int category);

// Bytes 0 and 1 for a category 0..4; nothing for any other.
void WriteConfigHeader(ConfigRecord& record, int category);

// The bit fields of byte 2 in the communication category: each setter
// replaces only its own bits.
void SetCanRateBits(ConfigRecord& record, int selection);      // bits 0..3
void SetFrameFormatBit(ConfigRecord& record, int selection);   // bit 4
void SetResponseKindBits(ConfigRecord& record, int selection); // bits 5..7 = selection + 2

// The low digit of a pair in the address categories: a-f/A-F give 10..15,
// anything else its code minus '0', modulo 256.
std::uint8_t RawDigitValue(char c);

// The value bytes a typed value text gives in its category. Positions past
// the end of a shorter text read as the digit 0. Other categories read nothing.
void ApplyConfigValueText(ConfigRecord& record, int category, std::string_view text);

// How many bytes of the record row 1 shows in a category; 0 for a category
// without a record.
int ConfigRecordLength(const ConfigRecord& record, int category);

// Row 1: "%02X " for each shown byte.
std::string FormatConfigRecord(const ConfigRecord& record, int category);

// A configuration record read back in its category's words; a record of no
// category, or of the wrong length for its category, is unknown.
CommandMeaning DecodeConfigRecord(std::span<const std::uint8_t> bytes);
