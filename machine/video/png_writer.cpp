#include "machine/video/png_writer.h"

#if TAVRIK_HAVE_PNG

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace machine {

namespace {

constexpr int kTemporaryNameAttempts = 100;

std::string cannot_write(const std::filesystem::path& file, std::string_view reason) {
  return "cannot write " + file.string() + ": " + std::string(reason);
}

// Creates a file of a fresh name beside `file`; returns its descriptor or -1.
int create_temporary(const std::filesystem::path& file, std::filesystem::path& name) {
  // A bare name has no parent, so "." stands in. Staying in the target's folder matters because
  // rename cannot cross file systems.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  const std::string stem = "." + file.filename().string() + "." + std::to_string(getpid());
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    // For shot.png and process 42 the first name is .shot.png.42.0.tmp.
    name = folder / (stem + "." + std::to_string(attempt) + ".tmp");
    // O_EXCL refuses a name already in use, and only that failure moves on to the next number.
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Encodes the frame into an open stream; the error, if any.
std::optional<std::string> encode(const PixelFrame& frame, std::FILE* stream) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.width());
  image.height = static_cast<png_uint_32>(frame.height());
  image.format = PNG_FORMAT_RGB;
  // Rows are packed, 3 bytes a pixel: 640 pixels give a stride of 1920.
  const int ok =
      png_image_write_to_stdio(&image, stream, 0, frame.bytes().data(), frame.width() * 3, nullptr);
  std::string message = image.message;
  png_image_free(&image);
  if (!ok) return message.empty() ? std::string("the PNG library refused the picture") : message;
  return std::nullopt;
}

// What stands at `file` now.
enum class Target { kNothing, kRegularFile, kOther, kUnknown };
Target target_of(const std::filesystem::path& file, int& error) {
  struct stat status {};
  if (lstat(file.c_str(), &status) == 0) {
    return S_ISREG(status.st_mode) ? Target::kRegularFile : Target::kOther;
  }
  error = errno;
  return error == ENOENT ? Target::kNothing : Target::kUnknown;
}

// Gives the temporary the target's name: over the regular file that was there, or, for a
// new name, only while nothing has come to stand at it meanwhile.
int take_name(const std::filesystem::path& temporary, const std::filesystem::path& file,
              Target target) {
  if (target == Target::kRegularFile) return std::rename(temporary.c_str(), file.c_str());
  const int result =
      renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE);
  // A file system that cannot rename so: the plain rename, the name free a moment ago.
  if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
    return std::rename(temporary.c_str(), file.c_str());
  }
  return result;
}

}  // namespace

std::optional<std::string> write_png(const PixelFrame& frame, const std::filesystem::path& file) {
  if (frame.empty()) return cannot_write(file, "the screen shows no picture");
  // Only a regular file is written over: a device, a FIFO, a socket, a folder or a
  // symbolic link (which renaming would replace, not follow) stays as it is.
  int status_error = 0;
  const Target target = target_of(file, status_error);
  if (target == Target::kOther) {
    return cannot_write(file, "it is not a regular file (a device, FIFO, link or folder)");
  }
  if (target == Target::kUnknown) return cannot_write(file, std::strerror(status_error));
  std::filesystem::path temporary;
  const int fd = create_temporary(file, temporary);
  if (fd < 0) return cannot_write(file, std::strerror(errno));
  std::FILE* stream = fdopen(fd, "wb");
  if (stream == nullptr) {
    const int error = errno;
    close(fd);
    unlink(temporary.c_str());
    return cannot_write(file, std::strerror(error));
  }
  std::optional<std::string> error = encode(frame, stream);
  if (!error && std::fflush(stream) != 0) error = std::strerror(errno);
  if (std::fclose(stream) != 0 && !error) error = std::strerror(errno);
  if (!error && take_name(temporary, file, target) != 0) error = std::strerror(errno);
  if (error) {
    unlink(temporary.c_str());
    return cannot_write(file, *error);
  }
  return std::nullopt;
}

}  // namespace machine

#else  // no PNG library in this build

namespace machine {

std::optional<std::string> write_png(const PixelFrame&, const std::filesystem::path&) {
  return std::string("this tavrik was built without libpng and cannot write PNG files");
}

}  // namespace machine

#endif
