// Network label printers: raw bytes to port 9100 and the readiness probe,
// against real listeners on loopback addresses of their own (127.0.31.x), and
// the resolver's odd answers through a scripted connector.

#include "printer/printing.h"
#include "printer/texts.h"

#include "alike_cases.h"
#include "fakes.h"
#include "loopback.h"

#include <gtest/gtest.h>

using namespace ulmora::printer;
using namespace ulmora::printer::testing;
using namespace std::chrono_literals;

namespace {

const std::string kNotConnected(text::NOT_CONNECTED);

// A clock that gives the readings it was handed, in order, and after them
// always one an hour on; it keeps the last reading it gave.
class ReadingsClock final : public Clock {
 public:
  explicit ReadingsClock(std::vector<duration> readings) : readings_(std::move(readings)) {}
  time_point now() override {
    const duration reading = given_ < readings_.size() ? readings_[given_++] : duration(1h);
    last_ = reading;
    return time_point{} + reading;
  }
  void sleep_for(duration) override { ADD_FAILURE() << "a connect waits on its socket, not by sleeping"; }
  std::optional<duration> last() const { return last_; }

 private:
  std::vector<duration> readings_;
  std::size_t given_ = 0;
  std::optional<duration> last_;
};

// A connect to a device that never answers, timed on a clock that reads the
// start, then 1 ms before `limit`, then `limit`: the reading at which it gave
// up (the limit itself when it kept to it).
template <class Connect>
std::optional<Clock::duration> reading_at_give_up(Connect connect, std::chrono::milliseconds limit,
                                                  const std::optional<std::string>& expected) {
  auto clock = std::make_shared<ReadingsClock>(std::vector<Clock::duration>{0ms, limit - 1ms, limit});
  auto sockets = make_socket_connector(clock);
  EXPECT_EQ(connect(*sockets), expected);
  return clock->last();
}

}  // namespace

TEST(NetworkPrint, BytesArriveUnchanged) {
  RawListener printer("127.0.31.1");
  auto sockets = make_socket_connector();
  std::string label = "^XA^CI28\r\n^FO20,20^FDİŞĞÜÖÇ ıöü ₺1.250^FS\r\n^FDtab\there^FS^XZ";
  label.push_back('\0');
  label += "\x01\x7f";
  EXPECT_EQ(print_network(*sockets, "127.0.31.1", label), std::nullopt);
  EXPECT_EQ(printer.wait_for(1), std::vector<std::string>{label});
}

TEST(NetworkPrint, LargestLabelIsSentWhole) {
  RawListener printer("127.0.31.2");
  PrinterPlatform platform{nullptr, make_socket_connector(), nullptr};
  std::string data(MAX_PRINT_DATA_BYTES, 'Z');
  for (std::size_t i = 0; i < data.size(); i += 97) data[i] = static_cast<char>('A' + i % 26);
  EXPECT_EQ(print_raw_blocking(platform, NetworkPrinter{"127.0.31.2"}, data), std::nullopt);
  EXPECT_EQ(print_raw_blocking(platform, NetworkPrinter{"127.0.31.2"}, data + "!"), std::string(text::DATA_TOO_LARGE));
  // The refused one never connected: a connection it had made would have
  // been taken before the one that follows it.
  EXPECT_EQ(print_network(*platform.network, "127.0.31.2", "^XA^XZ"), std::nullopt);
  auto got = printer.wait_for(2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[0] == data);
  EXPECT_EQ(got[1], "^XA^XZ");
}

TEST(NetworkPrint, EmptyLabelOpensAndClosesAConnection) {
  RawListener printer("127.0.31.4");
  auto sockets = make_socket_connector();
  EXPECT_EQ(print_network(*sockets, "127.0.31.4", ""), std::nullopt);
  EXPECT_EQ(printer.wait_for(1), std::vector<std::string>{""});
}

TEST(NetworkPrint, RefusedConnectionGivesTheSystemText) {
  auto sockets = make_socket_connector();
  EXPECT_EQ(print_network(*sockets, "127.0.31.3", "^XA^XZ"),
            "Yazıcıya bağlanılamadı (127.0.31.3): Connection refused (os error 111)");
}

TEST(NetworkPrint, DeviceThatNeverAnswersTimesOutAfterFiveSeconds) {
  DeafListener device("127.0.31.8");
  const std::string timed_out = "Yazıcıya bağlanılamadı (127.0.31.8): connection timed out";
  auto print = [](NetworkConnector& sockets) { return print_network(sockets, "127.0.31.8", "^XA^XZ"); };
  // On the machine's clock it waits the whole limit…
  auto sockets = make_socket_connector();
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(print(*sockets), timed_out);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 5s);
  // …and on its own clock it gives up at the limit, not before nor after.
  EXPECT_EQ(reading_at_give_up(print, 5000ms, timed_out), Clock::duration(5s));
}

