// The run directory: made private, refused when others could reach it.
#include "watch/run_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "gatewright/testkit/door_process.h"

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat found {};
    if (::lstat(path.c_str(), &found) != 0) return 0;
    return found.st_mode;
}

TEST(RunDirectory, MadePrivateWhenMissing) {
    const std::string dir = MakeTempDir() + "/run";
    const mode_t mask = ::umask(0);  // a careless umask does not widen it
    std::string used;
    const Failure made = PrepareRunDirectory(dir, used);
    ::umask(mask);
    ASSERT_FALSE(made) << made.Text();
    EXPECT_EQ(used, dir);
    EXPECT_TRUE(S_ISDIR(ModeOf(dir)));
    EXPECT_EQ(ModeOf(dir) & 07777, 0700u);
    // Found again as it was.
    const Failure again = PrepareRunDirectory(dir, used);
    EXPECT_FALSE(again) << again.Text();
    const Failure checked = CheckRunDirectory(dir, used);
    EXPECT_FALSE(checked) << checked.Text();
}

TEST(RunDirectory, RefusedWhenOthersCouldReachIt) {
    const std::string base = MakeTempDir();
    struct Case {
        std::string Name;
        void (*Make)(const std::string& path, const std::string& base);
    };
    const Case cases[] = {
        {"group", [](const std::string& p, const std::string&) { ::mkdir(p.c_str(), 0700), ::chmod(p.c_str(), 0750); }},
        {"other", [](const std::string& p, const std::string&) { ::mkdir(p.c_str(), 0700), ::chmod(p.c_str(), 0701); }},
        {"file", [](const std::string& p, const std::string&) { WriteFile(p, ""); ::chmod(p.c_str(), 0600); }},
        {"link", [](const std::string& p, const std::string& b) {
             ::mkdir((b + "/target").c_str(), 0700);
             if (::symlink((b + "/target").c_str(), p.c_str()) != 0) ADD_FAILURE() << "symlink";
         }},
    };
    for (const Case& c : cases) {
        const std::string path = base + "/" + c.Name;
        c.Make(path, base);
        std::string used;
        const Failure refused = PrepareRunDirectory(path, used);
        EXPECT_TRUE(refused) << c.Name;
        EXPECT_EQ(refused.Target, path) << c.Name;
        EXPECT_FALSE(refused.Reason().empty()) << c.Name;
        EXPECT_TRUE(CheckRunDirectory(path, used)) << c.Name;
    }
    // Owned by someone else (only root can make one to try).
    if (::geteuid() == 0) {
        const std::string path = base + "/theirs";
        ::mkdir(path.c_str(), 0700);
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        std::string used;
        const Failure refused = PrepareRunDirectory(path, used);
        EXPECT_TRUE(refused);
        EXPECT_NE(refused.Text().find("another user"), std::string::npos) << refused.Text();
    }
}

TEST(RunDirectory, DefaultUnderTheRuntimeDirectory) {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string keep = saved ? saved : "";
    ::setenv("XDG_RUNTIME_DIR", "/run/user/1234", 1);
    EXPECT_EQ(DefaultRunDirectory(), "/run/user/1234/lfall");
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(DefaultRunDirectory(), ::geteuid() == 0 ? std::string("/run/lfall")
                                                      : "/tmp/lfall-" + std::to_string(::geteuid()));
    if (saved) ::setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
}

TEST(RunDirectory, SocketNames) {
    EXPECT_EQ(NodeSocketPath("/run/lfall", 7), "/run/lfall/node7.sock");
    EXPECT_EQ(NodeOfSocketName("node7.sock"), 7);
    EXPECT_EQ(NodeOfSocketName("node12.sock"), 12);
    for (const char* other : {"node.sock", "nodex.sock", "node7.sock~", "xnode7.sock", "node-1.sock", "node7"})
        EXPECT_EQ(NodeOfSocketName(other), -1) << other;
}

}  // namespace
