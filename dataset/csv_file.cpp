#include "dataset/csv_file.h"

#include "dataset/version.h"

std::string CsvVersionLine() {
  std::string line(kCsvTitle);
  line += kVersionText;
  line += "\r\n";
  return line;
}

std::string CsvField(std::string_view value, char delimiter, bool alwaysQuote) {
  const char special[] = {delimiter, '"', '\r', '\n'};
  const bool quote =
      alwaysQuote || value.find_first_of(std::string_view(special, 4)) != std::string_view::npos;
  if (!quote) return std::string(value);
  std::string field = "\"";
  for (char c : value) {
    if (c == '"') field += '"';
    field += c;
  }
  field += '"';
  return field;
}

namespace {

bool IsLineEnd(std::string_view text, std::size_t i) {
  return text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
}

// Position just past the line end at i.
std::size_t SkipLineEnd(std::string_view text, std::size_t i) {
  return text[i] == '\r' ? i + 2 : i + 1;
}

// Reads a quoted field that starts at text[begin] == '"'. Returns the position of what follows
// its closing quote, or npos when it never closes.
std::size_t ReadQuoted(std::string_view text, std::size_t begin, char delimiter,
                       std::string* field) {
  field->clear();
  for (std::size_t i = begin + 1; i < text.size(); ++i) {
    if (text[i] != '"') {
      *field += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '"') {
      *field += '"';
      ++i;
    } else if (i + 1 == text.size() || text[i + 1] == delimiter || IsLineEnd(text, i + 1)) {
      return i + 1;
    } else {
      *field += '"';  // a stray quote of an unquoted value
    }
  }
  return std::string_view::npos;
}

// Reads a quoted field at text[begin] == '"' once a quoted field before it has run to the end of
// the text without closing. The two readings treat every run of double quotes after this field's
// opening run alike (each run is paired from its start), and the earlier one found no closing
// quote there, so this field can close only within its opening run: an odd number of quotes after
// the opening one, followed by the delimiter, a line end or the end of the text. Looking no
// further keeps a text full of unclosed quotes linear to split.
std::size_t ReadQuotedAfterUnclosed(std::string_view text, std::size_t begin, char delimiter,
                                    std::string* field) {
  std::size_t end = begin + 1;
  while (end < text.size() && text[end] == '"') ++end;
  const std::size_t quotes = end - begin - 1;
  const bool closes = end == text.size() || text[end] == delimiter || IsLineEnd(text, end);
  if (quotes % 2 == 0 || !closes) return std::string_view::npos;
  field->assign(quotes / 2, '"');  // pairs stand for one quote each; the last one closes
  return end;
}

}  // namespace

std::vector<CsvRecord> SplitCsvRecords(std::string_view text, char delimiter, std::size_t maxFields,
                                       std::size_t maxRecords) {
  std::vector<CsvRecord> records;
  std::size_t i = 0;
  bool unclosedSeen = false;  // a quoted field has run to the end of the text without closing
  while (i < text.size() && records.size() < maxRecords) {
    CsvRecord record;
    auto keep = [&record, maxFields](std::string&& field) {
      if (record.fields.size() < maxFields) {
        record.fields.push_back(std::move(field));
      } else {
        record.tooManyFields = true;
      }
    };
    const std::size_t lineStart = i;
    bool lineDone = false;
    while (!lineDone) {
      std::string field;
      std::size_t next = std::string_view::npos;
      if (i < text.size() && text[i] == '"') {
        next = unclosedSeen ? ReadQuotedAfterUnclosed(text, i, delimiter, &field)
                            : ReadQuoted(text, i, delimiter, &field);
        if (next == std::string_view::npos) unclosedSeen = true;
      }
      const bool quoted = next != std::string_view::npos;
      if (!quoted) {
        std::size_t end = i;
        while (end < text.size() && text[end] != delimiter && !IsLineEnd(text, end)) ++end;
        field.assign(text.substr(i, end - i));
        next = end;
      }
      i = next;
      if (i < text.size() && text[i] == delimiter) {
        keep(std::move(field));
        ++i;
        continue;
      }
      // The line ends here (or the text does): a last field without its delimiter counts only
      // when it holds something or was written in quotes.
      if (!field.empty() || quoted) keep(std::move(field));
      record.raw = text.substr(lineStart, i - lineStart);
      if (i < text.size()) i = SkipLineEnd(text, i);
      lineDone = true;
    }
    records.push_back(std::move(record));
  }
  return records;
}
