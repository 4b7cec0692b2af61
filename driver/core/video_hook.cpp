#include "driver/core/video_hook.h"

#include <array>

#include "common/install_signature.h"
#include "driver/core/hook_chain.h"
#include "driver/core/private_calls.h"
#include "driver/core/video_post_processing.h"

namespace driver {

namespace {
using VideoFunction = void (*)(platform::Cpu&);

constexpr uint8_t kCharacterGenerator = 0x11;
constexpr uint8_t kFirstInformationSubfunction = 0x20;  // 11h: AL from here on loads nothing
constexpr uint16_t kRestoreVideoState = 0x1C02;

void pass_on_video(platform::Cpu& cpu) {
  pass_on(cpu, common::Hook::kVideo);
}

void then_post_process(platform::Cpu& cpu) {
  call_previous(cpu, common::Hook::kVideo);
  full_post_processing(cpu);
}

void then_reshow(platform::Cpu& cpu) {
  call_previous(cpu, common::Hook::kVideo);
  reshow_status_line(cpu);
}

// Functions 00h-07h: mode set, cursor and page calls, scrolls.
constexpr std::array<VideoFunction, 8> kVideoFunctions = {
    then_post_process,  // 00h set mode
    pass_on_video,      // 01h cursor shape
    pass_on_video,      // 02h cursor position
    pass_on_video,      // 03h read cursor
    pass_on_video,      // 04h light pen
    then_reshow,        // 05h select page
    then_reshow,        // 06h scroll up
    then_reshow,        // 07h scroll down
};

// 11h: only the font-loading subfunctions (AL below 20h as the BIOS hands it back)
// change the character height.
void character_generator(platform::Cpu& cpu) {
  call_previous(cpu, common::Hook::kVideo);
  if (cpu.al() < kFirstInformationSubfunction) full_post_processing(cpu);
}
}  // namespace

void video_hook(platform::Cpu& cpu) {
  cpu.sti();
  if (cpu.ah() >= common::kSignatureCheckedFrom) {
    private_call(cpu);
  } else if (cpu.ah() == kCharacterGenerator) {
    character_generator(cpu);
  } else if (cpu.ax == kRestoreVideoState) {
    then_post_process(cpu);
  } else if (cpu.ah() < kVideoFunctions.size()) {
    kVideoFunctions[cpu.ah()](cpu);
  } else {
    pass_on_video(cpu);
  }
}

}  // namespace driver
