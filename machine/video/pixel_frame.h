// A picture as the monitor shows it: 8-bit red, green and blue per pixel, row by row
// from the top left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace machine {

struct Rgb {
  uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

class PixelFrame {
 public:
  PixelFrame() = default;
  // A black frame.
  PixelFrame(int width, int height)
      : width_(width), height_(height), bytes_(static_cast<std::size_t>(width * height) * 3, 0) {}

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }

  Rgb at(int x, int y) const {
    const uint8_t* p = &bytes_[offset(x, y)];
    return {p[0], p[1], p[2]};
  }
  void set(int x, int y, Rgb c) {
    uint8_t* p = &bytes_[offset(x, y)];
    p[0] = c.red;
    p[1] = c.green;
    p[2] = c.blue;
  }
  // Three bytes a pixel, `width() * 3` bytes a row.
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::size_t offset(int x, int y) const {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
            static_cast<std::size_t>(x)) *
           3;
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> bytes_;
};

}  // namespace machine
