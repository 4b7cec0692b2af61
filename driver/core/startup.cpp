#include "driver/core/startup.h"

#include <string_view>

#include "common/data_block_fields.h"
#include "common/dos_calls.h"
#include "common/install_signature.h"
#include "common/program_dos_calls.h"
#include "common/program_dos_system.h"
#include "driver/core/adapter_detection.h"
#include "driver/core/bios_data.h"
#include "driver/core/driver_block.h"
#include "driver/core/layout_pair.h"
#include "driver/core/read_dos_date.h"
#include "driver/core/resident_size.h"
#include "driver/core/shift_word.h"
#include "driver/core/startup_layout.h"
#include "driver/core/startup_messages.h"
#include "driver/core/video_post_processing.h"
#include "driver/core/video_services.h"
#include "platform/keep_resident.h"

namespace driver {

namespace f = common::field;

namespace {
constexpr uint16_t kEnvironmentWord = 0x2C;  // in the PSP
constexpr uint16_t kStandardHandles = 5;     // 0-4
// The configuration can ask for the 26th line and the printer cut-off; the adapter bits
// and the live status bits are the driver's to find out.
constexpr uint8_t kConfigurableModeFlags = common::kLine26Mode | common::kPrinterCutOff;

bool resident_copy_answers(platform::Cpu& cpu) {
  return private_video_call(cpu, common::kInstallCheck).ah() == common::kInstallAnswer;
}

void hook_vectors(platform::Cpu& cpu, common::ResidentBlock& block) {
  for (int i = 0; i < common::kHookedVectors; ++i) {
    uint8_t vector = static_cast<uint8_t>(block.get(f::vector_interrupt(i)));
    block.set(f::vector_previous(i), common::dos_get_vector(cpu, vector));
    common::dos_set_vector(cpu, vector, {cpu.cs, block.get(f::vector_handler(i))});
  }
}

// Everything a new install does before the layout pair: state, vectors, adapter, screen.
void install(platform::Cpu& cpu, common::ResidentBlock& block) {
  // Cleared before the snapshot below is taken, which would otherwise carry the bit over from
  // kbd_flags_b.
  block.set(f::kbd_flags_b, static_cast<uint8_t>(block.get(f::kbd_flags_b) & ~common::kCyrillicOn));
  read_dos_date(cpu);
  block.set(f::shift_snapshot, read_shift_word(cpu));
  block.set(f::mode_flags,
            static_cast<uint8_t>(block.get(f::initial_mode_flags) & kConfigurableModeFlags));
  hook_vectors(cpu, block);
  detect_adapter(cpu);
  apply_monochrome_rule(cpu);
  // Last, because on an EGA-class adapter it reads the font geometry through the video handler
  // that hook_vectors replaced.
  full_post_processing(cpu);
}

// Compiled in rather than placed in the image with the other messages: on DOS the image's
// texts stay resident, and this leaves with the start-up code.
constexpr std::string_view kUsage =
    "Usage: TVK [letter]\r\n"
    "Installs the Cyrillic driver; started again, loads a layout pair into it.\r\n"
    "  Q  phonetic with letters on the digit row, then BDS\r\n"
    "  B  BDS, then phonetic as Q\r\n"
    "  G  GOST (JCUKEN), then BDS\r\n"
    "  E  phonetic (YAVERT), then BDS\r\n"
    "  Y  phonetic, its W, J and V keys changed, then BDS\r\n"
    "No letter, or any other (as /? is): the pair the configuration chose.\r\n";

void print_usage(platform::Cpu& cpu) {
  for (char c : kUsage) {
    common::dos_call(cpu, {.ax = 0x0200, .dx = static_cast<uint8_t>(c)});  // display character
  }
}

// Into this copy's own block on a new install, the resident copy's on a second start.
void load_layout_pair(platform::Cpu& cpu, common::ResidentBlock& block) {
  const uint16_t psp = common::dos_get_psp(cpu);
  const uint8_t letter = read_command_letter(cpu, psp);
  // A user who asks gets the usage; the start goes on as for any other letter.
  if (usage_requested(cpu, psp, letter)) print_usage(cpu);
  LayoutPair pair =
      choose_layout_pair(block.get(f::layout_choice), letter, custom_table_stored(cpu));
  platform::Registers located = private_video_call(cpu, common::kLocateBlock);
  copy_layout_pair(cpu, pair, {located.es, located.bx});
}

void stay_resident(platform::Cpu& cpu, common::ResidentBlock& block) {
  const uint16_t psp = block.get(f::psp_seg);
  const uint16_t environment = cpu.read16(psp, kEnvironmentWord);
  if (environment != 0) common::dos_free(cpu, environment);
  for (uint16_t handle = 0; handle < kStandardHandles; ++handle) common::dos_close(cpu, handle);
  const bool keep_fonts = block.has_mode(common::kEgaClass) &&
                          common::font_switching_on(block.get(f::font_switch_enabled));
  const uint16_t font_bytes = keep_fonts ? block.get(startup_field::font_bytes) : 0;
  platform::keep_resident(cpu, 0, resident_image_bytes(font_bytes));
}
}  // namespace

void startup(platform::Cpu& cpu) {
  cpu.ds = cpu.cs;
  common::ResidentBlock block = driver_block(cpu);
  block.set(f::psp_seg, cpu.es);
  print_message(cpu, kBannerMessage);

  const bool already_resident = resident_copy_answers(cpu);
  block.set(startup_field::already_resident, already_resident ? 1 : 0);
  if (already_resident) {
    print_message(cpu, kAlreadyInstalledMessage);
  } else {
    install(cpu, block);
  }

  load_layout_pair(cpu, block);
  private_video_call(cpu, common::kShowStatusLine);

  if (block.get(startup_field::already_resident) != 0) {
    common::dos_exit(cpu, 0);
    return;
  }
  stay_resident(cpu, block);
}

}  // namespace driver
