// The sprite-strip loader on its own, without a window: each kind of bad file costs the
// pictures and one warning line, never a block, a crash or gigabytes of memory. That the board
// plays on after one is BoardWidget's; that the real program starts on a FIFO or an
// overflowing header is e2e_bad_strip.sh's.
#include "sprite_strip.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "gui_support.h"

namespace {

// The cases are built when the suite is registered, before a test runs, so a case holds a function
// that makes the file later, in the test body. A warning and a picture do not exclude each other:
// a strip that is too small gives both, the warning and an image of its own size.
struct file_case {
    const char* name;
    std::function<void(const std::string&)> make;  // writes the file, or leaves it out
    const char* warning;  // part of the one stderr line, or nullptr: no line at all
    int w, h;             // the picture the board can draw from; 0 x 0 for none
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of file_case.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const file_case& c, std::ostream* os) { *os << c.name; }

// Should the loader block on a FIFO, a child process that opens it for writing after a few
// seconds lets it go on, so the test fails instead of hanging. A process, not a thread:
// a second thread in the test process changes what valgrind sees of the X connection.
class fifo_watchdog {
public:
    // The file must exist before this runs. stat() does not open the FIFO, so the check itself
    // cannot block, and it follows symlinks. For a missing file or another kind of file no pipe is
    // made and no child started, and fired() then returns false.
    explicit fifo_watchdog(const std::string& path) {
        struct stat st;
        if (stat(path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode) || pipe(report_) != 0) return;
        const char* p = path.c_str();
        pid_ = fork();
        if (pid_ == 0) {
            // A loader that does not block is done long before this, and fired() kills the child
            // in its sleep.
            sleep(3);
            // The loop has no normal end, so the child never gets back into the test code. It
            // stops by the SIGKILL from fired() or by _exit(), which skips the exit handlers and
            // stdio buffers copied from the parent.
            for (;;) {
                // With O_NONBLOCK, opening a FIFO for writing fails at once while nobody has it
                // open for reading. Success therefore means that a reader is there; the open
                // releases one that waits for a writer, and the close that follows gives it end of
                // file.
                int fd = ::open(p, O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    ::close(fd);
                    // One byte for each time a reader was found. It stays in the pipe after the
                    // child's death, so fired() can read it afterwards.
                    if (write(report_[1], "!", 1) != 1) _exit(1);
                }
                // Tries again even after a success, since a reader that was let go may open the
                // FIFO a second time and block again.
                usleep(10000);
            }
        }
        ::close(report_[1]);
        // With no child there is nothing to report, and fired() returns early for a pid_ of -1, so
        // the read end has to be closed here.
        if (pid_ < 0) ::close(report_[0]);
    }
    // Whether it had to let the loader go on; stops the child.
    bool fired() {
        // Also makes a second call harmless: the test calls this once and the destructor again,
        // when pid_ is already -1.
        if (pid_ <= 0) return false;
        // The order matters: once the child is dead and reaped, the last write end of the pipe is
        // closed, as the constructor closed the parent's own. The read below then returns either a
        // stored byte or 0 for end of file, and cannot wait.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        char c;
        bool any = read(report_[0], &c, 1) == 1;
        ::close(report_[0]);
        pid_ = -1;
        return any;
    }
    // Reaps the child also when the test body is left early, by an exception for instance.
    ~fifo_watchdog() { fired(); }

private:
    // Above 0 just while there is a child to stop and a read end to close.
    pid_t pid_ = -1;
    // Read end first, then write end. After the constructor the parent uses the read end alone.
    int report_[2] = {-1, -1};
};

class StripLoader : public ::testing::TestWithParam<file_case> {
protected:
    // gtest builds a new fixture for each case, so each one gets its own work_dir, which outlives
    // the watchdog in the test body.
    work_dir dir;
};

TEST_P(StripLoader, WarnsOnceAndGivesWhatCanBeDrawn) {
    const file_case& c = GetParam();
    c.make(dir.sprite_path());
    // VmPeak is a high-water mark, so memory that the loader reserved and gave back before
    // returning still shows in the difference.
    long peak_before = proc_status_kb("VmPeak");
    // Has to come after make(), since it looks at the file, and before load_strip(), which may
    // block.
    fifo_watchdog watchdog(dir.sprite_path());
    testing::internal::CaptureStderr();
    std::unique_ptr<Fl_Image> strip(load_strip());
    // Asked as soon as the loader is back, so that the child is gone before the checks begin.
    bool blocked = watchdog.fired();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(blocked) << "the loader blocked on the sprite file";
    // A header may declare gigabytes; reading it must not reserve them.
    EXPECT_LT(proc_status_kb("VmPeak") - peak_before, 256 * 1024) << "kB of address space";
    // The PNG reader may add its own lines; the game's own warning comes once.
    size_t ours = 0;
    std::istringstream lines(err);
    // rfind() with position 0 matches at the start of the line and nowhere else, so a line that
    // has the prefix further in is not counted.
    for (std::string line; std::getline(lines, line);) ours += line.rfind("kaltora: ", 0) == 0;
    if (c.warning != nullptr) {
        EXPECT_NE(err.find("./img/classic1.png"), std::string::npos) << err;
        EXPECT_NE(err.find(c.warning), std::string::npos) << err;
        EXPECT_EQ(ours, 1u) << err;
    } else {
        EXPECT_EQ(ours, 0u) << err;
    }
    // The loader owes an image object even for a file it refuses. A fatal check, because the lines
    // below dereference it.
    ASSERT_NE(strip, nullptr);
    if (c.w == 0) {
        // Either sign of an unusable image will do: an error code from fail(), or a side that is
        // not positive.
        EXPECT_TRUE(strip->fail() != 0 || strip->w() <= 0 || strip->h() <= 0)
            << strip->w() << "x" << strip->h();
    } else {
        EXPECT_EQ(strip->fail(), 0);
        EXPECT_EQ(strip->w(), c.w);
        EXPECT_EQ(strip->h(), c.h);
    }
}

// n must be below the length of the coded strip, or substr() returns the whole of it and the file
// is a good one.
void copy_prefix(const std::string& path, size_t n) {
    write_bytes(path, coded_strip(1600, 50).substr(0, n));
}

// The target is stored as given, so a relative one is looked up from the link's own directory. A
// failure throws, so that a case cannot go on without its file.
void link_to(const std::string& target, const std::string& path) {
    if (symlink(target.c_str(), path.c_str()) != 0) throw std::runtime_error("symlink " + path);
}

// A 10x10 strip whose header declares w x h, each side at or past the PNG limit of 2^31 - 1.
void declares(const std::string& path, uint32_t w, uint32_t h) {
    // The pixel data stays that of 10x10; the header alone makes the claim.
    write_bytes(path, with_declared_size(coded_strip(10, 10), w, h));
}

// The last argument makes the test names, which gtest wants unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(Files, StripLoader,
                         ::
                             testing::Values(file_case{"Missing", [](const std::string&) {},
                                                             "cannot read", 0, 0},
                                             file_case{
                                                 "Empty",
                                                 [](const std::string& p) { write_bytes(p, ""); },
                                                 "cannot read", 0, 0},
                                             file_case{
                                                 "NotAPng",
                                                 [](const std::string& p) {
                                                     write_bytes(p, "GIF89a this is no picture");
                                                 },
                                                 "cannot read", 0, 0},
                                             file_case{
                                                 "HeaderOnly",
                                                 [](const std::string& p) { copy_prefix(p, 33); },
                                                 "cannot read", 0, 0},
                                             file_case{
                                                 "TruncatedData",
                                                 [](const std::string& p) { copy_prefix(p, 200); },
                                                 "cannot read", 0, 0},
                                             file_case{
                                                 "TooSmall",
                                                 [](const std::string& p) {
                                                     write_bytes(p, coded_strip(120, 20));
                                                 },
                                                 "smaller than the 1600x50 strip", 120, 20},
                                             file_case{
                                                 "Narrow",
                                                 [](const std::string& p) {
                                                     // The height is right and the width is half of what
                                                     // is needed, so a check of the height alone would
                                                     // let this one through.
                                                     write_bytes(p, coded_strip(800, 50));
                                                 },
                                                 "smaller than the 1600x50 strip", 800, 50},
                                             file_case{
                                                 "TenByTen",
                                                 [](const std::string& p) {
                                                     write_bytes(p, coded_strip(10, 10));
                                                 },
                                                 "smaller than the 1600x50 strip", 10, 10},
                                             // The real strip has an alpha channel; one without is
                                             // as good.
                                             file_case{
                                                 "RgbWithoutAlpha",
                                                 [](const std::string& p) {
                                                     write_bytes(p, coded_strip(1600, 50, false));
                                                 },
                                                 nullptr, 1600, 50},
                                             // Headers that promise far more pixels than the few
                                             // bytes of data that follow.
                                             file_case{"DeclaresTenGigapixels",
                                                             [](const std::string& p) {
                                                                 // 100000 x 100000 is 10,000,000,000 pixels, more
                                                                 // than 32 bits hold.
                                                                 write_bytes(
                                                                     p, with_declared_size(
                                                                            coded_strip(10, 10),
                                                                            100000, 100000));
                                                             },
                                                             "far too large", 0, 0},
                                             file_case{"DeclaresFourHundredMegapixels",
                                                             [](const std::string& p) {
                                                                 // 400,000,000 pixels, or 1.6 GB at four bytes each,
                                                                 // still fit in a signed 32-bit number, so a test for
                                                                 // overflow alone would not refuse this.
                                                                 write_bytes(
                                                                     p, with_declared_size(
                                                                            coded_strip(1600, 50),
                                                                            20000, 20000));
                                                             },
                                                             "far too large", 0, 0},
                                             file_case{"DeclaresSixteenMegapixelsAndOne",
                                                             [](const std::string& p) {
                                                                 // 4097 x 4096 is 16,781,312 pixels, one column of
                                                                 // 4096 more than 4096 x 4096. At four bytes a pixel
                                                                 // that is about 67 MB, below the test's memory
                                                                 // limit, so here it is the warning that proves the
                                                                 // refusal.
                                                                 write_bytes(
                                                                     p, with_declared_size(
                                                                            coded_strip(1600, 50),
                                                                            4097, 4096));
                                                             },
                                                             "far too large", 0, 0},
                                             file_case{"DeclaresFourGigaSquared",
                                                             [](const std::string& p) {
                                                                 // Read as signed 32-bit numbers both sides are -1,
                                                                 // and their product is 1, which would pass for a
                                                                 // tiny picture.
                                                                 declares(p, 0xFFFFFFFFu,
                                                                          0xFFFFFFFFu);
                                                             },
                                                             "far too large", 0, 0},
                                             file_case{"DeclaresThreeGigaSquared",
                                                             [](const std::string& p) {
                                                                 // The product is 9 * 2^60: it fits in 64 bits
                                                                 // unsigned but turns negative when signed, and its
                                                                 // low 32 bits are all 0.
                                                                 declares(p, 0xC0000000u,
                                                                          0xC0000000u);
                                                             },
                                                             "far too large", 0, 0},
                                             file_case{"DeclaresTwoToTheThirtyOneSquared",
                                                             [](const std::string& p) {
                                                                 // The product, 2^62, fits even in a signed 64-bit
                                                                 // number, but four bytes a pixel make it 2^64, which
                                                                 // wraps to 0.
                                                                 declares(p, 0x80000000u,
                                                                          0x80000000u);
                                                             },
                                                             "far too large", 0, 0},
                                             // Files that open but never deliver a picture: none
                                             // may reach the PNG reader.
                                             file_case{"Fifo",
                                                             [](const std::string& p) {
                                                                 // Nothing writes to this FIFO, so a plain open for
                                                                 // reading would wait. This is the case that starts
                                                                 // the watchdog's child.
                                                                 if (mkfifo(p.c_str(), 0600) != 0)
                                                                     throw std::runtime_error(
                                                                         "mkfifo");
                                                             },
                                                             "not a regular file", 0, 0},
                                             file_case{"DevZeroThroughASymlink",
                                                             [](const std::string& p) {
                                                                 // Reading this device never reaches an end. The link
                                                                 // is followed, so what counts is the kind of its
                                                                 // target.
                                                                 link_to("/dev/zero", p);
                                                             },
                                                             "not a regular file", 0, 0},
                                             file_case{"Directory",
                                                             [](const std::string& p) {
                                                                 if (mkdir(p.c_str(), 0700) != 0)
                                                                     throw std::runtime_error(
                                                                         "mkdir");
                                                             },
                                                             "not a regular file", 0, 0},
                                             // A good strip followed by a hole up to 80 MB: too
                                             // much to read in.
                                             file_case{"EightyMegabytes",
                                                             [](const std::string& p) {
                                                                 write_bytes(p,
                                                                             coded_strip(1600, 50));
                                                                 // 80u << 20 is 83,886,080 bytes. The added part
                                                                 // reads as zeros, and the valid strip in front means
                                                                 // that the file's length is the reason to refuse it.
                                                                 std::filesystem::resize_file(
                                                                     p, 80u << 20);
                                                             },
                                                             "far too large a file", 0, 0},
                                             file_case{"SymlinkToAGoodStrip",
                                                             [](const std::string& p) {
                                                                 write_bytes(p + ".real",
                                                                             coded_strip(1600, 50));
                                                                 // Relative to the directory of p, where the line
                                                                 // above put the real file. With the /dev/zero case
                                                                 // this shows that a link is no reason for refusal in
                                                                 // itself.
                                                                 link_to("classic1.png.real", p);
                                                             },
                                                             nullptr, 1600, 50}),
                         case_name());

}  // namespace
