// The POSIX console's write to its output: every byte arrives, in order, on an output that
// is full for a while, interrupted by signals or takes part of a write; on an output that
// fails for good the write ends.
#include "child_process.hpp"
#include "first_frame.hpp"
#include "terminal.hpp"
#include "test_names.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): sigaction is POSIX, not C++
#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): the W* macros are POSIX, not C++
#include <sys/poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>

namespace torus {
namespace {

constexpr std::size_t kPayloadSize = 65536;  // many times what a small pipe holds

// Bytes that show a lost, repeated or reordered piece: a period of 251 fits no pipe's page.
std::string pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t k = 0; k < size; ++k) {
        bytes[k] = static_cast<char>(k % 251);
    }
    return bytes;
}

// Whether the thread or process whose stat file this is sleeps, as it does blocked in a
// write or a poll; false once it has ended.
bool asleep(const std::string& stat_path) {
    std::ifstream stat(stat_path);
    std::string line;
    std::getline(stat, line);
    const std::size_t name_end = line.rfind(") ");
    return name_end != std::string::npos && name_end + 2 < line.size() && line[name_end + 2] == 'S';
}

// Waits until `stat_path` sleeps; false if `gone` says it ended first, or the time runs out.
template <class Gone>
bool wait_until_asleep(const std::string& stat_path, Gone gone) {
    const auto deadline = std::chrono::steady_clock::now() + test::kHangLimit;
    while (!asleep(stat_path)) {
        if (gone() || std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

void set_nonblocking(int fd, bool nonblocking) {
    const int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, nonblocking ? flags | O_NONBLOCK : flags & ~O_NONBLOCK);
}

// Writes to fd until it takes no more, and returns what it took.
std::string fill(int fd) {
    set_nonblocking(fd, true);
    std::string filler;
    const std::string chunk(512, 'f');
    ssize_t written = 0;
    while ((written = write(fd, chunk.data(), chunk.size())) > 0) {
        filler.append(chunk, 0, static_cast<std::size_t>(written));
    }
    return filler;
}

// What comes from fd until `size` bytes have come, the writer closes it, or the time runs out.
std::string read_from(int fd, std::size_t size) {
    std::string data;
    const auto deadline = std::chrono::steady_clock::now() + test::kHangLimit;
    char buffer[1000];
    pollfd entry{fd, POLLIN, 0};
    while (data.size() < size && std::chrono::steady_clock::now() < deadline &&
           poll(&entry, 1, 100) >= 0) {
        if ((entry.revents & (POLLIN | POLLHUP)) == 0) {
            continue;
        }
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        data.append(buffer, static_cast<std::size_t>(got));
    }
    return data;
}

// A pipe as small as the system makes one: a page or so, so that a write soon fills it.
struct SmallPipe {
    int read_end = -1;
    int write_end = -1;
    SmallPipe() {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) == 0) {
            read_end = ends[0];
            write_end = ends[1];
            fcntl(write_end, F_SETPIPE_SZ, 4096);
        }
    }
    ~SmallPipe() {
        for (const int fd : {read_end, write_end}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    SmallPipe(const SmallPipe&) = delete;
    SmallPipe& operator=(const SmallPipe&) = delete;
};

std::atomic<int> signals_caught{0};

extern "C" void count_signal(int /*signal*/) {
    signals_caught.fetch_add(1);
}

// A writer thread that hands the payload to write_all and then closes its end, so that the
// reader sees the end of what it wrote.
struct Writer {
    std::atomic<pid_t> tid{0};
    std::atomic<bool> done{false};
    std::thread thread;

    Writer(int fd, const std::string& payload)
        : thread([this, fd, &payload] {
              tid.store(gettid());
              write_all(fd, payload.data(), payload.size());
              close(fd);
              done.store(true);
          }) {}
    ~Writer() { thread.join(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Waits until the thread is blocked in its write; false if it returned first.
    bool blocked() {
        while (tid.load() == 0) {
            std::this_thread::yield();
        }
        return wait_until_asleep("/proc/self/task/" + std::to_string(tid.load()) + "/stat",
                                 [this] { return done.load(); });
    }
};

struct Interruption : test::Named {
    bool nonblocking;  // the output is O_NONBLOCK, as another process sharing it may set
    bool full;         // the output is full before the write
    int signals;       // signals that interrupt the writer while it is blocked
};

class BusyOutput : public testing::TestWithParam<Interruption> {
  protected:
    // A handler that does not restart the calls it interrupts, in this test process only:
    // the program installs none.
    void SetUp() override {
        struct sigaction action{};
        action.sa_handler = count_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        sigaction(SIGUSR1, &action, &previous_usr1_);
        signals_caught.store(0);
        // A writer left blocked by a failed test is released by closing the pipe.
        struct sigaction ignore{};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &ignore, &previous_pipe_);
    }
    void TearDown() override {
        sigaction(SIGUSR1, &previous_usr1_, nullptr);
        sigaction(SIGPIPE, &previous_pipe_, nullptr);
    }

  private:
    struct sigaction previous_usr1_{};
    struct sigaction previous_pipe_{};
};

// The writer blocks (in write on a blocking output, in poll on a non-blocking one), is
// interrupted while it waits, and the reader drains only once it waits: what arrives is
// whatever filled the pipe, then the payload whole and in order.
TEST_P(BusyOutput, EveryByteArrivesInOrder) {
    const Interruption& interruption = GetParam();
    SmallPipe pipe;
    ASSERT_GE(pipe.write_end, 0);
    const std::string filler = interruption.full ? fill(pipe.write_end) : std::string();
    set_nonblocking(pipe.write_end, interruption.nonblocking);
    const std::string payload = pattern(kPayloadSize);
    {
        Writer writer(pipe.write_end, payload);
        pipe.write_end = -1;  // the writer closes it
        bool waiting = writer.blocked();
        EXPECT_TRUE(waiting) << "the write did not block waiting for room";
        for (int sent = 0; waiting && sent < interruption.signals; ++sent) {
            pthread_kill(writer.thread.native_handle(), SIGUSR1);
            while (signals_caught.load() <= sent && !writer.done.load()) {
                std::this_thread::yield();
            }
            waiting = writer.blocked();
            EXPECT_TRUE(waiting) << "the write ended at signal " << sent + 1;
        }
        const std::string arrived = read_from(pipe.read_end, SIZE_MAX);
        close(pipe.read_end);
        pipe.read_end = -1;
        ASSERT_EQ(arrived.size(), filler.size() + payload.size());
        EXPECT_TRUE(arrived == filler + payload) << "bytes reordered or changed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, BusyOutput,
    testing::Values(Interruption{{"NonBlockingFull"}, true, true, 0},
                    Interruption{{"NonBlockingFullSignalledWhileWaiting"}, true, true, 3},
                    Interruption{{"NonBlockingEmptyShortWriteThenFull"}, true, false, 0},
                    Interruption{{"BlockingFullSignalledBeforeAnyByte"}, false, true, 3},
                    Interruption{{"BlockingEmptySignalledAfterPartWritten"}, false, false, 3}),
    test::row_name<Interruption>);

// The built program's standard output is a pipe made non-blocking and full when it starts,
// as when another process shares it. The program waits, and once the pipe is read the
// erase and the first frame arrive whole, then the bell and the next frame's cursor home.
TEST(Program, FirstFrameArrivesWholeThroughAFullNonBlockingPipe) {
    SmallPipe pipe;
    ASSERT_GE(pipe.write_end, 0);
    const std::string filler = fill(pipe.write_end);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setsid();  // no controlling terminal: no colours written to the test's own
        dup2(pipe.write_end, STDOUT_FILENO);
        signal(SIGPIPE, SIG_DFL);
        execl(TORUS_BINARY, "torus", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipe.write_end);
    pipe.write_end = -1;
    int status = 0;
    EXPECT_TRUE(wait_until_asleep("/proc/" + std::to_string(child) + "/stat", [&] {
        return waitpid(child, &status, WNOHANG) == child;
    })) << "the program ended";

    // Erase in display, cursor home; the frame; then BEL and cursor home again.
    const std::string expected =
        filler + "\x1b[2J" + "\x1b[H" + test::first_frame_text() + "\a" + "\x1b[H";
    const std::string arrived = read_from(pipe.read_end, expected.size());
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    ASSERT_GE(arrived.size(), expected.size());
    EXPECT_TRUE(arrived.compare(0, expected.size(), expected) == 0)
        << "the stream after the filler begins "
        << testing::PrintToString(arrived.substr(filler.size(), 16));
}

// What an output that fails for good is made of, handed to a child process.
enum class Dead : std::uint8_t {
    dev_full,
    no_reader,
    no_reader_nonblocking,
    reader_leaves_while_waiting,
    closed
};

struct DeadOutput : test::Named {
    Dead kind;
};

class FailedOutput : public testing::TestWithParam<DeadOutput> {};

// The write gives up and returns, as the program's did before it waited for busy outputs:
// a child process writes with the broken-pipe signal ignored, and must end in good time.
TEST_P(FailedOutput, WriteEnds) {
    const Dead kind = GetParam().kind;
    SmallPipe pipe;
    ASSERT_GE(pipe.write_end, 0);
    int fd = pipe.write_end;
    if (kind == Dead::dev_full) {
        fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
    } else if (kind == Dead::closed) {
        fd = fcntl(pipe.write_end, F_DUPFD_CLOEXEC, 100);
        close(fd);
    } else if (kind == Dead::reader_leaves_while_waiting) {
        fill(pipe.write_end);
    } else {
        close(pipe.read_end);
        pipe.read_end = -1;
        set_nonblocking(fd, kind == Dead::no_reader_nonblocking);
    }
    const std::string payload = pattern(kPayloadSize);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGPIPE, SIG_IGN);
        if (pipe.read_end >= 0) {
            close(pipe.read_end);
        }
        write_all(fd, payload.data(), payload.size());
        _exit(0);
    }
    int status = 0;
    bool ended = false;
    auto reaped = [&] {
        ended = ended || waitpid(child, &status, WNOHANG) == child;
        return ended;
    };
    if (kind == Dead::reader_leaves_while_waiting) {
        EXPECT_TRUE(wait_until_asleep("/proc/" + std::to_string(child) + "/stat", reaped))
            << "the write did not block waiting for room";
        close(pipe.read_end);
        pipe.read_end = -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + test::kHangLimit;
    while (!reaped() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the write went on for "
               << std::chrono::duration_cast<std::chrono::seconds>(test::kHangLimit).count()
               << " s on a dead output";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    if (kind == Dead::dev_full) {
        close(fd);
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, FailedOutput,
                         testing::Values(DeadOutput{{"DevFull"}, Dead::dev_full},
                                         DeadOutput{{"PipeWithNoReader"}, Dead::no_reader},
                                         DeadOutput{{"NonBlockingPipeWithNoReader"},
                                                    Dead::no_reader_nonblocking},
                                         DeadOutput{{"ReaderLeavesWhileTheWriteWaits"},
                                                    Dead::reader_leaves_while_waiting},
                                         DeadOutput{{"ClosedDescriptor"}, Dead::closed}),
                         test::row_name<DeadOutput>);

}  // namespace
}  // namespace torus
