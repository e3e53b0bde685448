/*
 * Simulates a BGAPI dongle on a byte stream: receive() feeds the host's bytes to a framer and
 * answers each complete command through onCommand, appending response and event packets to one
 * output buffer, while tick() emits one scan response per call during discovery, cycling over the
 * meters and an optional foreign advertiser. Connections live in links_, each tying a one-byte
 * handle to a meter index and its current integration time. Attribute reads and writes on a link
 * go to the meter-profile functions, and writes to certain attribute handles stream calibration or
 * measurement notifications.
 */
#include "tools/meter-sim/ble_dongle.h"

#include <algorithm>

#include "tools/meter-sim/usb_meter.h"

namespace metersim {

namespace {
std::vector<std::uint8_t> Result16(std::uint16_t result) {
  std::vector<std::uint8_t> v;
  PutU16(v, result);
  return v;
}

// Payload of the connection handle followed by a little-endian result, the shape of the connection
// and attribute client responses here.
std::vector<std::uint8_t> ConnectionResult(std::uint8_t connection, std::uint16_t result) {
  std::vector<std::uint8_t> v{connection};
  PutU16(v, result);
  return v;
}

// Attribute value event (class 4, id 5): connection, attribute handle, a type byte, the value's
// length as one byte, then the value.
std::vector<std::uint8_t> ValueEvent(std::uint8_t connection, std::uint16_t handle,
                                     std::span<const std::uint8_t> value) {
  std::vector<std::uint8_t> v{connection};
  PutU16(v, handle);
  v.push_back(0x00);  // type
  v.push_back(static_cast<std::uint8_t>(value.size()));
  Append(v, value);
  return EncodePacket(true, 4, 5, v);
}

// The non-meter advertiser tick() reports; gap_connect_direct links only addresses found in
// meters_.
constexpr Address kForeignAddress{0x66, 0x55, 0x44, 0x33, 0x22, 0x12};
}  // namespace

BleDongle::BleDongle(std::vector<MeterProfile> meters, DongleOptions options)
    : meters_(std::move(meters)), options_(options) {
  // refusalsLeft_ runs parallel to meters_ by index: one countdown per meter of connect attempts
  // still to refuse.
  for (const MeterProfile& m : meters_) refusalsLeft_.push_back(m.refuseConnects);
}

std::vector<std::uint8_t> BleDongle::NameAdvertisement(const std::string& name) {
  std::vector<std::uint8_t> ad{0x02, 0x01, 0x06};  // flags
  // A 40-character name gives n = 29 and a length byte of 30, which counts the type byte as well
  // as the name bytes.
  const std::size_t n = std::min<std::size_t>(name.size(), 29);
  ad.push_back(static_cast<std::uint8_t>(n + 1));
  ad.push_back(0x09);  // complete local name
  Append(ad, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(name.data()), n));
  return ad;
}

std::vector<std::uint8_t> BleDongle::ScanResponse(const Address& sender,
                                                  std::span<const std::uint8_t> adData) {
  // -60 stored as a byte gives 0xC4, the signal strength every report carries.
  std::vector<std::uint8_t> v{static_cast<std::uint8_t>(-60), 0x04};  // rssi, scan response
  Append(v, sender);
  v.push_back(0x00);  // public address
  v.push_back(0xff);  // no bond
  v.push_back(static_cast<std::uint8_t>(adData.size()));
  Append(v, adData);
  return EncodePacket(true, 6, 0, v);
}

std::vector<std::uint8_t> BleDongle::tick() {
  std::vector<std::uint8_t> out;
  if (!discovering_) return out;
  const std::size_t advertisers = meters_.size() + (options_.foreignAdvertiser ? 1 : 0);
  if (advertisers == 0) return out;
  // Round robin: with two meters and the foreign advertiser, successive calls report meter 0,
  // meter 1, the foreign device, then meter 0 again.
  const std::size_t i = nextAdvertiser_++ % advertisers;
  if (i < meters_.size()) {
    out = ScanResponse(meters_[i].address, NameAdvertisement(meters_[i].name));
  } else {
    out = ScanResponse(kForeignAddress, NameAdvertisement("Phone"));
  }
  return out;
}

std::vector<std::uint8_t> BleDongle::receive(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out;
  framer_.feed(bytes);
  Packet packet;
  while (framer_.next(&packet)) onCommand(packet, out);
  return out;
}

