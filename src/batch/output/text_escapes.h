// Outside texts (file names, header names, group values, the bytes of a bad field) made safe
// for where they are written: a terminal or a message, a CSV or TSV cell, a JSON string, the
// text of an XML document. None of them can break a record or reach a terminal as a control
// sequence, whatever bytes it holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace linefit::batch {

// For a person: control characters and bytes that are not UTF-8 written as \t, \n, \r or
// \xNN; cut to about `limit` characters with "..." when longer.
std::string shown_text(std::string_view text, std::size_t limit = std::string::npos);

// The number of characters a terminal shows for a text from shown_text (UTF-8 sequences
// count one each).
std::size_t shown_width(std::string_view shown);

// A CSV cell: in double quotes, its quotes doubled, when it holds a comma, a quote, a CR or
// an LF, or starts or ends with a blank; else as it is.
std::string csv_cell(std::string_view text);

// A TSV cell: a tab, LF, CR or backslash written as \t, \n, \r or \\.
std::string tsv_cell(std::string_view text);

// Whether the text is valid UTF-8 throughout (json_string writes it unchanged).
bool is_utf8(std::string_view text);

// A JSON string with its quotes: control characters escaped, and each byte that is not part
// of valid UTF-8 written as U+FFFD, so that the record is always valid JSON.
std::string json_string(std::string_view text);

// The text of an XML element or attribute value: &, <, >, " and ' written as entities, and
// each byte that is not part of valid UTF-8, each control character and each character XML
// does not allow (U+FFFE, U+FFFF) written as U+FFFD, so that the document stays well-formed.
std::string xml_text(std::string_view text);

}  // namespace linefit::batch
