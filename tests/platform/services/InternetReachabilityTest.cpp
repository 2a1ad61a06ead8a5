/*
 * Checks how reachability is decided from a list of network interfaces, and that an override
 * replaces the answer until it is cleared. The first test turns a table of flags and address texts
 * into linked lists like those of getifaddrs() and hands their heads to the deciding function, so
 * its results don't depend on the machine's network. The second test asks the real machine, so it
 * compares the answers before and after the override and expects no particular one.
 */
#include "platform/services/InternetReachability.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstring>
#include <string>
#include <vector>

using platform::NetworkReachability;

namespace {

// One hand-made interface entry: flags and an address given as text ("" for none).
struct Interface {
    unsigned flags;
    std::string address;
};

// Owns a getifaddrs()-shaped list built from `interfaces`.
class InterfaceList {
public:
    explicit InterfaceList(const std::vector<Interface>& interfaces) : _entries(interfaces.size()) {
        // Both vectors get their full size before the loop, because the entries store pointers
        // into them. Growing either one later would move its elements and leave those pointers
        // dangling.
        _addresses.resize(interfaces.size());
        for (std::size_t i = 0; i < interfaces.size(); ++i) {
            ifaddrs& entry = _entries[i];
            std::memset(&entry, 0, sizeof entry);
            entry.ifa_flags = interfaces[i].flags;
            entry.ifa_next = i + 1 < interfaces.size() ? &_entries[i + 1] : nullptr;
            sockaddr_storage& storage = _addresses[i];
            std::memset(&storage, 0, sizeof storage);
            const std::string& text = interfaces[i].address;
            auto* in = reinterpret_cast<sockaddr_in*>(&storage);
            auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
            // The zeroed entry keeps a null ifa_addr, the form getifaddrs() gives an interface
            // without an address. The entry itself stays in the list.
            if (text.empty()) continue;
            if (inet_pton(AF_INET, text.c_str(), &in->sin_addr) == 1) {
                in->sin_family = AF_INET;
            } else if (inet_pton(AF_INET6, text.c_str(), &in6->sin6_addr) == 1) {
                in6->sin6_family = AF_INET6;
            } else {
                storage.ss_family = AF_PACKET;  // link-layer entry, as getifaddrs lists per interface
            }
            entry.ifa_addr = reinterpret_cast<sockaddr*>(&storage);
        }
    }
    // Null stands for an empty list. The pointer is good for as long as this object lives.
    const ifaddrs* Head() const { return _entries.empty() ? nullptr : &_entries[0]; }

private:
    std::vector<ifaddrs> _entries;
    std::vector<sockaddr_storage> _addresses;
};

// An interface needs both flags to count: the "interface down" case has a usable address with
// IFF_UP alone and is still not reachable.
constexpr unsigned kUp = IFF_UP | IFF_RUNNING;

}  // namespace

TEST(InternetReachability, DecidesFromTheInterfaceList) {
    const auto local = NetworkReachability::ReachableViaLocalAreaNetwork;
    const auto none = NetworkReachability::NotReachable;
    const struct {
        const char* name;
        std::vector<Interface> interfaces;
        NetworkReachability expected;
    } cases[] = {
        {"no interfaces", {}, none},
        {"loopback only", {{kUp | IFF_LOOPBACK, "127.0.0.1"}, {kUp | IFF_LOOPBACK, "::1"}}, none},
        {"ethernet with IPv4", {{kUp | IFF_LOOPBACK, "127.0.0.1"}, {kUp, "192.168.1.20"}}, local},
        {"ethernet with IPv6", {{kUp, "2001:db8::5"}}, local},
        {"interface down", {{IFF_UP, "192.168.1.20"}, {0, "10.0.0.2"}}, none},
        {"link-local only", {{kUp, "fe80::1"}, {kUp, "169.254.3.4"}}, none},
        {"no address or a link-layer one", {{kUp, ""}, {kUp, "packet"}}, none},
    };
    for (const auto& c : cases) {
        InterfaceList list(c.interfaces);
        EXPECT_EQ(platform::detail::ReachabilityFromInterfaces(list.Head()), c.expected) << c.name;
    }
}

TEST(InternetReachability, OverridePinsTheAnswerUntilCleared) {
    const NetworkReachability real = platform::InternetReachability();
    for (auto pinned :
         {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
          NetworkReachability::ReachableViaLocalAreaNetwork}) {
        platform::SetInternetReachabilityOverride(pinned);
        EXPECT_EQ(platform::InternetReachability(), pinned);
    }
    // Besides being the case under test, this keeps the last pinned answer from leaking into later
    // tests in the same process.
    platform::SetInternetReachabilityOverride(std::nullopt);
    EXPECT_EQ(platform::InternetReachability(), real);
}
