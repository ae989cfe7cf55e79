/*
 * Tests driver sets, which are 32-bit masks of driver ids, and the registry of transport drivers.
 * It covers id assignment on registration, class membership, and the bookkeeping of detection and
 * start-up in netlib_detected, netlib_last_detected and netlib_started. Name arrays and shutdown
 * followed by init are checked as well. A fake serial-class driver, whose detect and start answers
 * the test sets and whose calls are counted, shows exactly how often the registry detects, starts
 * and stops it. DriverTest resets those answers and counters and gives each test a fresh copy of
 * the fake.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "net/transport/builtin.h"
#include "net/transport/local.h"
#include "net/transport/netlib.h"
#include "net/transport/nonet.h"
#include "net/transport/wconn.h"
#include "transport_fixture.h"

namespace {

struct SET_DELETER {
    // Lets unique_ptr release sets made by driver_set_create through driver_set_destroy.
    void operator()(DRIVER_SET* s) const { driver_set_destroy(s); }
};
typedef std::unique_ptr<DRIVER_SET, SET_DELETER> SET_PTR;

SET_PTR make_set(std::initializer_list<int> ids)
{
    SET_PTR set(driver_set_create());
    for (int id : ids)
        driver_set_add(set.get(), id);
    return set;
}

// Collects ids in the order foreach visits them; returning 0 keeps the walk going over every
// member.
std::vector<int> members(const DRIVER_SET* set)
{
    std::vector<int> ids;
    driver_set_foreach(set, [](int id, void* user) {
        static_cast<std::vector<int>*>(user)->push_back(id);
        return 0;
    }, &ids);
    return ids;
}

// A driver whose answers the test sets; counts its calls.
int fake_detect_answer = 2;
int fake_start_answer = 0;
int fake_detects = 0;
int fake_starts = 0;
int fake_stops = 0;
int fake_detect() { fake_detects++; return fake_detect_answer; }
int fake_start() { fake_starts++; return fake_start_answer; }
int fake_stop() { fake_stops++; return 0; }

// Only the name, class and the detect, start and stop hooks are set; registration fills in the
// connection slots (see RegistrationCompletesConnectionSlotsFromTheTemplate).
TRANSPORT_DRIVER make_fake_driver()
{
    TRANSPORT_DRIVER d{};
    d.name = "Fake";
    d.class_id = DRIVER_CLASS_SERIAL;
    d.detect = fake_detect;
    d.start = fake_start;
    d.stop = fake_stop;
    return d;
}

class DriverTest : public TransportTest {
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        fake_detect_answer = 2;
        fake_start_answer = 0;
        fake_detects = fake_starts = fake_stops = 0;
    }
    // A fresh value for each test, so slots filled in by one registration do not carry over to the
    // next test.
    TRANSPORT_DRIVER fake = make_fake_driver();
};

}  // namespace

TEST(DriverSet, IdsMapOntoThirtyTwoBits)
{
    // Ids are taken modulo 32: 33 lands on bit 1, and removing 65, which is also bit 1, empties
    // the set.
    SET_PTR set = make_set({33});
    EXPECT_EQ(driver_set_contains(set.get(), 1), 1);
    EXPECT_EQ(driver_set_count(set.get()), 1);
    driver_set_remove(set.get(), 65);
    EXPECT_EQ(driver_set_count(set.get()), 0);
}

TEST(DriverSet, ForeachGoesUpAndStopsAtFirstNonzero)
{
    SET_PTR set = make_set({7, 1, 31, 4});
    EXPECT_EQ(members(set.get()), (std::vector<int>{1, 4, 7, 31}));
    int seen = 0;
    // Visiting goes in ascending id order and halts after id 4, the second member, yet foreach
    // still returns 0.
    int all = driver_set_foreach(set.get(), [](int id, void* user) {
        ++*static_cast<int*>(user);
        return id == 4 ? 1 : 0;
    }, &seen);
    EXPECT_EQ(all, 0);
    EXPECT_EQ(seen, 2);
}

TEST(DriverSet, UnionSubtractClear)
{
    SET_PTR a = make_set({1, 2});
    SET_PTR b = make_set({2, 4});
    driver_set_union(a.get(), b.get());
    EXPECT_EQ(members(a.get()), (std::vector<int>{1, 2, 4}));
    driver_set_subtract(a.get(), b.get());
    EXPECT_EQ(members(a.get()), (std::vector<int>{1}));
    driver_set_clear(a.get());
    EXPECT_EQ(driver_set_count(a.get()), 0);
}

TEST_F(DriverTest, BuiltInDriversAreRegisteredWithTheirClasses)
{
    // The built-ins take ids 1, 2, 4 and 7; class 5 has no driver set.
    EXPECT_EQ(members(registered_drivers), (std::vector<int>{1, 2, 4, 7}));
    EXPECT_EQ(driver_find(NETLIB_NONET_ID), &nonet_driver);
    EXPECT_EQ(driver_find(NETLIB_LOCAL_ID), &local_driver);
    EXPECT_EQ(driver_find(3), nullptr);
    EXPECT_EQ(driver_id_of(&ipx_driver), NETLIB_IPX_ID);
    EXPECT_EQ(driver_id_of(&fake), -1);
    EXPECT_EQ(driver_class(NETLIB_INET_ID), DRIVER_CLASS_INTERNET);
    EXPECT_EQ(driver_class(3), -1);
    EXPECT_EQ(members(driver_classes[DRIVER_CLASS_LOCAL].drivers), (std::vector<int>{2}));
    EXPECT_EQ(members(driver_classes[DRIVER_CLASS_IPX].drivers), (std::vector<int>{7}));
    EXPECT_EQ(driver_set_count(driver_classes[DRIVER_CLASS_SERIAL].drivers), 0);
    EXPECT_STREQ(driver_classes[DRIVER_CLASS_INTERNET].name, "Internet");
    EXPECT_EQ(driver_classes[5].drivers, nullptr);
}

TEST_F(DriverTest, RegistrationCompletesConnectionSlotsFromTheTemplate)
{
    // The local driver's slots match the wrapper template, while the no-network driver keeps its
    // own conn_skip. The fake gets the template's conn_skip but no read_config or settings.
    EXPECT_EQ(local_driver.conn_skip, wrapper_driver.conn_skip);
    EXPECT_EQ(local_driver.read_conn_config, wrapper_driver.read_conn_config);
    EXPECT_NE(nonet_driver.conn_skip, wrapper_driver.conn_skip);
    ASSERT_NE(driver_register(0, &fake), 0);
    EXPECT_EQ(fake.conn_skip, wrapper_driver.conn_skip);
    EXPECT_EQ(fake.read_config, nullptr);
    EXPECT_EQ(fake.settings, nullptr);
}

TEST_F(DriverTest, FreeIdsRunFromEightToFifteen)
{
    // Requesting id 0 hands out ids 8 to 15; the ninth request returns 0 and leaves the registered
    // mask unchanged.
    std::vector<TRANSPORT_DRIVER> drivers(9, make_fake_driver());
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(driver_register(0, &drivers[static_cast<std::size_t>(i)]), 8 + i);
    DRIVER_SET before = *registered_drivers;
    EXPECT_EQ(driver_register(0, &drivers[8]), 0);
    EXPECT_EQ(registered_drivers->mask, before.mask);
    EXPECT_EQ(driver_id_of(&drivers[8]), -1);
}

TEST_F(DriverTest, NewerRegistrationOfAnIdHidesTheOlder)
{
    // Registering over id 2 makes lookups return the fake instead of the built-in local driver.
    EXPECT_EQ(driver_register(NETLIB_LOCAL_ID, &fake), NETLIB_LOCAL_ID);
    EXPECT_EQ(driver_find(NETLIB_LOCAL_ID), &fake);
    netlib_shutdown();
    EXPECT_EQ(fake_stops, 0);   // never started: the Local Host it hides is stopped
}

TEST_F(DriverTest, UnnamedClassIsRefused)
{
    // Class ids with no named class, here 5 and -1, are refused with 0.
    fake.class_id = 5;
    EXPECT_EQ(driver_register(0, &fake), 0);
    fake.class_id = -1;
    EXPECT_EQ(driver_register(0, &fake), 0);
}

TEST_F(DriverTest, DetectSkipsUnregisteredAndRunsEveryTime)
{
    int id = driver_register(0, &fake);
    // Id 3 is unregistered, so only the fake is detected. Detect runs on every call, and a later 0
    // answer empties the returned set but not netlib_detected.
    SET_PTR ask = make_set({id, 3});
    EXPECT_EQ(members(driver_detect(ask.get())), (std::vector<int>{id}));
    driver_detect(ask.get());
    EXPECT_EQ(fake_detects, 2);
    fake_detect_answer = 0;
    EXPECT_EQ(driver_set_count(driver_detect(ask.get())), 0);
    EXPECT_EQ(driver_set_contains(netlib_detected, id), 1);   // "ever answered"
}

TEST_F(DriverTest, InitAfterDetectNeedsNoNewDetection)
{
    SET_PTR all = make_set({1, 2, 4, 7});
    // The returned set is netlib_last_detected, which driver_init empties, so this pointer reads
    // as empty afterwards; init returns netlib_started.
    DRIVER_SET* found = driver_detect(all.get());
    EXPECT_EQ(members(found), (std::vector<int>{1, 2, 4, 7}));
    SET_PTR two = make_set({2});
    DRIVER_SET* started = driver_init(two.get());
    EXPECT_EQ(driver_set_count(found), 0);   // emptied: it is netlib_last_detected
    EXPECT_EQ(started, netlib_started);
    EXPECT_EQ(driver_set_contains(started, 2), 1);
}

TEST_F(DriverTest, InitLeavesOutDriversThatDoNotDetectAndRetriesFailedStarts)
{
    int id = driver_register(0, &fake);
    // A detect answer of 0 keeps start from being called. A failing start (answer 1) makes init
    // return 0, and the next call tries again. Once the driver runs, further inits neither detect
    // nor start it. driver_stop_all stops it once and clears netlib_started but keeps
    // netlib_detected.
    fake_detect_answer = 0;
    EXPECT_EQ(driver_init_one(id), 0);
    EXPECT_EQ(fake_starts, 0);

    fake_detect_answer = 2;
    fake_start_answer = 1;
    EXPECT_EQ(driver_init_one(id), 0);
    fake_start_answer = 0;
    EXPECT_EQ(driver_init_one(id), 1);
    EXPECT_EQ(driver_init_one(id), 1);
    EXPECT_EQ(fake_starts, 2);   // not started again once running
    EXPECT_EQ(fake_detects, 2);  // no detection once detected

    driver_stop_all();
    EXPECT_EQ(fake_stops, 1);
    EXPECT_EQ(driver_set_count(netlib_started), 0);
    EXPECT_EQ(driver_set_contains(netlib_detected, id), 1);
}

TEST_F(DriverTest, DetectOneAnswersForThatDriver)
{
    // Registered built-ins answer 1; the unregistered id 3 answers 0.
    EXPECT_EQ(driver_detect_one(NETLIB_NONET_ID), 1);
    EXPECT_EQ(driver_detect_one(NETLIB_INET_ID), 1);
    EXPECT_EQ(driver_detect_one(3), 0);
}

TEST_F(DriverTest, NameArrays)
{
    SET_PTR none = make_set({});
    // Even an empty set gives one entry, the terminator with id -1 and a null name. Entries follow
    // ascending id order.
    std::vector<DRIVER_NAME_ENTRY> empty = driver_name_array(none.get());
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].id, -1);
    EXPECT_EQ(empty[0].name, nullptr);

    SET_PTR three = make_set({4, 1, 7});
    std::vector<DRIVER_NAME_ENTRY> names = driver_name_array(three.get());
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0].id, 1);
    EXPECT_STREQ(names[0].name, "No network");
    EXPECT_EQ(names[1].id, 4);
    EXPECT_STREQ(names[1].name, "TCP/IP (Winsock)");
    EXPECT_EQ(names[2].id, 7);
    EXPECT_STREQ(names[2].name, "IPX in Windows");
    EXPECT_EQ(names[3].id, -1);
}

TEST_F(DriverTest, ShutdownForgetsRegistrationsAndInitRegistersAgain)
{
    driver_register(0, &fake);
    // Init on an initialised library keeps the fake, so five drivers are registered. A second
    // shutdown gives 1, and after shutdown even the built-ins are unknown until init registers the
    // four again without the fake.
    EXPECT_EQ(netlib_init(), 0);   // already initialised: nothing changes
    EXPECT_EQ(driver_set_count(registered_drivers), 5);
    EXPECT_EQ(netlib_shutdown(), 0);
    EXPECT_EQ(netlib_shutdown(), 1);
    EXPECT_EQ(driver_find(NETLIB_NONET_ID), nullptr);
    EXPECT_EQ(netlib_init(), 0);
    EXPECT_EQ(members(registered_drivers), (std::vector<int>{1, 2, 4, 7}));
}