BleDongle::Link* BleDongle::findLink(std::uint8_t handle) {
  for (Link& l : links_) {
    if (l.handle == handle) return &l;
  }
  return nullptr;
}

std::optional<std::uint8_t> BleDongle::linkHandle(int meter) const {
  for (const Link& l : links_) {
    if (l.meter == meter) return l.handle;
  }
  return std::nullopt;
}

std::uint8_t BleDongle::freeHandle() const {
  // Returns the lowest handle no link uses: with handles 0 and 2 in use it returns 1.
  for (std::uint8_t h = 0;; ++h) {
    if (std::none_of(links_.begin(), links_.end(), [h](const Link& l) { return l.handle == h; }))
      return h;
  }
}

// Removes the meter's link and returns a disconnected event (class 3, id 4) with reason 0x0208;
// the result is empty when the meter has no link.
std::vector<std::uint8_t> BleDongle::dropLink(int meter) {
  std::vector<std::uint8_t> out;
  for (auto it = links_.begin(); it != links_.end(); ++it) {
    if (it->meter != meter) continue;
    std::vector<std::uint8_t> v{it->handle};
    PutU16(v, 0x0208);  // supervision time-out
    links_.erase(it);
    return EncodePacket(true, 3, 4, v);
  }
  return out;
}

void BleDongle::onCommand(const Packet& p, std::vector<std::uint8_t>& out) {
  // Packets flagged as events from the host get no answer; only commands do.
  if (p.event) return;
  const auto& a = p.payload;
  if (p.cls == 6 && p.id == 7) {  // gap_set_scan_parameters
    Append(out, EncodePacket(false, 6, 7, Result16(0)));
  } else if (p.cls == 6 && p.id == 2) {  // gap_discover
    // Each refused discover counts options_.refuseDiscover down, so a value of 2 fails the first
    // two calls and lets the third start discovery.
    if (options_.refuseDiscover > 0) {
      --options_.refuseDiscover;
      Append(out, EncodePacket(false, 6, 2, Result16(0x0181)));
      return;
    }
    Append(out, EncodePacket(false, 6, 2, Result16(0)));
    discovering_ = true;
  } else if (p.cls == 6 && p.id == 4) {  // gap_end_procedure
    discovering_ = false;
    Append(out, EncodePacket(false, 6, 4, Result16(0)));
  } else if (p.cls == 6 && p.id == 3 && a.size() >= 15) {  // gap_connect_direct
    Address address;
    std::copy(a.begin(), a.begin() + 6, address.begin());
    int meter = -1;
    for (std::size_t i = 0; i < meters_.size(); ++i) {
      // The last meter with a matching address wins.
      if (meters_[i].address == address) meter = static_cast<int>(i);
    }
    // Refused for an unknown address, a meter with refusals left, or a meter already linked; the
    // count drops only in the middle case, so refuseConnects = 1 fails the first attempt and lets
    // the second through.
    if (meter < 0 || refusalsLeft_[static_cast<std::size_t>(meter)] > 0 || linkHandle(meter)) {
      if (meter >= 0 && refusalsLeft_[static_cast<std::size_t>(meter)] > 0) {
        --refusalsLeft_[static_cast<std::size_t>(meter)];
      }
      std::vector<std::uint8_t> v = Result16(0x0181);
      v.push_back(0);
      Append(out, EncodePacket(false, 6, 3, v));
      return;
    }
    const std::uint8_t handle = freeHandle();
    // A new link measures at the meter's automaticTime until the host writes attribute 25.
    links_.push_back({handle, meter, meters_[static_cast<std::size_t>(meter)].automaticTime});
    std::vector<std::uint8_t> v = Result16(0);
    v.push_back(handle);
    Append(out, EncodePacket(false, 6, 3, v));
    // The connection status event (class 3, id 0) follows the response: handle, flags 0x05, the
    // address, a zero byte, the little-endian words 12, 100 and 0, then 0xff.
    std::vector<std::uint8_t> status{handle, 0x05};
    Append(status, address);
    status.push_back(0x00);
    PutU16(status, 12);
    PutU16(status, 100);
    PutU16(status, 0);
    status.push_back(0xff);
    Append(out, EncodePacket(true, 3, 0, status));
  } else if (p.cls == 3 && p.id == 0 && a.size() >= 1) {  // connection_disconnect
    const std::uint8_t handle = a[0];
    Link* link = findLink(handle);
    // An unknown handle answers result 0x0186 and nothing more; a known one is removed and
    // followed by a disconnected event with reason 0x0216.
    Append(out, EncodePacket(false, 3, 0, ConnectionResult(handle, link ? 0 : 0x0186)));
    if (!link) return;
    // The pointer difference turns the found link back into an iterator; link is not used after
    // the erase.
    links_.erase(links_.begin() + (link - links_.data()));
    std::vector<std::uint8_t> v{handle};
    PutU16(v, 0x0216);  // terminated by the local host
    Append(out, EncodePacket(true, 3, 4, v));
  } else if (p.cls == 4 && p.id == 4 && a.size() >= 3) {  // attclient_read_by_handle
    const std::uint8_t handle = a[0];
    // The attribute handle is little-endian in payload bytes 1 and 2.
    const std::uint16_t attribute = static_cast<std::uint16_t>(a[1] | (a[2] << 8));
    Link* link = findLink(handle);
    Append(out, EncodePacket(false, 4, 4, ConnectionResult(handle, link ? 0 : 0x0186)));
    if (!link) return;
    const auto value = AttributeValue(meters_[static_cast<std::size_t>(link->meter)], attribute,
                                      link->integrationTime);
    Append(out, ValueEvent(handle, attribute, value));
  } else if (p.cls == 4 && p.id == 5 && a.size() >= 4) {  // attclient_attribute_write
    const std::uint8_t handle = a[0];
    const std::uint16_t attribute = static_cast<std::uint16_t>(a[1] | (a[2] << 8));
    // The declared length is capped at the bytes present: a length byte of 10 with 6 bytes after
    // the header gives 6.
    const std::size_t length = std::min<std::size_t>(a[3], a.size() - 4);
    Link* link = findLink(handle);
    Append(out, EncodePacket(false, 4, 5, ConnectionResult(handle, link ? 0 : 0x0186)));
    if (!link) return;
    // The write is acknowledged by a procedure-completed event (class 4, id 1) with result 0 and
    // the attribute handle, before any notifications the write triggers.
    std::vector<std::uint8_t> done{handle};
    PutU16(done, 0);
    PutU16(done, attribute);
    Append(out, EncodePacket(true, 4, 1, done));
    onWrite(*link, attribute, std::span<const std::uint8_t>(a.data() + 4, length), out);
  }
}

