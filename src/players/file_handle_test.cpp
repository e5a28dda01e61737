/*
 * Checks that reads and writes through a FileHandle either move all their bytes or say why not, on
 * a small real file whose calls can be made to fail. Each test builds an OpenFile, plants faults
 * in its file system where it needs them, then calls the handle and compares the result, errno or
 * the bytes on disk.
 */
#include "players/file_handle.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>

#include "support/faulty_files.h"
#include "support/temp_dir.h"

namespace {

constexpr std::string_view kText = "0123456789abcdefghij";

class OpenFile {
 public:
  explicit OpenFile(int flags = O_RDWR | O_CREAT) {
    std::ofstream(path()) << kText;
    file = FileHandle::open(files, path(), flags);
  }
  std::filesystem::path path() const { return dir.path() / "FILE.DAT"; }
  std::string on_disk() const {
    std::ifstream in(path(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // Members are destroyed in reverse order, so file is closed through files while files and the
  // directory still exist.
  TempDir dir;
  FaultyFileSystem files;
  FileHandle file;
};

// A call broken off by a signal, or one that does only part of the work, is carried on
// from where it stopped: the caller sees the whole of it done.
TEST(FileHandle, InterruptedAndShortCallsAreCarriedOn) {
  struct Case {
    const char* name;
    FileOp op;
    Fault fault;
  };
  const Case cases[] = {
      {"interrupted read", FileOp::Read, Fault::Interrupted},
      {"interrupted write", FileOp::Write, Fault::Interrupted},
      {"half written", FileOp::Write, Fault::ShortWrite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      OpenFile t;
      t.files.fail(c.op, "FILE.DAT", 1, c.fault, 2);
      // One byte more than is read, left zero, ends the string for the comparison.
      char out[6] = {};
      EXPECT_TRUE(t.file.read_exact_at(out, 5, 3));
      EXPECT_STREQ(out, "34567");
      // Offsets 8 to 11 hold 89ab, which these four bytes replace.
      EXPECT_TRUE(t.file.write_exact_at("XYZW", 4, 8));
      EXPECT_EQ(t.on_disk(), "01234567XYZWcdefghij");
    }
    {
      OpenFile t(O_WRONLY | O_APPEND);
      t.files.fail(c.op, "FILE.DAT", 1, c.fault, 2);
      EXPECT_TRUE(t.file.write_all("klmnop", 6));
      EXPECT_EQ(t.on_disk(), std::string(kText) + "klmnop");
    }
  }
}

TEST(FileHandle, TheEndOfTheFileStopsAReadShort) {
  OpenFile t;
  char out[32] = {};
  EXPECT_EQ(t.file.read_to_end(out, sizeof out, 15), 5);
  EXPECT_STREQ(out, "fghij");
  EXPECT_EQ(t.file.read_to_end(out, sizeof out, 40), 0);
  errno = 0;
  // Only 5 of the 10 bytes exist: read_to_end would return 5, while here the short count becomes
  // ENODATA.
  EXPECT_FALSE(t.file.read_exact_at(out, 10, 15));
  EXPECT_EQ(errno, ENODATA);
}

TEST(FileHandle, AFailedCallReportsItsError) {
  OpenFile t;
  t.files.fail(FileOp::Read, "FILE.DAT", 1, Fault::IoError, kEveryCallAfter);
  t.files.fail(FileOp::Write, "FILE.DAT", 1, Fault::NoSpace, kEveryCallAfter);
  char out[8];
  EXPECT_EQ(t.file.read_to_end(out, sizeof out, 0), -1);
  EXPECT_EQ(errno, EIO);
  EXPECT_FALSE(t.file.read_exact_at(out, sizeof out, 0));
  // The failed call's own errno is kept: ENODATA is set only for a count that came up short.
  EXPECT_EQ(errno, EIO);
  EXPECT_FALSE(t.file.write_exact_at("x", 1, 0));
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_FALSE(t.file.write_all("x", 1));
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(t.on_disk(), kText);
}

}  // namespace
