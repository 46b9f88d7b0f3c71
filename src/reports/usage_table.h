#pragma once
// The usage table: one row per conference with messages, by mail reader.

#include <cstdint>
#include <string_view>

#include "model/conference_table.h"
#include "platform/files.h"

/// Draws the table into `reportFile` (fileArgCount 2) or on the console.
void printUsageTable(const ConferenceTable& table, TextOutputFile& reportFile, std::string_view bbsName,
                     std::string_view startDateText, std::string_view endDateText, int fileArgCount,
                     std::int32_t ezReaderTotal, std::int32_t qMailTotal, std::int32_t relayMailTotal,
                     std::int32_t proDoorTotal, std::int32_t pcBoardTotal, std::int32_t messagesTotal, bool screenColor,
                     bool ansiOutput);
