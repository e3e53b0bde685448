// The 19 metadata columns of the data set. A row's information text (CMeasureTable::
// GetRowInfoText) holds the same 19 fields in this order, so these numbers index both.
#pragma once

inline constexpr int kMetaColumnCount = 19;

// Metadata column numbers.
enum MetaColumn {
  kColProductName = 0,
  kColManufacturer = 1,
  kColTimestamp = 2,
  kColFileName = 3,
  kColUser = 4,
  kColTemperature = 5,
  kColHumidity = 6,
  kColDistance = 7,
  kColLampWarmUp = 8,
  kColWithBackground = 9,
  kColPcMeasurement = 10,
  kColLatitude = 11,
  kColLongitude = 12,
  kColDeviceName = 13,
  kColProductPhoto = 14,
  kColFlickerPercent = 15,
  kColFlickerIndex = 16,
  kColFlickerFrequency = 17,
  kColNotes = 18,
};
