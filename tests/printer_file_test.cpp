// The printer file: LPT1's bytes appended through the driver's code page as UTF-8.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/printer_file.h"

namespace {

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class PrinterFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("tavrik_printer_file_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(PrinterFileTest, BytesArePrintedThroughTheCodePageAfterWhatTheFileHeld) {
  const std::filesystem::path file = folder_ / "lpt1.txt";
  std::ofstream(file) << "earlier\n";
  machine::Printer lpt1;  // outlives the printer file, which lets go of it at its end
  {
    frontends::PrinterFile printer(file);
    ASSERT_EQ(printer.error(), "");
    printer.attach(lpt1);
    // Strobes each byte as the BIOS does: data, then the strobe bit up and down.
    const std::vector<uint8_t> bytes = {'A', '\r', '\n', 0x80, 0xA0, '\r',
                                        'B', '\t', '\n', 0x0C, 'C',  '\n'};
    for (uint8_t b : bytes) {
      lpt1.port_out(machine::Printer::kBasePort, b);
      lpt1.port_out(machine::Printer::kBasePort + 2, 0x0D);
      lpt1.port_out(machine::Printer::kBasePort + 2, 0x0C);
    }
    EXPECT_EQ(lpt1.output().size(), 12u);  // the capture still sees every byte
  }
  EXPECT_EQ(read_file(file),
            "earlier\nA\n\xD0\x90\xD0\xB0\nB\t\n\x0C"
            "C\n");
}

TEST_F(PrinterFileTest, AFileThatCannotBeOpenedIsAnError) {
  machine::Printer lpt1;
  std::optional<frontends::PrinterFile> holder;
  const auto error = frontends::attach_printer_file(holder, folder_ / "missing" / "lpt1.txt", lpt1);
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("cannot open the printer file"), std::string::npos) << *error;
  EXPECT_FALSE(frontends::attach_printer_file(holder, std::nullopt, lpt1));
}

}  // namespace