TEST(NetworkPrint, HostsThatDoNotResolve) {
  // Each fails inside the resolver without asking a name server.
  auto sockets = make_socket_connector();
  // The table the Windows check runs too.
  for (const auto& host : hosts_naming_no_printer()) {
    EXPECT_EQ(print_network(*sockets, host, "x"), "Yazıcı adresi geçersiz: " + host) << host;
    EXPECT_EQ(probe_network_printer(*sockets, host), "Yazıcı adresi bulunamadı: " + host) << host;
  }
  // A NUL would cut the text short and name 127.0.31.1 instead. The page
  // would show the refused host only up to the NUL: it is shown whole.
  RawListener printer("127.0.31.10");
  struct Case {
    std::string host;
    const char* shown;
  } cases[] = {
      {std::string("127.0.31.10\0.evil", 17), "127.0.31.10\\u0000.evil"},
      {std::string("\0", 1), "\\u0000"},
      {std::string("yazıcı\0\n\x7f\x1f", 12), "yazıcı\\u0000\\u000a\\u007f\\u001f"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(print_network(*sockets, c.host, "x"), std::string("Yazıcı adresi geçersiz: ") + c.shown);
    EXPECT_EQ(probe_network_printer(*sockets, c.host), std::string("Yazıcı adresi bulunamadı: ") + c.shown);
    FakeConnector never;
    print_network(never, c.host, "x");
    probe_network_printer(never, c.host);
    EXPECT_TRUE(never.calls.empty()) << c.shown;
  }
  // None of them reached the listener: a connection one had made would have
  // been taken before the one that follows them all.
  EXPECT_EQ(print_network(*sockets, "127.0.31.10", "^XA^XZ"), std::nullopt);
  EXPECT_EQ(printer.wait_for(1), std::vector<std::string>{"^XA^XZ"});
}

TEST(NetworkPrint, ScriptedResolverAndConnectionFailures) {
  struct Case {
    const char* what;
    std::function<void(FakeConnector&)> setup;
    std::optional<std::string> print;
    std::string probe_text;  // "" = ready
  } cases[] = {
      {"no resolution", [](FakeConnector& c) { c.addresses.reset(); }, "Yazıcı adresi geçersiz: yazici",
       "Yazıcı adresi bulunamadı: yazici"},
      {"no address", [](FakeConnector& c) { c.addresses = std::vector<Endpoint>{}; },
       "Yazıcı adresi bulunamadı: yazici", "Yazıcı adresi bulunamadı: yazici"},
      {"connect fails", [](FakeConnector& c) { c.connect_error = "No route to host (os error 113)"; },
       "Yazıcıya bağlanılamadı (yazici): No route to host (os error 113)", kNotConnected},
      {"time-out not set", [](FakeConnector& c) { c.timeout_error = "Invalid argument (os error 22)"; },
       "Invalid argument (os error 22)", ""},
      {"write fails", [](FakeConnector& c) { c.write_error = "Resource temporarily unavailable (os error 11)"; },
       "Yazıcıya gönderilemedi: Resource temporarily unavailable (os error 11)", ""},
      {"all well", [](FakeConnector&) {}, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    FakeConnector net;
    c.setup(net);
    EXPECT_EQ(print_network(net, "yazici", "abc"), c.print) << c.what;
    auto probe = probe_network_printer(net, "yazici");
    EXPECT_EQ(probe.value_or(""), c.probe_text) << c.what;
  }
}

TEST(NetworkPrint, OnlyTheFirstAddressIsTriedWithTheLimitsOfEachCall) {
  FakeConnector net;
  net.addresses = std::vector<Endpoint>{{"A"}, {"B"}};
  net.connect_error = "Connection refused (os error 111)";
  EXPECT_EQ(print_network(net, "yazici", "abc"), "Yazıcıya bağlanılamadı (yazici): Connection refused (os error 111)");
  EXPECT_EQ(probe_network_printer(net, "yazici"), kNotConnected);
  EXPECT_EQ(net.calls, (std::vector<std::string>{"resolve yazici 9100", "connect A 5000ms", "resolve yazici 9100",
                                                 "connect A 1500ms"}));

  FakeConnector ok;
  EXPECT_EQ(print_network(ok, "yazici", "abc"), std::nullopt);
  EXPECT_EQ(probe_network_printer(ok, "yazici"), std::nullopt);
  // Nothing is sent by the probe; the print sets its send limit first.
  EXPECT_EQ(ok.calls,
            (std::vector<std::string>{"resolve yazici 9100", "connect first 5000ms", "send_timeout 5000ms", "write 3",
                                      "close", "resolve yazici 9100", "connect first 1500ms", "close"}));
}

TEST(NetworkProbe, ReadyWhenTheDeviceAcceptsAndNothingIsSent) {
  RawListener printer("127.0.31.5");
  auto sockets = make_socket_connector();
  EXPECT_EQ(probe_network_printer(*sockets, "127.0.31.5"), std::nullopt);
  EXPECT_EQ(printer.wait_for(1), std::vector<std::string>{""});
}

TEST(NetworkProbe, NotConnectedWhenNothingListens) {
  auto sockets = make_socket_connector();
  EXPECT_EQ(probe_network_printer(*sockets, "127.0.31.6"), kNotConnected);
}

TEST(NetworkProbe, GivesUpOnASilentDeviceWithinTheProbeLimit) {
  DeafListener device("127.0.31.7");
  auto probe = [](NetworkConnector& sockets) { return probe_network_printer(sockets, "127.0.31.7"); };
  auto sockets = make_socket_connector();
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(probe(*sockets), kNotConnected);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 1500ms);  // it did wait: the device was silent, not refusing
  EXPECT_EQ(reading_at_give_up(probe, 1500ms, kNotConnected), Clock::duration(1500ms));
}
