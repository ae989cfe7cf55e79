/*
 * Drives netlib_load_config with files written to a per-process temporary directory and checks how
 * [conns], [localhost] and other sections end up in the fixture's settings and in per-driver
 * copies. The fixture keeps the inet and ipx drivers' settings pointers before each test.
 * Afterwards it reloads a file that re-enables the local driver and puts the pointers back, so one
 * test's configuration does not carry into the next. A parameterised suite covers clamping of
 * queue sizes and resend rate. The other tests cover line syntax, disable values, path forms and
 * the low-level section and pair readers.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include "net/transport/builtin.h"
#include "net/transport/config.h"
#include "transport_fixture.h"

namespace fs = std::filesystem;

namespace {

class ConfigTest : public TransportTest {
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        // Loading can give a driver its own settings copy (see
        // DriverSectionOverridesConnsForThatDriverOnly), so the original pointers are kept for
        // TearDown.
        saved_inet = inet_driver.settings;
        saved_ipx = ipx_driver.settings;
        // Including the process id keeps test processes running at the same time from sharing one
        // directory.
        dir = fs::temp_directory_path() / ("netlib_cfg_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }

    void TearDown() override
    {
        // Re-enables the local driver, which DisableValues leaves disabled after some of its
        // cases.
        ASSERT_EQ(load("[localhost]\ndisable = 0\n"), 0);
        inet_driver.settings = saved_inet;
        ipx_driver.settings = saved_ipx;
        fs::remove_all(dir);
        TransportTest::TearDown();
    }

    std::string write(const std::string& text, const std::string& name = "netlib.cfg")
    {
        fs::path path = dir / name;
        // Binary mode writes "\r\n" exactly as given, which the CRLF lines in LineAndSectionSyntax
        // need.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    int load(const std::string& text) { return netlib_load_config(write(text).c_str()); }

    CONN_SETTINGS* saved_inet = nullptr;
    CONN_SETTINGS* saved_ipx = nullptr;
    fs::path dir;
};

// A config value, plus the queue size and resend rate that value should produce.
struct VALUE_CASE {
    const char* value;
    int outqueue;
    int resend;
};

// Makes gtest name each case by its quoted value.
void PrintTo(const VALUE_CASE& c, std::ostream* out) { *out << '"' << c.value << '"'; }

class ConfigValueTest : public ConfigTest, public ::testing::WithParamInterface<VALUE_CASE> {};

}  // namespace

// The same text is given for the queue sizes and the resend rate, but the two follow different
// clamping rules, so each case has two expected numbers.
TEST_P(ConfigValueTest, WindowAndResendRules)
{
    const VALUE_CASE& c = GetParam();
    std::string v = c.value;
    ASSERT_EQ(load("[conns]\nconn_outqueue_size = " + v + "\nconn_inqueue_size=" + v +
                   "\nconn_resend_rate =" + v + "\n"), 0);
    EXPECT_EQ(settings.outqueue, c.outqueue);
    EXPECT_EQ(settings.inqueue, c.outqueue);
    EXPECT_EQ(settings.resend, c.resend);
}

// Queue sizes round up to a power of two (20 gives 32, "+7x" gives 8), 0 or "abc" gives 1, and
// negatives or anything above 1073741824 give the default 16. Resend 0 or text gives the default
// 500, negatives clamp to 1 and overflow saturates at INT_MAX. Leading spaces, a plus sign and
// trailing junk are tolerated.
INSTANTIATE_TEST_SUITE_P(Values, ConfigValueTest, ::testing::Values(
    VALUE_CASE{"20", 32, 20},
    VALUE_CASE{"0", 1, 500},
    VALUE_CASE{"1", 1, 1},
    VALUE_CASE{"-5", 16, 1},            // a negative interval is clamped
    VALUE_CASE{"16", 16, 16},
    VALUE_CASE{"1073741824", 1073741824, 1073741824},
    VALUE_CASE{"1073741825", 16, 1073741825},
    VALUE_CASE{"99999999999999", 16, INT_MAX},
    VALUE_CASE{"abc", 1, 500},
    VALUE_CASE{"  +7x", 8, 7}));

TEST_F(ConfigTest, LineAndSectionSyntax)
{
    const std::string long_line = "conn_inqueue_size = 64" + std::string(1100, ' ');
    // The 22 characters of key and value, padded with spaces to exactly CONFIG_LINE_MAX.
    const std::string max_line = "conn_outqueue_size = 4" + std::string(CONFIG_LINE_MAX - 22, ' ');
    ASSERT_EQ(max_line.size(), static_cast<std::size_t>(CONFIG_LINE_MAX));
    // Mixes LF and CRLF line ends, comments, a differently cased key, a line without "=", an
    // unclosed header, an overlong line and a maximal line; only the last resend value and the
    // first [conns] section matter.
    ASSERT_EQ(load("[conns] \nconn_resend_rate = 1\n"
                   "[conns ]\nconn_resend_rate = 2\n"
                   "[conns]\r\n"
                   "# conn_resend_rate = 3\r\n"
                   "Conn_Resend_Rate = 4\r\n"
                   "just words\r\n"
                   "[odd=pair\r\n" +
                   long_line + "\r\n" + max_line + "\r\n"
                   "conn_resend_rate = 5\r\n"
                   "conn_resend_rate = 6\r\n"
                   "[other]\n"
                   "conn_inqueue_size = 2\n"
                   "[conns]\n"
                   "conn_inqueue_size = 8\n"), 0);
    EXPECT_EQ(settings.resend, 6);     // the later key wins
    EXPECT_EQ(settings.outqueue, 4);   // a line of 1023 characters is read
    EXPECT_EQ(settings.inqueue, 16);   // longer lines skipped, [other] ends, second [conns] unread
}

TEST_F(ConfigTest, LastLineWithoutLineEndCounts)
{
    ASSERT_EQ(load("[conns]\nconn_resend_rate = 77"), 0);
    EXPECT_EQ(settings.resend, 77);
}

TEST_F(ConfigTest, DisableValues)
{
    const struct {
        const char* value;
        int detects;
    } cases[] = {{"yes", 0}, {"Yes", 1}, {"1", 0}, {"0", 1}, {"no", 1}, {"y", 0}, {"-1", 0}};
    for (const auto& c : cases) {
        ASSERT_EQ(load(std::string("[localhost]\ndisable = ") + c.value + "\n"), 0);
        EXPECT_EQ(driver_detect_one(NETLIB_LOCAL_ID), c.detects) << c.value;
    }
}

TEST_F(ConfigTest, DriverSectionOverridesConnsForThatDriverOnly)
{
    ASSERT_EQ(load("[conns]\nconn_resend_rate = 300\nconn_outqueue_size = 8\n"
                   "[localhost]\nconn_resend_rate = 100\n"), 0);
    // settings shows [localhost] overriding resend while outqueue still comes from [conns]. The
    // inet driver's copy keeps the [conns] resend and the default inqueue.
    EXPECT_EQ(settings.resend, 100);
    EXPECT_EQ(settings.outqueue, 8);
    ASSERT_NE(inet_driver.settings, nullptr);   // got its own copy of the defaults
    EXPECT_EQ(inet_driver.settings->resend, 300);
    EXPECT_EQ(inet_driver.settings->inqueue, 16);
}

TEST_F(ConfigTest, PathForms)
{
    // A missing file gives 1. A directory is searched for netlib.cfg and gives 2 when that file is
    // absent; a null path means the current directory.
    EXPECT_EQ(netlib_load_config((dir / "missing.cfg").c_str()), 1);
    EXPECT_EQ(netlib_load_config(dir.c_str()), 2);   // directory without the file
    write("[conns]\nconn_resend_rate = 123\n");
    EXPECT_EQ(netlib_load_config(dir.c_str()), 0);
    EXPECT_EQ(settings.resend, 123);

    write("[conns]\nconn_resend_rate = 321\n");
    fs::path before = fs::current_path();
    // The working directory is put back before any check, so a failing expectation does not leave
    // the process inside dir.
    fs::current_path(dir);
    EXPECT_EQ(netlib_load_config(nullptr), 0);
    fs::current_path(before);
    EXPECT_EQ(settings.resend, 321);
}

TEST_F(ConfigTest, OverlongPathCannotBeOpened)
{
    fs::path deep = dir;
    // Adds 100-character components until the path is no more than 20 short of CONFIG_PATH_MAX, so
    // with the file name appended the load reports 2 and resend stays at the default 500.
    while (deep.string().size() < CONFIG_PATH_MAX - 20)
        deep /= std::string(100, 'd');
    fs::create_directories(deep);
    std::ofstream(deep / "netlib.cfg") << "[conns]\nconn_resend_rate = 9\n";
    EXPECT_EQ(netlib_load_config(deep.c_str()), 2);
    EXPECT_EQ(settings.resend, 500);
}

TEST_F(ConfigTest, PairReaderRefusesMissingArguments)
{
    std::FILE* file = std::fopen(write("[a]\nk = v\n").c_str(), "r");
    ASSERT_NE(file, nullptr);
    const char* key;
    const char* value;
    // A missing section gives 1, yet a later search for "a" still finds it. config_next_pair gives
    // 1 for a null argument or when no pair is left, and 0 with key and value filled.
    EXPECT_EQ(config_find_section(file, "b"), 1);
    EXPECT_EQ(config_find_section(file, "a"), 0);
    EXPECT_EQ(config_next_pair(file, &key, nullptr), 1);
    EXPECT_EQ(config_next_pair(nullptr, &key, &value), 1);
    EXPECT_EQ(config_next_pair(file, &key, &value), 0);
    EXPECT_STREQ(key, "k");
    EXPECT_STREQ(value, "v");
    EXPECT_EQ(config_next_pair(file, &key, &value), 1);
    std::fclose(file);
}