void BleDongle::onWrite(Link& link, std::uint16_t handle, std::span<const std::uint8_t> value,
                        std::vector<std::uint8_t>& out) {
  const MeterProfile& meter = meters_[static_cast<std::size_t>(link.meter)];
  // A write to attribute 25 sets the link's integration time, which later reads of 25 and
  // non-automatic measurements use.
  if (handle == 25 && value.size() >= 2) {
    link.integrationTime = static_cast<std::uint16_t>(value[0] | (value[1] << 8));
  } else if (handle == 54 && !value.empty() && value[0] == 1) {
    // Writing 1 to attribute 54 streams the 4096-byte calibration blob as 256 notifications on
    // attribute 57, each 16 bytes and its index byte, so chunk 3 carries bytes 48 to 63 and ends
    // with 3.
    const auto blob = CalibrationBlob(meter);
    for (int i = 0; i < 256; ++i) {
      std::vector<std::uint8_t> v(blob.begin() + 16 * i, blob.begin() + 16 * (i + 1));
      v.push_back(static_cast<std::uint8_t>(i));
      Append(out, ValueEvent(link.handle, 57, v));
    }
  } else if (handle == 22 && !value.empty()) {
    const std::uint8_t mode = value[0];
    // Mode bit 0x20 measures at the meter's automaticTime, whatever integration time the link
    // holds.
    const std::uint16_t time = (mode & 0x20) ? meter.automaticTime : link.integrationTime;
    const int chunks = MeasurementChunks(meter, mode);
    const auto words = MeasurementFrame(meter, mode, time, chunks);
    // Each chunk is eight little-endian words and its index byte, 17 bytes, on attribute 34; words
    // holds chunks * 8 entries, so every index here is in range.
    for (int i = 0; i < chunks; ++i) {
      std::vector<std::uint8_t> v;
      for (int w = 0; w < 8; ++w) PutU16(v, words[static_cast<std::size_t>(i * 8 + w)]);
      v.push_back(static_cast<std::uint8_t>(i));
      Append(out, ValueEvent(link.handle, 34, v));
    }
  }
}

}  // namespace metersim
