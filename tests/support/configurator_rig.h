// The configurator as a user meets it: a machine with DOS, the BIOS and one adapter,
// drive C: a temporary folder holding TVK.EXE and TVKCFG.EXE, driven by headless script
// lines (keys typed into the shell and into tvkcfg). The drive can be made to fail.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine.h"
#include "tools/image_builder.h"

namespace testing_support {

struct ConfiguratorRun {
  std::string output;     // what the script printed
  std::string error;      // a script error or machine fault, empty when none
  uint8_t exit_code = 0;  // the last program's, from DOS function 4Dh after the script
};

class ConfiguratorRig {
 public:
  explicit ConfiguratorRig(machine::AdapterKind adapter = machine::AdapterKind::kVga);
  ~ConfiguratorRig();
  ConfiguratorRig(const ConfiguratorRig&) = delete;
  ConfiguratorRig& operator=(const ConfiguratorRig&) = delete;

  const std::filesystem::path& drive() const { return drive_; }
  void put_file(std::string_view name, const std::vector<uint8_t>& bytes);
  void put_driver(tools::DriverBuild build);
  std::vector<uint8_t> file(std::string_view name) const;
  std::set<std::string> file_names() const;

  // Boots, lets `prepare` change the machine (drive faults), runs the script lines, then
  // lets `inspect` look at the machine before it goes.
  ConfiguratorRun run(std::string_view script,
                      const std::function<void(machine::Machine&)>& prepare = {},
                      const std::function<void(machine::Machine&)>& inspect = {});

 private:
  machine::AdapterKind adapter_;
  std::filesystem::path drive_;
};

// The delivered driver with its data block changed by `edit` before it is written.
std::vector<uint8_t> edited_driver(tools::DriverBuild build,
                                   const std::function<void(std::vector<uint8_t>&)>& edit);

}  // namespace testing_support
