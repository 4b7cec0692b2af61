/*
 * Stands in for the display hardware with a flat byte array: CPU writes to the video window read
 * back unchanged whatever the adapter kind, and INT 10h goes to pending_service.
 */
#include "machine/bios/bios.h"
#include "machine/machine.h"
#include "machine/pending.h"

namespace machine {

namespace {
class PlainTextAdapter final : public VideoAdapter {
 public:
  explicit PlainTextAdapter(AdapterKind k) : VideoAdapter(k), ram_(0x20000, 0) {}
  void attach(Memory&, IoBus&) override {}
  std::vector<std::vector<uint8_t>> displayed_text() const override { return {}; }
  // The address must lie within 0x20000 bytes from kVideoWindowBegin, since the difference indexes
  // ram_ directly.
  uint8_t memory_read(uint32_t a) override { return ram_[a - kVideoWindowBegin]; }
  void memory_write(uint32_t a, uint8_t v) override { ram_[a - kVideoWindowBegin] = v; }
  uint8_t memory_peek(uint32_t a) const override { return ram_[a - kVideoWindowBegin]; }
  // Every port reads as all ones, whatever was written to it.
  uint8_t port_in(uint16_t) override { return 0xFF; }
  void port_out(uint16_t, uint8_t) override {}
  uint8_t port_peek(uint16_t) const override { return 0xFF; }

 private:
  std::vector<uint8_t> ram_;
};
}  // namespace

// The clock goes unused because nothing in this adapter varies with time.
std::unique_ptr<VideoAdapter> make_video_adapter(AdapterKind kind, std::function<uint64_t()>) {
  return std::make_unique<PlainTextAdapter>(kind);
}
void video_service(platform::Cpu&) { pending_service("INT 10h"); }
void video_power_on(Machine&) {}

}  // namespace machine
