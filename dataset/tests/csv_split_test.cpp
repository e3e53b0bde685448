// SplitCsvRecords against a plain reading of its rules: every quoted field is read from its
// opening quote on, to the end of the text if need be, and read again unquoted when it never
// closes. The splitter must give the same records for every text, however its quotes fall.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "dataset/csv_file.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

bool IsLineEnd(std::string_view text, std::size_t i) {
  return text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
}

bool ReadQuotedPlainly(std::string_view text, std::size_t* i, char delimiter, std::string* field) {
  field->clear();
  for (std::size_t k = *i + 1; k < text.size(); ++k) {
    if (text[k] != '"') {
      *field += text[k];
    } else if (k + 1 < text.size() && text[k + 1] == '"') {
      *field += '"';
      ++k;
    } else if (k + 1 == text.size() || text[k + 1] == delimiter || IsLineEnd(text, k + 1)) {
      *i = k + 1;
      return true;
    } else {
      *field += '"';
    }
  }
  return false;
}

Records SplitPlainly(std::string_view text, char delimiter) {
  Records records;
  std::size_t i = 0;
  while (i < text.size()) {
    std::vector<std::string> fields;
    for (;;) {
      std::string field;
      const bool quoted =
          i < text.size() && text[i] == '"' && ReadQuotedPlainly(text, &i, delimiter, &field);
      if (!quoted) {
        std::size_t end = i;
        while (end < text.size() && text[end] != delimiter && !IsLineEnd(text, end)) ++end;
        field.assign(text.substr(i, end - i));
        i = end;
      }
      if (i < text.size() && text[i] == delimiter) {
        fields.push_back(field);
        ++i;
        continue;
      }
      if (!field.empty() || quoted) fields.push_back(field);
      if (i < text.size()) i += text[i] == '\r' ? 2 : 1;
      break;
    }
    records.push_back(fields);
  }
  return records;
}

Records Split(std::string_view text, char delimiter) {
  Records records;
  for (const CsvRecord& r : SplitCsvRecords(text, delimiter)) records.push_back(r.fields);
  return records;
}

TEST(CsvSplit, EveryShortTextSplitsAsTheRulesRead) {
  // All texts of up to seven characters over quote, delimiter, CR, LF and a letter.
  const char alphabet[] = {'"', ';', '\r', '\n', 'a'};
  for (std::size_t length = 1; length <= 7; ++length) {
    std::vector<std::size_t> digits(length, 0);
    std::string text(length, ' ');
    for (;;) {
      for (std::size_t k = 0; k < length; ++k) text[k] = alphabet[digits[k]];
      ASSERT_EQ(Split(text, ';'), SplitPlainly(text, ';')) << '[' << text << ']';
      std::size_t k = 0;
      while (k < length && ++digits[k] == std::size(alphabet)) digits[k++] = 0;
      if (k == length) break;
    }
  }
}

TEST(CsvSplit, FieldsAfterAnUnclosedQuoteAreReadAsBefore) {
  const char* const texts[] = {
      "\"a,\"\"\",b\r\n",          // an opening run of two quotes after an unclosed field
      "\"a,\"\"\"\",b\r\n",        // three: the run closes the field, one quote inside
      "\"a,\"\"\"\"x,b\r\n",       // three, then a letter: a stray quote, never closes
      "\"a,\",\"\"\n\"x\"y,\"\"",  // empty quoted fields and a stray quote on later lines
      "x,\"open\r\n\"\"\"\"\"",    // a run at the very end of the text
      "\"a,\"b,\"c\"\r\nd\"\",\"e",
  };
  for (const char* text : texts) EXPECT_EQ(Split(text, ','), SplitPlainly(text, ',')) << text;

  const Records expected = {{"\"a", "\"", "b"}};
  EXPECT_EQ(Split("\"a,\"\"\"\",b", ','), expected);
}

TEST(CsvSplit, ALongTextOfUnclosedQuotesKeepsItsFields) {
  std::string text;
  for (int n = 0; n < 20000; ++n) text += "\"a,";
  const std::vector<CsvRecord> records = SplitCsvRecords(text, ',');
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0].tooManyFields);
  ASSERT_EQ(records[0].fields.size(), kMaxCsvFieldsPerLine);
  for (const std::string& field : records[0].fields) ASSERT_EQ(field, "\"a");
}

}  // namespace
