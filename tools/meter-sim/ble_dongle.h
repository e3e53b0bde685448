// A BLED112-style BLE dongle hosting simulated meters: it answers the library's BGAPI
// commands, reports advertisements while discovering, keeps connections, serves the meters'
// attributes and streams their notifications.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tools/meter-sim/bgapi_framer.h"
#include "tools/meter-sim/meter_profile.h"

namespace metersim {

struct DongleOptions {
  int refuseDiscover = 0;         // answer this many gap_discover commands with an error
  bool foreignAdvertiser = true;  // also report a device that is not a meter
};

class BleDongle {
 public:
  explicit BleDongle(std::vector<MeterProfile> meters, DongleOptions options = {});

  std::vector<std::uint8_t> receive(std::span<const std::uint8_t> bytes);
  // Called every few milliseconds: one advertisement while discovering.
  std::vector<std::uint8_t> tick();
  // The meter's link drops without being asked to (out of range, battery).
  std::vector<std::uint8_t> dropLink(int meter);

  bool discovering() const { return discovering_; }
  int linkCount() const { return static_cast<int>(links_.size()); }
  std::optional<std::uint8_t> linkHandle(int meter) const;
  const std::vector<MeterProfile>& meters() const { return meters_; }

  static std::vector<std::uint8_t> ScanResponse(const Address& sender,
                                                std::span<const std::uint8_t> adData);
  static std::vector<std::uint8_t> NameAdvertisement(const std::string& name);

 private:
  struct Link {
    std::uint8_t handle;
    int meter;
    std::uint16_t integrationTime;
  };
  void onCommand(const Packet& packet, std::vector<std::uint8_t>& out);
  void onWrite(Link& link, std::uint16_t handle, std::span<const std::uint8_t> value,
               std::vector<std::uint8_t>& out);
  Link* findLink(std::uint8_t handle);
  std::uint8_t freeHandle() const;

  std::vector<MeterProfile> meters_;
  std::vector<int> refusalsLeft_;
  DongleOptions options_;
  BgapiFramer framer_;
  bool discovering_ = false;
  std::size_t nextAdvertiser_ = 0;
  std::vector<Link> links_;
};

}  // namespace metersim
