// A display adapter on the memory and I/O buses, and what its monitor shows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "machine/config.h"
#include "machine/io_bus.h"
#include "machine/memory.h"

namespace machine {

class VideoAdapter : public MemoryMappedDevice, public PortDevice {
 public:
  AdapterKind kind() const { return kind_; }
  bool is_ega_class() const {
    return kind_ == AdapterKind::kEga || kind_ == AdapterKind::kEgaMono ||
           kind_ == AdapterKind::kVga;
  }
  bool is_monochrome() const {
    return kind_ == AdapterKind::kMda || kind_ == AdapterKind::kEgaMono;
  }

  // Claims the adapter's ports on the bus and places its ROM (fonts, tables) in memory.
  virtual void attach(Memory& memory, IoBus& io) = 0;

  // The text rows the monitor displays now, as code page bytes and attributes (one
  // vector per row, two bytes per cell: character then attribute).
  virtual std::vector<std::vector<uint8_t>> displayed_text() const = 0;

 protected:
  explicit VideoAdapter(AdapterKind kind) : kind_(kind) {}

 private:
  AdapterKind kind_;
};

std::unique_ptr<VideoAdapter> make_video_adapter(AdapterKind kind,
                                                 std::function<uint64_t()> clock);

}  // namespace machine
