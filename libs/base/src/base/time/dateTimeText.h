#pragma once

#include <string>

// What a date-time text says beside the point that
// base::format::pointInTimeFromIso8601 reads from it, for the warnings of the
// readers that keep that point.
namespace base::format {

// True when the date-time text reads as it stands: blanks, a date YYYY-MM-DD,
// 'T' or a blank, hh:mm with optional :ss and fraction, then blanks, "Z" and
// blanks, or a UTC offset +hh:mm or -hh:mm that ends the text. The reading
// ignores anything else after the time (an offset followed by blanks too).
// Blanks: space, tab, line feed, vertical tab, form feed, carriage return.
bool isPlainDateTime(std::string const& a_text);

// Why a date-time text that the date-time reading reads is not plainly the
// value it is read as (a one-digit month, another form than
// YYYY-MM-DDThh:mm:ss, text after it); empty for a plain one.
std::string describeIrregularDateTime(std::string const& a_text);

}  // namespace base::format
