/*
 * Reads a whole text into memory under a byte cap, either from a path through POSIX calls or from
 * an already open stream. Each public function hands an empty string to its helper, which fills it
 * and returns nothing on success or a sentence saying why it refused. That sentence becomes the
 * failed Result. The helpers clear the string before reporting a failure once reading has begun,
 * so partial text is not passed on.
 */
#include "loader/readers/text_file.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace loader {

namespace {

std::string reason_of(int error) {
  switch (error) {
    case ENOENT:
      return "cannot read the file: there is no such file";
    case ENOTDIR:
      return "cannot read the file: a folder on its path is not a folder";
    case EACCES:
    case EPERM:
      return "cannot read the file: permission denied";
    case ELOOP:
      return "cannot read the file: its symbolic links form a loop";
    case EISDIR:
      return "cannot read the file: it is a directory";
    case ENAMETOOLONG:
      return "cannot read the file: its name is too long";
    default:
      return fmt::format("cannot read the file: {}", std::strerror(error));
  }
}

// What a file that is not a regular one is, for the message that refuses it.
std::optional<std::string> not_regular(mode_t mode) {
  if (S_ISREG(mode)) return std::nullopt;
  if (S_ISDIR(mode)) return "cannot read the file: it is a directory";
  if (S_ISFIFO(mode))
    return "cannot read the file: it is a FIFO (a named pipe), not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode))
    return "cannot read the file: it is a device, not a regular file";
  if (S_ISSOCK(mode)) return "cannot read the file: it is a socket, not a regular file";
  return "cannot read the file: it is not a regular file";
}

std::string too_large(std::uintmax_t size, std::uintmax_t max_bytes, const char* what) {
  return fmt::format("the file is {} bytes; {} may hold at most {}", size, what, max_bytes);
}

// Owns one descriptor and closes it on every return path of the reader. A negative value from a
// failed open is held but not closed. Copying is deleted because two owners would close the same
// number twice.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::optional<std::string> fill_from_file(const std::filesystem::path& path,
                                          std::uintmax_t max_bytes, const char* what,
                                          std::string& out) {
  out.clear();
  // Non-blocking, so that opening a FIFO with no writer returns at once; it is refused below.
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return reason_of(errno);
  struct stat st {};
  // Asks the open descriptor, not the path, so the type and size belong to the file that is read
  // even if the path is replaced meanwhile.
  if (::fstat(fd.get(), &st) != 0) return reason_of(errno);
  // A directory can be opened read-only without an error, so it is caught here and not by the
  // check on open.
  if (auto why = not_regular(st.st_mode)) return why;
  const auto size = static_cast<std::uintmax_t>(st.st_size);
  if (size > max_bytes) return too_large(size, max_bytes, what);
  // Never more than one byte past the cap: a file that grows while it is read is refused
  // once it passes the cap, not followed.
  const std::size_t limit = static_cast<std::size_t>(max_bytes) + 1;
  // The spare byte lets end of file show without growing the buffer: a 10-byte file gets 11, the
  // first read can fill 10, and the next returns 0.
  out.resize(static_cast<std::size_t>(std::min(size + 1, max_bytes + 1)));
  std::size_t got = 0;
  while (true) {
    if (got == out.size()) {
      if (out.size() >= limit) break;
      // Reached when the file holds more than its reported size. With a cap of 100, a full buffer
      // of 11 grows to 22, 44, 88 and then 101, where reading stops.
      out.resize(std::min(limit, out.size() * 2));
    }
    const ssize_t n = ::read(fd.get(), out.data() + got, out.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, since later calls may change errno.
      const int error = errno;
      out.clear();
      return reason_of(error);
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > max_bytes) {
    out.clear();
    return too_large(got, max_bytes, what);
  }
  out.resize(got);
  return std::nullopt;
}

std::optional<std::string> fill_from_stream(std::istream& in, std::uintmax_t max_bytes,
                                            const char* what, std::string& out) {
  out.clear();
  char buffer[4096];
  while (in) {
    in.read(buffer, sizeof buffer);
    const auto n = static_cast<std::size_t>(in.gcount());
    // Checked before appending, so the string stays within the cap; a text of exactly the cap is
    // accepted.
    if (out.size() + n > max_bytes) {
      out.clear();
      return fmt::format("the text holds more than {} bytes; {} may hold at most {}", max_bytes,
                         what, max_bytes);
    }
    out.append(buffer, n);
  }
  // A short last read sets the end and fail bits, which is the normal finish; only the bad bit
  // means a real read error.
  if (in.bad()) {
    out.clear();
    return "cannot read the text";
  }
  return std::nullopt;
}

}  // namespace

engine::Result<std::string> read_text_file(const std::filesystem::path& path,
                                           std::uintmax_t max_bytes, const char* what) {
  std::string text;
  if (auto why = fill_from_file(path, max_bytes, what, text)) return engine::fail(*why);
  return text;
}

engine::Result<std::string> read_text_stream(std::istream& in, std::uintmax_t max_bytes,
                                             const char* what) {
  std::string text;
  if (auto why = fill_from_stream(in, max_bytes, what, text)) return engine::fail(*why);
  return text;
}

}  // namespace loader
