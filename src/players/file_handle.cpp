#include "players/file_handle.h"

#include <fcntl.h>

#include <cerrno>
#include <type_traits>

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    close();
    files_ = other.files_;
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileHandle FileHandle::open(FileSystem& files, const std::filesystem::path& path, int flags,
                            int mode) {
  return FileHandle(files, files.open(path, flags, static_cast<mode_t>(mode)));
}

bool FileHandle::close() {
  if (fd_ < 0) return true;
  const bool ok = files_->close(fd_) == 0;
  fd_ = -1;
  return ok;
}

namespace {

// Calls step(done) for the bytes from done on until size are done: the count done, which
// is short only when a call moved nothing (the end of a file), or -1 on an error.
template <typename Step>
ssize_t whole(std::size_t size, Step step) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = step(done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

template <typename T>
T* advanced(T* bytes, std::size_t by) {
  using Byte = std::conditional_t<std::is_const_v<T>, const unsigned char, unsigned char>;
  return reinterpret_cast<Byte*>(bytes) + by;
}

// A count short of size, where an error was not the cause: errno says what stopped it.
bool all_of(ssize_t count, std::size_t size, int short_error) {
  if (count < 0) return false;
  if (static_cast<std::size_t>(count) == size) return true;
  errno = short_error;
  return false;
}

}  // namespace

bool FileHandle::read_exact_at(void* out, std::size_t size, off_t at) const {
  return all_of(read_to_end(out, size, at), size, ENODATA);
}

bool FileHandle::write_exact_at(const void* bytes, std::size_t size, off_t at) const {
  const ssize_t done = whole(size, [&](std::size_t from) {
    return files_->pwrite(fd_, advanced(bytes, from), size - from, at + static_cast<off_t>(from));
  });
  return all_of(done, size, EIO);
}

ssize_t FileHandle::read_to_end(void* out, std::size_t size, off_t at) const {
  return whole(size, [&](std::size_t from) {
    return files_->pread(fd_, advanced(out, from), size - from, at + static_cast<off_t>(from));
  });
}

bool FileHandle::write_all(const void* bytes, std::size_t size) const {
  const ssize_t done = whole(size, [&](std::size_t from) {
    return files_->write(fd_, advanced(bytes, from), size - from);
  });
  return all_of(done, size, EIO);
}

bool sync_directory(FileSystem& files, const std::filesystem::path& dir) {
  FileHandle handle = FileHandle::open(files, dir, O_RDONLY | O_DIRECTORY);
  return handle.is_open() && files.fsync(handle.fd()) == 0;
}
