// Writes the seed corpus of the meter file fuzzer: small measurement files in the meters' format,
// one per variant the reader distinguishes. Usage: meter_fuzz_seeds <folder>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Builds one data point object: timestamp and lux text inserted as given, integration time 100,
// the flicker pairs (which end in their own comma, or are empty), then the spectrum pairs keyed
// 380, 381, ...; values cycle every 37 keys, e.g. key 381 gets to_string(0.015), "0.015000".
std::string Point(const std::string& timestamp, const std::string& lux, int values,
                  const std::string& flicker) {
  std::string text = "{\"timestamp\":" + timestamp + ",\"lux\":" + lux +
                     ",\"integrationTime\":100," + flicker + "\"spectrumPoints\":[";
  for (int i = 0; i < values; ++i) {
    if (i > 0) text += ",";
    text += "\"" + std::to_string(380 + i) + "\":" + std::to_string(0.01 * (i % 37) + 0.005);
  }
  return text + "]}";
}

// Wraps the header pairs and the points in one object with a data_points array, putting lineEnd
// after the header and around the array's contents.
std::string File(const std::string& header, const std::string& points, const std::string& lineEnd) {
  return "{" + header + "," + lineEnd + "\"data_points\":[" + lineEnd + points + lineEnd + "]}" +
         lineEnd;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string header =
      "\"product_name\":\"Lamp\",\"manufacturer\":\"Acme\",\"agent\":\"Kim\",\"temperature\":23.5,"
      "\"humidity\":\"41\",\"distance\":\"1.5\",\"lampWarmingTime\":\"10\",\"withBackgroundLight\":"
      "true,"
      "\"latitude\":\"52.1\",\"longitude\":\"5.1\",\"device_name\":\"KVX-1\",\"notes\":\"n\"";
  const std::string flicker =
      "\"flickerPercent\":12.5,\"flickerIndex\":0.04,\"flickerFrequency\":100,";
  // One seed per reader variant: a full spectrum, lux given as an object with CR LF line ends,
  // points out of timestamp order with a tie, a short spectrum with a non-numeric timestamp and no
  // line breaks, and a file without points.
  const struct {
    const char* name;
    std::string text;
  } seeds[] = {
      {"one_point", File(header, Point("1700000000", "250", 401, flicker), "\n")},
      {"lux_object", File(header, Point("1700000000", "{\"lux\":250,\"fc\":23}", 401, ""), "\r\n")},
      {"unordered", File(header,
                         Point("30", "0", 20, flicker) + "," + Point("10", "5", 20, "") + "," +
                             Point("10", "7", 20, flicker),
                         "\n")},
      {"short_spectrum", File("\"device_name\":\"KVT\"", Point("abc", "1,5", 3, ""), "")},
      {"no_points", "{" + header + "}"},
  };
  for (const auto& seed : seeds) {
    std::ofstream out(std::string(argv[1]) + "/" + seed.name, std::ios::binary);
    out << seed.text;
    if (!out) return 1;
  }
  return 0;
}
